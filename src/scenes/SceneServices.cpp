/*
 * Puts the main scene's services and the sound on objects handed in by the caller. The two
 * functions are independent: one adds the knife, level and player components and returns pointers
 * to them, the other builds two audio sources and hands them to the sound manager.
 */
#include "scenes/SceneServices.h"

#include "economy/KnifeStorage.h"
#include "economy/Player.h"
#include "game/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "playfield/LevelManager.h"

namespace scenes {

using namespace platform;

SceneServices AddSceneServices(GameObject& object, const PlayfieldTemplates& templates,
                               std::vector<std::string> knifeNames) {
    SceneServices built;
    built.object = &object;
    built.knives = object.AddComponent<KnifeStorage>();
    built.knives->_knives = templates.knives;
    built.knives->_knifePreviews = templates.knifePreviews;
    // Names are matched to knives by index, so this list must keep the order of templates.knives.
    built.knives->_knifeNames = std::move(knifeNames);
    built.levels = object.AddComponent<LevelManager>();
    built.levels->_markLevels = templates.markLevels;
    built.levels->_cubeLevels = templates.cubeLevels;
    built.levels->_flatLevels = templates.flatLevels;
    built.player = object.AddComponent<Player>();
    return built;
}

SoundManager& AddSound(Scene& scene, GameObject& object, std::shared_ptr<const std::vector<AudioClip>> effects) {
    // Effects and music get a source each, on separate child objects, so looping and play on
    // enable apply to the music alone.
    GameObject& soundPlayer = scene.CreateObject("SoundPlayer", &object);
    auto* effectsPlayer = soundPlayer.AddComponent<AudioSource>();
    GameObject& musicPlayer = scene.CreateObject("MusicPlayer", &object);
    auto* music = musicPlayer.AddComponent<AudioSource>();
    music->loop = true;
    music->playOnEnable = true;
    auto* soundManager = object.AddComponent<SoundManager>();
    soundManager->_soundPlayer = Ref<AudioSource>(effectsPlayer);
    soundManager->_musicPlayer = Ref<AudioSource>(music);
    soundManager->_audioClips = std::move(effects);
    return *soundManager;
}

}  // namespace scenes
