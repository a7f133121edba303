#include "scenes/LoadingScene.h"

#include "assets/SoundLibrary.h"
#include "economy/DataManager.h"
#include "game/AdManager.h"
#include "game/GameLoader.h"
#include "game/MetricaManager.h"
#include "game/PersistentObject.h"
#include "game/Rotation.h"
#include "game/SoundManager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/SceneServices.h"

namespace scenes {

using namespace platform;

// Reads the loader afresh on each update and keeps no progress of its own. With no slider on the
// object, or no loader, the bar is left as it stands.
void LoadingBar::Update() {
    auto* slider = Owner().GetComponent<Slider>();
    if (!slider || !_loader) return;
    slider->value = _loader->Progress();
}

// The lookup depends on the object name given in BuildLoadingScene, so the two strings must stay
// equal. A clip already set means the music was made earlier, and the early return spares
// synthesising it again when the main scene is reloaded.
void StartMusic(Scene&) {
    GameObject* player = Engine::Current().PersistentScene().Find("MusicPlayer");
    auto* music = player ? player->GetComponent<AudioSource>() : nullptr;
    if (!music || music->clip) return;
    music->clip = SoundLibrary::Music();
    // The source had no clip when it was enabled, so it needs an explicit start here. A disabled
    // or inactive player still receives its clip but is not started.
    if (music->Enabled() && player->ActiveInHierarchy()) music->Play();
}

void BuildLoadingScene(Scene& scene) {
    // The save record must be loaded before anything reads it, the analytics sender must exist
    // before the first event and the advertising before the loading sequence asks for the
    // start-up interstitial: all three are made first, on the object that survives loads.
    GameObject& services = scene.CreateObject("Services");
    services.AddComponent<PersistentObject>();
    services.AddComponent<MetricaManager>();
    services.AddComponent<DataManager>();
    services.AddComponent<AdManager>();
    // The music's clip is made by the first stage of the main scene's load (StartMusic), behind the bar.
    AddSound(scene, services, SoundLibrary::Effects());

    GameObject& loaderObject = scene.CreateObject("GameLoader");
    auto* loader = loaderObject.AddComponent<GameLoader>();

    GameObject& canvas = scene.CreateObject("LoadingCanvas");
    canvas.AddComponent<Canvas>()->sortOrder = 0;
    auto* root = canvas.AddComponent<Widget>();
    root->size = {ReferenceWidth, ReferenceHeight};
    GameObject& backdrop = scene.CreateObject("LoadingBackdrop", &canvas);
    auto* backdropImage = backdrop.AddComponent<Image>();
    backdropImage->size = {ReferenceWidth, ReferenceHeight};
    backdropImage->color = {0.1f, 0.12f, 0.2f, 1};
    GameObject& title = scene.CreateObject("LoadingTitle", &canvas);
    auto* titleText = title.AddComponent<Text>();
    titleText->text = "KNIFE GAME";
    titleText->fontSize = 56;
    titleText->bold = true;
    titleText->position = {0, -120};
    titleText->size = {500, 80};
    GameObject& spinner = scene.CreateObject("LoadingSpinner", &canvas);
    auto* spinnerImage = spinner.AddComponent<Image>();
    spinnerImage->sprite = "knife";
    spinnerImage->size = {90, 90};
    spinnerImage->position = {0, 40};
    auto* rotation = spinner.AddComponent<Rotation>();
    rotation->_duration = 1.2f;
    rotation->_direction = {0, 0, 360};
    GameObject& bar = scene.CreateObject("LoadingBar", &canvas);
    auto* slider = bar.AddComponent<Slider>();
    slider->size = {360, 18};
    slider->position = {0, 200};
    slider->fill = {1, 0.78f, 0.2f, 1};
    bar.AddComponent<LoadingBar>()->_loader = Ref<GameLoader>(loader);
}

}  // namespace scenes
