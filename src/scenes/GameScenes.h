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

// What Escape (a phone's back button) does first: closes the settings or the knife reward
// screen when one is on top, as its own close button would. False when no screen took it.
bool CloseTopScreen();

// The driver's state record.
nlohmann::ordered_json DumpState();

// Hands the next outcome of the scripted advertising network; false when the network is not
// scripted.
bool ScriptAdvertisement(const std::string& kind, const std::string& outcome);

}  // namespace scenes
