/*
 * Supplies the current time and turns time points into fixed-width UTC text and back. Formatting
 * rounds down to the whole second, so parsing its output gives back that second, not the original
 * fraction. Parsing checks the layout, then the digits, then the calendar, and last the range of
 * the clock type, each step relying on the one before.
 */
#include "platform/Clock.h"

#include <array>
#include <cstdio>

namespace platform {
namespace {

using Seconds = std::chrono::seconds;

// Reads exactly `count` ASCII digits at `offset`; no sign, no spaces.
std::optional<int> Digits(std::string_view text, std::size_t offset, std::size_t count) {
    // The caller must make sure that offset + count lies within the text, as there is no bounds
    // check here. "07" gives 0, then 0 * 10 + 7 = 7.
    int value = 0;
    for (std::size_t i = offset; i < offset + count; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

Clock::TimePoint SystemClock::UtcNow() const { return std::chrono::system_clock::now(); }

void VirtualClock::Advance(Duration step) {
    const Duration::rep now = _now.time_since_epoch().count();
    Duration::rep sum = 0;
    // A sum overflows only when both parts have the same sign, so the sign of the step tells which
    // end was passed.
    if (__builtin_add_overflow(now, step.count(), &sum))
        _now = step.count() > 0 ? TimePoint::max() : TimePoint::min();
    else
        _now = TimePoint(Duration(sum));
}

std::string FormatUniversalSortable(Clock::TimePoint time) {
    // Floor, not truncation, matters before 1970: half a second before the epoch becomes -1 s and
    // prints as 1969-12-31 23:59:59Z. Flooring the day as well keeps the time of day between 0 and
    // 86399 seconds.
    auto wholeSeconds = std::chrono::floor<Seconds>(time);
    auto day = std::chrono::floor<std::chrono::days>(wholeSeconds);
    std::chrono::year_month_day date(day);
    std::chrono::hh_mm_ss<Seconds> clock(wholeSeconds - day);
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%04d-%02u-%02u %02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return buffer.data();
}

std::optional<Clock::TimePoint> ParseUniversalSortable(std::string_view text) {
    // yyyy-MM-dd HH:mm:ssZ
    // 01234567890123456789
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z') {
        return std::nullopt;
    }
    auto year = Digits(text, 0, 4);
    auto month = Digits(text, 5, 2);
    auto day = Digits(text, 8, 2);
    auto hour = Digits(text, 11, 2);
    auto minute = Digits(text, 14, 2);
    auto second = Digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;

    std::chrono::year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                                     std::chrono::day(static_cast<unsigned>(*day))};
    // The ok() test knows month lengths and leap years: 2024-02-29 passes and 2023-02-29 does not.
    // Year 0 is valid to chrono, so it needs its own test.
    if (*year < 1 || !date.ok()) return std::nullopt;

    // The sum stays in whole seconds, where even the year 9999 fits, so the range can be tested
    // before the conversion to the finer unit.
    auto moment =
        std::chrono::sys_days(date) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) + Seconds(*second);
    // The clock counts nanoseconds in 64 bits; refuse what it cannot hold rather than wrap around.
    constexpr auto earliest = std::chrono::ceil<Seconds>(Clock::TimePoint::min().time_since_epoch());
    // Both limits are rounded inwards, so each whole second between them converts without
    // overflow.
    constexpr auto latest = std::chrono::floor<Seconds>(Clock::TimePoint::max().time_since_epoch());
    if (moment.time_since_epoch() < earliest || moment.time_since_epoch() > latest) return std::nullopt;
    return Clock::TimePoint(std::chrono::duration_cast<Clock::Duration>(moment.time_since_epoch()));
}

}  // namespace platform
