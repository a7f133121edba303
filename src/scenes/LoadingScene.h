#pragma once

#include "platform/Component.h"
#include "platform/LoadingIndicator.h"
#include "platform/Scene.h"

class GameLoader;

namespace scenes {

// Shows the start-up's progress (the background load and the wait for an advertisement) on a
// slider of its object, so the window draws no loading screen over the loading scene.
class LoadingBar : public platform::Cloneable<LoadingBar, platform::LoadingIndicator> {
public:
    platform::Ref<GameLoader> _loader;
    void Update() override;
};

// Makes the music (the longest sound to synthesise) and starts it, once; a stage of the main
// scene's load, so the loading scene shows before it is made.
void StartMusic(platform::Scene& scene);

// The first scene: the services that live for the whole run (the save record, analytics,
// advertising, sound), marked to survive loads, and the loading sequence with its bar.
void BuildLoadingScene(platform::Scene& scene);

}  // namespace scenes
