#include "scenes/GameScenes.h"

#include "scenes/DemoScene.h"

namespace scenes {

std::vector<platform::SceneDefinition> GameScenes() { return {{"Demo", BuildDemoScene}}; }

nlohmann::ordered_json DumpState() { return {{"taps", DemoTapArea::taps}}; }

bool ScriptAdvertisement(const std::string&, const std::string&) { return false; }

}  // namespace scenes
