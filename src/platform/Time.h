#pragma once

#include <cstdint>

namespace platform {

// Frame time as the game sees it. Scaled values follow the global time scale (0.5 in slow
// motion), unscaled ones are real time. Physics steps at a fixed 1/60 s of scaled time.
struct TimeState {
    double time = 0;
    double unscaledTime = 0;
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double timeScale = 1;
    double fixedDeltaTime = 1.0 / 60.0;
    std::uint64_t frameCount = 0;
};

// Reads and sets the current engine's time.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double Now();
    static double RealNow();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static std::uint64_t FrameCount();
};

}  // namespace platform
