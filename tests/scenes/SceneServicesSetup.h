#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/ServiceSetup.h"
#include "game/SoundManager.h"
#include "platform/audio/AudioClip.h"
#include "playfield/LevelRecords.h"
#include "scenes/SceneServices.h"

// Level rewards of a small catalogue: three Mark levels, two Cube levels, two Flat levels.
inline const std::vector<int> MarkRewards{10, 20, 30};
inline const std::vector<int> CubeRewards{40, 50};
inline const std::vector<int> FlatRewards{60, 70};

// The main scene's services as the scene makes them, and the sound as the loading scene makes it, on one object
// "SceneServices" of `setup`'s engine: built inactive and woken once set, as a scene is activated after it is built.
// The knives have looks only ("KnifePreview0" on, under an inactive "Templates"), which `dressLook` may dress; the
// levels are the small catalogue above, with no targets; every effect is a short silence.
inline scenes::SceneServices BuildSceneServices(
    ServiceSetup& setup, int knifeCount,
    const std::function<void(platform::GameObject& look, int index)>& dressLook = {}) {
    platform::Scene& scene = setup.engine.ActiveScene();
    platform::GameObject& object = scene.CreateObject("SceneServices");
    object.SetActive(false);
    std::vector<platform::AudioClip> clips;
    for (int i = 0; i < SoundNamesCount; ++i)
        clips.emplace_back("clip" + std::to_string(i), 8000, 1, std::vector<std::int16_t>(8, 0));
    scenes::AddSound(scene, object, std::make_shared<const std::vector<platform::AudioClip>>(std::move(clips)));

    platform::GameObject& templates = scene.CreateObject("Templates");
    templates.SetActive(false);
    PlayfieldTemplates parts;
    for (int i = 0; i < knifeCount; ++i) {
        platform::GameObject& look = scene.CreateObject("KnifePreview" + std::to_string(i), &templates);
        if (dressLook) dressLook(look, i);
        parts.knifePreviews.emplace_back(look);
    }
    for (int reward : MarkRewards) parts.markLevels->push_back(MarkLevel{reward, 0, {}});
    for (int reward : CubeRewards) parts.cubeLevels->push_back(CubeLevel{reward, 0, {}, {}});
    for (int reward : FlatRewards) parts.flatLevels->push_back(FlatLevel{reward, 0, {}});
    const scenes::SceneServices services = scenes::AddSceneServices(object, parts, {});
    object.SetActive(true);
    return services;
}
