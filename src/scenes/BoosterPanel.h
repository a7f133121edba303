#pragma once

#include "platform/Scene.h"

class SessionHandler;
namespace Project::Scripts::Handlers {
class KnifeHandler;
class TargetHandler;
}  // namespace Project::Scripts::Handlers

namespace scenes {

// Builds the booster panel into the play field's read-outs (`hud`, above its touch area): the slow-mode and skip
// buttons, hidden until the session has been open a moment, and the tint the slow mode lays over the play field.
// Call it after the session controller and the handlers exist.
void BuildBoosterPanel(platform::Scene& scene, platform::GameObject& hud, SessionHandler& session,
                       Project::Scripts::Handlers::TargetHandler& targetHandler,
                       Project::Scripts::Handlers::KnifeHandler& knifeHandler);

// Adds the boosters' pictures to the game's own; called where the game's pictures are registered.
void RegisterBoosterSprites();

namespace names {
inline constexpr const char* Boosters = "Boosters";
inline constexpr const char* SlowModeButton = "SlowModeButton";
inline constexpr const char* SlowModeTimer = "SlowModeTimer";
inline constexpr const char* SlowModeTint = "SlowModeTint";
inline constexpr const char* SkipTargetButton = "SkipTargetButton";
inline constexpr const char* SkipTargetAdMark = "SkipTargetAdMark";
}  // namespace names

}  // namespace scenes
