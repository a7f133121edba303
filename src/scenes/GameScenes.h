#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ContentData.h"
#include "platform/Engine.h"

namespace scenes {

// The designer content the scenes are built from; set once by the host before the first load.
void SetContent(std::shared_ptr<const ContentData> content);
const ContentData& Content();

// The build list: the loading scene at position 0, the main scene at 1.
std::vector<platform::SceneDefinition> GameScenes();

// The driver's state record.
nlohmann::ordered_json DumpState();

// Hands the next outcome of the scripted advertising network; false when the network is not
// scripted.
bool ScriptAdvertisement(const std::string& kind, const std::string& outcome);

}  // namespace scenes
