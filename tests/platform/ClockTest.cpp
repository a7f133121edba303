/*
 * Checks the conversion between time points and the text form "2024-05-01 13:07:09Z", and the
 * clocks that supply the time points. Formatting is compared with fixed texts and with the C
 * library, and parsing must lead back to the same second. Parsing is strict: other spellings,
 * dates that do not exist and years outside the clock's range are refused. The virtual clock moves
 * only when told to and stops at the ends of its range, while the system clock must agree with the
 * real time.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <vector>

namespace {

using platform::Clock;
using platform::FormatUniversalSortable;
using platform::ParseUniversalSortable;
using namespace std::chrono_literals;

// Counts seconds from 1970-01-01 00:00:00 UTC; negative values lie before it.
Clock::TimePoint AtSeconds(long long seconds) { return Clock::TimePoint(std::chrono::seconds(seconds)); }

TEST(ClockTest, FormatsTheUniversalSortablePatternCutToTheSecond) {
    struct Case {
        Clock::TimePoint Time;
        std::string Text;
    };
    const Case cases[] = {
        {AtSeconds(0), "1970-01-01 00:00:00Z"},
        {AtSeconds(1714568829) + 999ms, "2024-05-01 13:07:09Z"},
        {AtSeconds(951825600), "2000-02-29 12:00:00Z"},
        {AtSeconds(1735689599) + 999999999ns, "2024-12-31 23:59:59Z"},
        // Before 1970 the cut still goes down to the earlier second, not toward the epoch.
        {AtSeconds(0) - 1ns, "1969-12-31 23:59:59Z"},
        {AtSeconds(-2203891200), "1900-03-01 00:00:00Z"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatUniversalSortable(c.Time), c.Text);
}

TEST(ClockTest, FormatAgreesWithTheCLibraryAndParsesBackToTheSecond) {
    // The fixed seed makes a failure come back on the next run with the same standard library.
    std::mt19937_64 random(20240501);
    std::uniform_int_distribution<long long> seconds(-8'000'000'000LL, 9'000'000'000LL);  // about 1716 to 2255
    std::uniform_int_distribution<long long> nanoseconds(0, 999'999'999);
    for (int i = 0; i < 2000; ++i) {
        long long whole = seconds(random);
        // The fraction is added and never subtracted, so `whole` is the second to cut down to for
        // times before 1970 too.
        Clock::TimePoint time = AtSeconds(whole) + std::chrono::nanoseconds(nanoseconds(random));

        std::time_t cTime = static_cast<std::time_t>(whole);
        // gmtime_r breaks the time down in UTC, so the expected text does not depend on the
        // machine's time zone.
        std::tm parts{};
        ::gmtime_r(&cTime, &parts);
        char expected[32];
        std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%SZ", &parts);

        std::string text = FormatUniversalSortable(time);
        ASSERT_EQ(text, expected) << whole;
        auto parsed = ParseUniversalSortable(text);
        ASSERT_TRUE(parsed) << text;
        // The text has no fraction, so the way back ends at the whole second and not at `time`.
        ASSERT_EQ(*parsed, AtSeconds(whole)) << text;
    }
}

TEST(ClockTest, ParsesValidTextsAsUtc) {
    struct Case {
        std::string Text;
        long long Seconds;
    };
    // The years 1678 and 2261 are the first and last that lie wholly inside a 64-bit count of
    // nanoseconds around 1970.
    const Case cases[] = {
        {"1970-01-01 00:00:00Z", 0},          {"1969-12-31 23:59:59Z", -1},
        {"2024-05-01 13:07:09Z", 1714568829}, {"2000-02-29 12:00:00Z", 951825600},  // divisible by 400: a leap year
        {"2024-12-31 23:59:59Z", 1735689599}, {"1678-01-01 00:00:00Z", -9214560000},
        {"2261-12-31 23:59:59Z", 9214646399},
    };
    for (const Case& c : cases) {
        auto parsed = ParseUniversalSortable(c.Text);
        ASSERT_TRUE(parsed) << c.Text;
        EXPECT_EQ(*parsed, AtSeconds(c.Seconds)) << c.Text;
    }
}

TEST(ClockTest, RefusesEveryOtherText) {
    // The last text needs its length spelled out: 20 valid characters and a zero byte make 21,
    // while a plain literal would end at the zero byte and be valid. The full-width digit is split
    // into two literals because a hex escape would otherwise take in the digits that follow it.
    const std::string texts[] = {
        "",
        "2024-05-01 13:07:09",   // no Z
        "2024-05-01T13:07:09Z",  // ISO separator
        "2024-05-01 13:07:09z",
        "2024-05-01 13:07:09Z ",
        " 2024-05-01 13:07:09Z",
        "2024-5-01 13:07:09Z",
        "2024-05-1 13:07:09Z",
        "2024-05-01 13:07:09.5Z",
        "2024-05-01  13:07:09Z",
        "2024/05/01 13:07:09Z",
        "2024-05-01 13-07-09Z",
        "+024-05-01 13:07:09Z",
        "2024-05-01 13:07:0aZ",
        "2024-05-01 13:07:-9Z",
        "2024-00-01 13:07:09Z",
        "2024-13-01 13:07:09Z",
        "2024-05-00 13:07:09Z",
        "2024-04-31 13:07:09Z",
        "2023-02-29 13:07:09Z",  // not a leap year
        "1900-02-29 13:07:09Z",  // divisible by 100 only
        "2024-02-30 13:07:09Z",
        "2024-05-01 24:00:00Z",
        "2024-05-01 13:60:09Z",
        "2024-05-01 13:07:60Z",  // no leap seconds
        "0000-01-01 00:00:00Z",
        "1677-01-01 00:00:00Z",  // before the clock's range
        "9999-12-31 23:59:59Z",  // after it
        "\xEF\xBC\x92"
        "024-05-01 13:07:09Z",  // a full-width digit
        std::string("2024-05-01 13:07:09Z\0", 21),
    };
    for (const std::string& text : texts) EXPECT_FALSE(ParseUniversalSortable(text)) << text;
}

TEST(ClockTest, VirtualClockStandsStillUntilMoved) {
    platform::VirtualClock clock(AtSeconds(1714568829));
    EXPECT_EQ(clock.UtcNow(), AtSeconds(1714568829));
    // Two steps of 1.5 s must add up to 3 s, from 829 to 832 in the last digits. Cutting each step
    // to whole seconds would end at 831.
    clock.Advance(1500ms);
    clock.Advance(1500ms);
    EXPECT_EQ(clock.UtcNow(), AtSeconds(1714568832));
    // A negative step moves the clock back, from 832 to 830, which is 13:07:10.
    clock.Advance(-2s);
    EXPECT_EQ(FormatUniversalSortable(clock.UtcNow()), "2024-05-01 13:07:10Z");
    clock.Set(AtSeconds(0));
    EXPECT_EQ(clock.UtcNow(), AtSeconds(0));
}

TEST(ClockTest, VirtualClockStopsAtTheEndsOfItsRangeInsteadOfWrapping) {
    using Duration = Clock::Duration;
    struct Case {
        const char* what;
        Clock::TimePoint start;
        std::vector<Duration> steps;
        Clock::TimePoint expected;
    };
    const Clock::TimePoint latest = Clock::TimePoint::max(), earliest = Clock::TimePoint::min();
    // Adding these steps as plain signed counts would overflow in most cases. The ten-year steps
    // are small on their own, but the 24th reaches the end and the other 16 must leave the clock
    // there. In "back from the end" the surplus is forgotten, so one second back gives latest -
    // 1s.
    const Case cases[] = {
        {"far forward", AtSeconds(1735732800), {Duration(9'000'000'000'000'000'000)}, latest},
        {"longest step", AtSeconds(1735732800), {Duration::max()}, latest},
        {"ten-year steps piling up", AtSeconds(1735732800), std::vector<Duration>(40, std::chrono::hours(87660)),
         latest},
        {"far back", AtSeconds(-100), {Duration::min()}, earliest},
        {"back from the end", latest, {Duration::max(), -1s}, latest - 1s},
        {"exactly to the end", latest - 5s, {5s}, latest},
    };
    for (const Case& c : cases) {
        platform::VirtualClock clock(c.start);
        for (Duration step : c.steps) clock.Advance(step);
        EXPECT_EQ(clock.UtcNow(), c.expected) << c.what;
    }
}

TEST(ClockTest, SystemClockGivesTheCurrentTimeWithSubSeconds) {
    platform::SystemClock clock;
    // The readings before and after enclose the one under test. A time cut to whole seconds would
    // nearly always fall before the first reading and fail.
    auto before = std::chrono::system_clock::now();
    auto now = clock.UtcNow();
    auto after = std::chrono::system_clock::now();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

}  // namespace
