/*
 * Each call goes to the TimeState of the engine current at that moment, so nothing is cached here
 * and an engine must be current.
 */
#include "platform/Time.h"

#include "platform/Engine.h"

namespace platform {

float Time::DeltaTime() { return float(Engine::Current().GetTime().deltaTime); }
float Time::UnscaledDeltaTime() { return float(Engine::Current().GetTime().unscaledDeltaTime); }
double Time::Now() { return Engine::Current().GetTime().time; }
double Time::RealNow() { return Engine::Current().GetTime().unscaledTime; }
float Time::TimeScale() { return float(Engine::Current().GetTime().timeScale); }
// A negative scale is stored as 0: -0.5 stops scaled time, while 2 is kept.
void Time::SetTimeScale(float scale) { Engine::Current().GetTime().timeScale = scale < 0 ? 0 : scale; }
float Time::FixedDeltaTime() { return float(Engine::Current().GetTime().fixedDeltaTime); }
std::uint64_t Time::FrameCount() { return Engine::Current().GetTime().frameCount; }

}  // namespace platform
