#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/TemplateBuilder.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/audio/AudioClip.h"

class KnifeStorage;
class LevelManager;
class Player;
class SoundManager;

namespace scenes {

// The main scene's own services, as the later steps of the build and the tests reach them.
struct SceneServices {
    platform::GameObject* object = nullptr;
    KnifeStorage* knives = nullptr;
    LevelManager* levels = nullptr;
    Player* player = nullptr;
};

// Puts the main scene's own services on `object`, in the order they must wake: the knife collection and the level
// catalogue first, so the selected knife and the current levels are known before anything starts, then the
// wallet. `templates` gives the knives, their looks and the level lists; `knifeNames` the knives' names, by index.
// The save record, analytics, advertising and sound are not among them: they live on the loading scene's object
// that survives loads. A new service of the main scene joins here, and the scene and the tests both get it.
SceneServices AddSceneServices(platform::GameObject& object, const PlayfieldTemplates& templates,
                               std::vector<std::string> knifeNames);

// Puts the sound on `object`: the effects player ("SoundPlayer") and the music player ("MusicPlayer", looping, its
// clip made later by StartMusic) as its children, and the manager that plays `effects` through them.
SoundManager& AddSound(platform::Scene& scene, platform::GameObject& object,
                       std::shared_ptr<const std::vector<platform::AudioClip>> effects);

}  // namespace scenes
