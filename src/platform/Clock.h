#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The source of "UTC now" for the game. Headless runs use a VirtualClock so that a script decides what time it is.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Duration = std::chrono::system_clock::duration;

    virtual ~Clock() = default;

    // UTC, with the sub-second part.
    virtual TimePoint UtcNow() const = 0;
};

class SystemClock final : public Clock {
public:
    TimePoint UtcNow() const override;
};

// Stands still until told to move.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(TimePoint start) : _now(start) {}

    TimePoint UtcNow() const override { return _now; }

    // A negative step moves the clock back, as a player changing the phone's clock would. The
    // clock stops at the ends of what TimePoint can hold (about the years 1678 and 2262) rather
    // than wrap around.
    void Advance(Duration step);
    void Set(TimePoint now) { _now = now; }

private:
    TimePoint _now;
};

// "yyyy-MM-dd HH:mm:ssZ", e.g. "2024-05-01 13:07:09Z": the time as given (no zone conversion), cut down to the
// whole second below it.
std::string FormatUniversalSortable(Clock::TimePoint time);

// The exact inverse: only that pattern, ASCII digits, a real calendar date (leap years included), hours 00-23,
// minutes and seconds 00-59, and a time the clock type can hold (about the years 1678 to 2261). Anything else gives
// nothing.
std::optional<Clock::TimePoint> ParseUniversalSortable(std::string_view text);

}  // namespace platform
