#pragma once

#include <memory>

#include "content/ContentData.h"
#include "economy/GameMode.h"
#include "platform/Scene.h"

namespace scenes {

// What the main scene holds and how it is wired: the services, the camera, the play field
// with its spawners and handlers, the menu and the read-outs, and the templates built from
// the content.
void BuildMainScene(platform::Scene& scene, const ContentData& content);

// The scene names of the widgets a script presses.
namespace names {
inline constexpr const char* PlayArea = "PlayArea";
inline constexpr const char* ModeButtons[GameModeCount] = {"ModeMark", "ModeCube", "ModeFlat"};
// Objects the state record reads, and tests find.
inline constexpr const char* Handlers = "Handlers";
inline constexpr const char* HitScores = "HitScores";
inline constexpr const char* LevelProgress = "LevelProgress";
inline constexpr const char* BossBanner = "BossBanner";
inline constexpr const char* Modes = "Modes";
// The second lives read-out during play, its count, and the moment a stored life saves an attempt.
inline constexpr const char* Lives = "Lives";
inline constexpr const char* LivesCount = "LivesCount";
inline constexpr const char* LifeSaved = "LifeSaved";
inline constexpr const char* Session = "Session";
}  // namespace names

}  // namespace scenes
