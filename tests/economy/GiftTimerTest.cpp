#include "economy/GiftTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/DataManager.h"
#include "economy/ServiceSetup.h"

namespace {

using namespace std::chrono_literals;
using Seconds = std::chrono::seconds;

constexpr long long Hour = 3600;

// A returning player's save with the countdown stored at the setup's start, and a stand-in for the daily-gift
// screen that counts the unlocks and saves each, as the screen does until its series of seven is over.
class GiftTimerTest : public ::testing::Test {
protected:
    void Store(::Timer stored, int unlocked = 1, int picked = 0) {
        GameData data = FirstPlayRecord(ServiceSetup::Start);
        data.DailyGiftsData.Timer = stored;
        data.DailyGiftsData.UnlockedGifts = unlocked;
        data.DailyGiftsData.PickedGifts = picked;
        setup.folder.Put("GameData.json", SerializeGameData(data));
    }

    // The data manager (reading the save as it is on disk now) and the timer, started by one frame.
    GiftTimer& StartGame() {
        AddTimer(Activity::Started);
        setup.Frames(1);
        return *timer;
    }
    // Only what loading does, without the first frame's step that follows it in a game.
    GiftTimer& LoadOnly() {
        AddTimer(Activity::Asleep);
        timer->LoadTimer();
        return *timer;
    }

    ServiceSetup setup;
    GiftTimer* timer = nullptr;
    int unlocks = 0;

private:
    enum class Activity { Started, Asleep };
    void AddTimer(Activity activity) {
        setup.CreateDataManager();
        platform::GameObject& object = setup.engine.CreateObject("Timer" + std::to_string(++_games));
        if (activity == Activity::Asleep) object.SetActive(false);
        timer = object.AddComponent<GiftTimer>();
        timer->CanGiveGift.Add(timer, [this] {
            ++unlocks;
            if (DataManager::GameData().DailyGiftsData.UnlockedGifts >= 7) return;
            DataManager::GameData().DailyGiftsData.UnlockedGifts += 1;
            DataManager::Save();
        });
    }
    int _games = 0;
};

struct RestartCase {
    const char* name;
    ::Timer stored;
    long long closedSeconds;  // negative: the clock was set back by as much
    int unlocks;
    const char* shown;
};
void PrintTo(const RestartCase& c, std::ostream* out) { *out << c.name; }

class GiftTimerRestartTest : public GiftTimerTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(GiftTimerRestartTest, TheTimeTheGameWasClosedIsCaughtUpOneGiftForEachExpiry) {
    const RestartCase& c = GetParam();
    Store(c.stored);
    setup.clock.Advance(Seconds(c.closedSeconds));
    LoadOnly();
    EXPECT_EQ(unlocks, c.unlocks);
    EXPECT_EQ(timer->TimeText(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GiftTimerRestartTest,
    ::testing::Values(RestartCase{"TwentyMinutesOverTenLeft", {0, 10, 0}, 20 * 60, 1, "23:50:00"},
                      RestartCase{"TwentySecondsOfFiveHours", {5, 0, 10}, 20, 0, "04:59:50"},
                      RestartCase{"ThirtyHours", {10, 0, 0}, 30 * Hour, 1, "04:00:00"},
                      RestartCase{"SixtyHours", {10, 0, 0}, 60 * Hour, 3, "22:00:00"},
                      RestartCase{"ExactlyToZero", {1, 0, 0}, Hour, 0, "00:00:00"},
                      // The stored moment lies two hours ahead (less the start's three quarters of a second,
                      // dropped): the wait grows by as much, and nothing unlocks.
                      RestartCase{"ClockSetBackTwoHours", {10, 0, 0}, -2 * Hour, 0, "11:59:59"},
                      RestartCase{"ClockSetBackAYear", {23, 59, 59}, -365 * 24 * Hour, 0, "8783:59:58"},
                      // An edited countdown below zero counts as zero: one second later one gift, not hundreds.
                      RestartCase{"NegativeStoredCountdown", {-500, -3, 0}, 1, 1, "23:59:59"},
                      RestartCase{"UnnormalisedStoredCountdown", {0, 130, 75}, 0, 0, "02:11:15"},
                      // Beyond what 32-bit seconds hold; one gift a day of it.
                      RestartCase{"ClockForwardEightyYears", {10, 0, 0}, 80 * 365 * 24 * Hour, 29200, "10:00:00"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(GiftTimerTest, FirstPlayShowsTheFullDayAndStepsOneSecondASecond) {
    StartGame();
    timer->ShowTime();
    EXPECT_EQ(timer->TimeText(), "23:59:59");
    setup.clock.Advance(1s);
    setup.Frames(1);
    EXPECT_EQ(timer->TimeText(), "23:59:58");
    // Frames within the same second take nothing more.
    setup.clock.Advance(500ms);
    setup.Frames(3);
    EXPECT_EQ(timer->TimeText(), "23:59:58");
    EXPECT_EQ(unlocks, 0);
}

TEST_F(GiftTimerTest, AtZeroTheDisplayHoldsOneFrameThenOneGiftIsUnlockedAndTheDayStartsAgain) {
    Store({0, 0, 1});
    platform::Text* labels[3];
    StartGame();
    for (int i = 0; i < 3; ++i) labels[i] = setup.engine.CreateObject("Label").AddComponent<platform::Text>();
    timer->_hours = platform::Ref<platform::Text>(labels[0]);
    timer->_minutes = platform::Ref<platform::Text>(labels[1]);
    timer->_seconds = platform::Ref<platform::Text>(labels[2]);

    setup.clock.Advance(1s);
    setup.Frames(1);
    EXPECT_EQ(labels[0]->text + ":" + labels[1]->text + ":" + labels[2]->text, "00:00:00");
    EXPECT_EQ(unlocks, 0);
    setup.Frames(1);
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(labels[0]->text + ":" + labels[1]->text + ":" + labels[2]->text, "23:59:59");
    EXPECT_EQ(setup.logs, std::vector<std::string>{"Work1"});
    setup.Frames(5);
    EXPECT_EQ(unlocks, 1);
}

TEST_F(GiftTimerTest, AMinuteBorrowsOnTheFrameAfterItsSecondsReachZero) {
    Store({5, 10, 1});
    StartGame();
    setup.clock.Advance(1s);
    setup.Frames(1);
    EXPECT_EQ(timer->TimeText(), "05:10:00");
    setup.Frames(1);
    EXPECT_EQ(timer->TimeText(), "05:09:59");
}

// An unlock saves the countdown it came from with it: a game killed right after it (no store at the end) starts
// again from that pair and does not hand out the same day's gift twice.
TEST_F(GiftTimerTest, AGameKilledRightAfterAnUnlockDoesNotUnlockTheSameDayAgain) {
    Store({10, 0, 0});
    setup.clock.Advance(Seconds(30 * Hour));
    StartGame();
    ASSERT_EQ(unlocks, 1);
    ASSERT_EQ(DataManager::GameData().DailyGiftsData.UnlockedGifts, 2);

    // Killed: nothing more is written. The next start reads the file as it was left.
    DataManager::Unload();
    timer->SetEnabled(false);  // the dead game's timer stores nothing any more
    unlocks = 0;
    StartGame();
    EXPECT_EQ(unlocks, 0);
    EXPECT_EQ(DataManager::GameData().DailyGiftsData.UnlockedGifts, 2);
}

TEST_F(GiftTimerTest, TheSameHoldsForAnExpiryWhilePlaying) {
    Store({0, 0, 1});
    StartGame();
    setup.clock.Advance(1s);
    setup.Frames(2);
    ASSERT_EQ(unlocks, 1);
    DataManager::Unload();
    timer->SetEnabled(false);
    unlocks = 0;
    StartGame();
    EXPECT_EQ(unlocks, 0);
}

TEST_F(GiftTimerTest, WhileRunningAClockSetBackHoldsTheCountdownAndAJumpForwardIsCaughtUp) {
    Store({10, 0, 5});
    StartGame();
    setup.clock.Advance(-Seconds(2 * Hour));
    setup.Frames(60);
    EXPECT_EQ(timer->TimeText(), "10:00:05");
    EXPECT_EQ(unlocks, 0);
    // Back at the last step and one second on: it steps again.
    setup.clock.Advance(Seconds(2 * Hour + 1));
    setup.Frames(1);
    EXPECT_EQ(timer->TimeText(), "10:00:04");
    // A day and a half in the background, or a clock moved on: as a restart would count it.
    setup.clock.Advance(Seconds(36 * Hour));
    setup.Frames(1);
    EXPECT_EQ(unlocks, 2);
    EXPECT_EQ(timer->TimeText(), "22:00:04");
}

TEST_F(GiftTimerTest, DisablingStoresThePairAndATimerThatNeverStartedStoresNothing) {
    Store({10, 0, 5});
    setup.CreateDataManager();
    platform::GameObject& unstarted = setup.engine.CreateObject("Unstarted");
    unstarted.AddComponent<GiftTimer>();
    unstarted.SetActive(false);
    EXPECT_EQ(DataManager::GameData().DailyGiftsData.Timer, (::Timer{10, 0, 5}));

    StartGame();
    setup.clock.Advance(1s);
    setup.Frames(1);
    timer->Owner().SetActive(false);
    const GameData onDisk = ParseGameData(setup.folder.Get("GameData.json")).Value();
    EXPECT_EQ(onDisk.DailyGiftsData.Timer, (::Timer{10, 0, 4}));
    EXPECT_EQ(onDisk.DailyGiftsData.Date, platform::FormatUniversalSortable(setup.clock.UtcNow()));
}

// Moments more than 292 years apart are further than the clock's ticks can count; a replay's start line can set the
// clock that far from a save's date. The time between them still counts whole, in the right direction.
TEST_F(GiftTimerTest, CenturiesBetweenTheStoredMomentAndTheClockCountTheRightWay) {
    struct Case {
        const char* label;
        const char* stored;
        const char* now;
        int unlocks;
        const char* shown;
    };
    constexpr long long Days = 204535;  // from 1690-01-01 to 2250-01-01
    const std::string setBack = std::to_string(10 + Days * 24) + ":00:00";
    const Case cases[] = {
        {"forward", "1690-01-01 00:00:00Z", "2250-01-01 00:00:00Z", int(Days), "10:00:00"},
        {"set back", "2250-01-01 00:00:00Z", "1690-01-01 00:00:00Z", 0, setBack.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameData data = FirstPlayRecord(ServiceSetup::Start);
        data.DailyGiftsData.Timer = {10, 0, 0};
        data.DailyGiftsData.Date = c.stored;
        setup.folder.Put("GameData.json", SerializeGameData(data));
        setup.clock.Set(*platform::ParseUniversalSortable(c.now));
        DataManager::Unload();
        unlocks = 0;
        LoadOnly();
        EXPECT_EQ(unlocks, c.unlocks);
        EXPECT_EQ(timer->TimeText(), c.shown);
    }
}

// The display's fields hold two digits each; the state record keeps every hour.
TEST_F(GiftTimerTest, ACountdownOfAHundredHoursOrMoreShowsTheLongestItsFieldsHold) {
    struct Case {
        ::Timer stored;
        const char* shown;
        const char* text;
    };
    const Case cases[] = {
        {{99, 30, 5}, "99:30:05", "99:30:05"},
        {{100, 0, 0}, "99:59:59", "100:00:00"},
        {{8783, 59, 58}, "99:59:59", "8783:59:58"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DataManager::Unload();
        Store(c.stored);
        LoadOnly();
        platform::Text* labels[3];
        for (int i = 0; i < 3; ++i) labels[i] = setup.engine.CreateObject("Label").AddComponent<platform::Text>();
        timer->_hours = platform::Ref<platform::Text>(labels[0]);
        timer->_minutes = platform::Ref<platform::Text>(labels[1]);
        timer->_seconds = platform::Ref<platform::Text>(labels[2]);
        timer->ShowTime();
        EXPECT_EQ(labels[0]->text + ":" + labels[1]->text + ":" + labels[2]->text, c.shown);
        EXPECT_EQ(timer->TimeText(), c.text);
    }
}

}  // namespace
