/*
 * Plays whole sessions through the playfield fixture to check the two boosters, slow mode and
 * skip: when their buttons show, what a press spends and what it changes. A test first writes the
 * levels and the stored counts, then opens the session with a tap and waits for the panel, since a
 * press before that finds no button. Results are read from the live scene, from the game data in
 * memory and from the save on disk. Slow mode also changes the engine's time scale, which outlives
 * a scene, so several checks look at it after the button is gone.
 */
#include "playfield/PlayfieldFixture.h"

#include "game/AsyncLoader.h"
#include "platform/NumberFormat.h"
#include "platform/Time.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/ui/Text.h"
#include "scenes/BoosterPanel.h"
#include "screens/UIScreen.h"
#include "session/AppleHandler.h"
#include "session/LotteryHandler.h"
#include "session/SessionHandler.h"
#include "session/SkipTarget.h"
#include "session/SlowMode.h"

namespace {

using platform::Time;

// Tests that loop over cases call TearDown at the end of each pass so that the next Start begins
// from a new save and level. GoogleTest calls TearDown once more after the body, so it has to bear
// being run with nothing started since.
class BoostersTest : public PlayfieldFixture {
protected:
    // Two Mark targets of three hits each, 10 and 20 experience, turning slowly, with the boosters stored.
    void StartWith(int slowModes, int skips) {
        // The first function edits the levels and the second the save. The counts are captured by
        // value, so neither function depends on this call's arguments staying alive.
        Start(
            [](ContentData& content) {
                content.MarkLevels = {{10,
                                       0,
                                       {Config("oakMark", 0, 3, 10, {Step(60, 3), Step(-60, 3)}),
                                        Config("oakMark", 0, 3, 20, {Step(60, 3), Step(-60, 3)})}}};
            },
            [=](GameData& save) {
                save.PlayerData.SlowMode = slowModes;
                save.PlayerData.LevelPass = skips;
            });
    }
    // Three still Mark targets of one hit each, an apple in the knife's way on each: the won level opens the lottery.
    void StartWithApples(int slowModes) {
        Start(
            [](ContentData& content) {
                content.Bodies["oakMark"].AppleSlots = {{0}};
                MarkLevelData level{10, 0, {}};
                for (int i = 0; i < 3; ++i) level.Marks.push_back(Config("oakMark", 0, 1, 5));
                level.AppleIndexes = std::vector<int>{0, 1, 2};
                content.MarkLevels = {level};
            },
            [=](GameData& save) { save.PlayerData.SlowMode = slowModes; });
    }
    // Opens the session (the first knife sticks) and waits for the booster panel.
    void OpenSession() {
        // The tap is a real throw and counts in every test that follows: a three-hit target has
        // two hits left afterwards, and a one-hit target is already broken. The wait is just past
        // the two seconds after which the panel shows its buttons.
        Tap();
        Wait(2.1);
    }
    // An object that the active scene does not hold counts as inactive, so a false result covers
    // both a hidden button and an absent one.
    bool Active(const char* name) {
        platform::GameObject* object = host->Engine().ActiveScene().Find(name);
        return object && object->ActiveInHierarchy();
    }
    SlowMode& Slow() { return Find<SlowMode>(scenes::names::SlowModeButton); }
    // The checks here are EXPECT because ASSERT returns without a value and cannot be used in a
    // function that returns one. A missing or unreadable save therefore fails the test and still
    // gives back a default GameData for the caller to compare.
    GameData OnDisk() {
        // Saves are written by the host's writer thread: wait for it, as a pause does.
        DataManager::FinishWrites();
        const auto text = platform::Storage(dataDir).Read("GameData.json");
        EXPECT_TRUE(text);
        const auto parsed = ParseGameData(text ? text.Value() : "");
        EXPECT_TRUE(parsed);
        return parsed ? parsed.Value() : GameData{};
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        // rfind with position 0 can match only at the start of the line, so a line that merely
        // mentions an error further on is not collected.
        for (const std::string& line : logs)
            if (line.rfind("error: ", 0) == 0) errors.push_back(line);
        return errors;
    }
};

TEST_F(BoostersTest, PanelShowsTheButtonsTwoSecondsAfterTheFirstTap) {
    struct Case {
        const char* name;
        int slowModes;
        int skips;
        bool slowShown;
        bool adMarkShown;
    };
    const Case cases[] = {
        {"nothing stored: the skip alone, for an advertisement", 0, 0, false, true},
        {"both stored", 2, 1, true, false},
        {"only skips stored", 0, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(c.slowModes, c.skips);
        // Longer than the panel's two seconds, this shows that the delay is counted from the first
        // tap and not from the start of the scene.
        Wait(3);
        EXPECT_FALSE(Active(scenes::names::SkipTargetButton)) << "nothing before the session opens";
        Tap();
        Wait(1.9);
        EXPECT_FALSE(Active(scenes::names::SkipTargetButton));
        EXPECT_FALSE(Active(scenes::names::SlowModeButton));
        // Together with the 1.9 seconds before, this makes 2.1, so the two checks enclose the
        // two-second mark from both sides.
        Wait(0.2);
        EXPECT_TRUE(Active(scenes::names::SkipTargetButton));
        EXPECT_EQ(Active(scenes::names::SlowModeButton), c.slowShown);
        EXPECT_EQ(Active(scenes::names::SkipTargetAdMark), c.adMarkShown);
        // The badge and the advertisement mark exclude each other: a stored skip shows the badge,
        // an empty store shows the mark.
        EXPECT_EQ(Active("SkipTargetBadge"), !c.adMarkShown);
        if (c.slowShown) {
            EXPECT_EQ(Slow()._count->text, std::to_string(c.slowModes));
        }
        // The press comes last because a successful one spends a booster, and the count compared
        // above would then read 1 instead of 2. With nothing stored it must find no button to
        // press.
        EXPECT_EQ(Press(scenes::names::SlowModeButton), c.slowShown);
        TearDown();
    }
}

TEST_F(BoostersTest, SlowModeHalvesTheTimeScaleForFiveRealSecondsAndSpendsOneBooster) {
    StartWith(2, 0);
    OpenSession();
    ASSERT_TRUE(Press(scenes::names::SlowModeButton));
    EXPECT_EQ(DataManager::GameData().PlayerData.SlowMode, 1);
    EXPECT_EQ(OnDisk().PlayerData.SlowMode, 1) << "saved at once";
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
    EXPECT_FALSE(Slow()._button->interactable);
    // The button's own text is emptied while the countdown runs; the remaining time is shown in
    // the separate timer text read below.
    EXPECT_EQ(Slow()._text->text, "");
    EXPECT_EQ(Slow()._count->text, "1");
    EXPECT_GT(Slow()._tint->color.a, 0);

    // Game time runs at half the real pace, and the countdown in real seconds.
    const double gameStart = Time::Now();
    Wait(1);
    // Wait counts real seconds, so one second at a scale of 0.5 moves the game clock by about 0.5.
    EXPECT_NEAR(Time::Now() - gameStart, 0.5, 0.02);
    const double shown = std::stod(Slow()._timer->text);
    // One of the five seconds has passed. The range, 3.95 to 4.01, leaves room for the frames that
    // fall around the press and the wait.
    EXPECT_NEAR(shown, 3.98, 0.03);
    EXPECT_EQ(Slow()._timer->text, platform::FormatNumberHashDotHash(Slow().Remaining()));
    // One booster is still stored here, so the refusal comes from the running slow mode and not
    // from an empty store.
    EXPECT_FALSE(Press(scenes::names::SlowModeButton)) << "once a session";

    // 1 + 3.85 is 4.85 seconds, just short of five; the 0.2 that follows brings it to 5.05, just
    // past. Had the countdown run on game time, it would be only about halfway by then.
    Wait(3.85);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f) << "still running just before the five seconds are over";
    EXPECT_TRUE(Active(scenes::names::SlowModeButton));
    Wait(0.2);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Active(scenes::names::SlowModeButton));
    EXPECT_EQ(Slow()._tint->color.a, 0);
    EXPECT_EQ(DataManager::GameData().PlayerData.SlowMode, 1) << "one booster for one use";
    EXPECT_TRUE(Errors().empty());
}

// The time scale belongs to the engine, not to the scene: the slow mode must put it back whenever its countdown
// stops, not only when it runs out.
TEST_F(BoostersTest, SlowModeAlwaysPutsTheTimeScaleBack) {
    enum class Interruption { PanelHidden, SceneReloaded };
    for (Interruption interruption : {Interruption::PanelHidden, Interruption::SceneReloaded}) {
        SCOPED_TRACE(interruption == Interruption::PanelHidden ? "the lottery hides the panel" : "the scene reloads");
        if (interruption == Interruption::PanelHidden)
            StartWithApples(2);
        else
            StartWith(2, 0);
        OpenSession();
        if (interruption == Interruption::PanelHidden) {
            // The opening tap has already taken the first apple and target. After this one a
            // single target remains, so the slow mode can be started with exactly one throw left
            // in the level.
            Tap();  // the second apple and target
            Wait(1.5);
        }
        ASSERT_TRUE(Press(scenes::names::SlowModeButton));
        Wait(1);
        ASSERT_FLOAT_EQ(Time::TimeScale(), 0.5f);
        if (interruption == Interruption::PanelHidden) {
            // The last knife cuts the last apple and wins the level while the slow mode runs; going on from the win
            // screen opens the wheel, which hides the panel.
            Tap();
            // The win screen is polled frame by frame, since waiting a fixed time could outlast
            // the slow mode that has to be running when the lottery starts. The limit of 240
            // frames keeps a win that never comes from hanging the test; the checks below then
            // fail.
            for (int frame = 0; frame < 240 && !Find<UIScreen>("WinScreen").IsShown(); ++frame) Frames(1);
            ASSERT_EQ(Find<AppleHandler>(scenes::names::Session).SlicedAppleCount(), 3);
            ASSERT_FLOAT_EQ(Time::TimeScale(), 0.5f) << "the slow mode still runs when the lottery starts";
            ASSERT_TRUE(Press("WinContinue"));
            ASSERT_TRUE(Find<LotteryHandler>(scenes::names::Session).IsRunning());
            EXPECT_FALSE(Active(scenes::names::Boosters));
        } else {
            AsyncLoader::PrepareScene();
            AsyncLoader::LoadScene();
        }
        // Hidden, the slow mode ends at once; a reload ends it with the scene.
        Frames(3);
        // Only the hidden panel is checked this early: the countdown still had seconds to go, so a
        // scale of 1 now can only mean that hiding ended it.
        if (interruption == Interruption::PanelHidden) {
            EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
        }
        // Six seconds outlast whatever was left of the countdown, so a late change of the time
        // scale by the old slow mode would show in the next check.
        Wait(6);
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
        if (interruption == Interruption::SceneReloaded) {
            // The next session opens at full speed, with the booster left in store.
            ASSERT_FALSE(Active(scenes::names::SlowModeButton));
            LeaveDailyGifts();
            OpenSession();
            EXPECT_TRUE(Active(scenes::names::SlowModeButton));
            EXPECT_EQ(Slow()._count->text, "1");
            EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
        }
        EXPECT_EQ(DataManager::GameData().PlayerData.SlowMode, 1);
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(Errors().empty()) << Errors().front();
        TearDown();
    }
}

TEST_F(BoostersTest, StoredSkipBreaksTheCurrentTargetAndHidesTheButton) {
    StartWith(0, 1);
    OpenSession();
    const platform::Ref<Target> first = Targets().CurrentTarget();
    // Taken after the opening throw, so the later difference of 10 is the first target's reward
    // for the skip alone.
    const int experience = DataManager::GameData().PlayerData.Experience;
    ASSERT_TRUE(Press(scenes::names::SkipTargetButton));
    EXPECT_FALSE(first) << "broken and gone";
    EXPECT_EQ(Count("TargetBreak"), 1);
    EXPECT_EQ(DataManager::GameData().PlayerData.LevelPass, 0);
    EXPECT_EQ(OnDisk().PlayerData.LevelPass, 0);
    EXPECT_EQ(DataManager::GameData().PlayerData.Experience, experience + 10);
    EXPECT_FALSE(Active(scenes::names::SkipTargetButton));
    // The broken target leaves the list as well as the scene: of two targets one remains.
    EXPECT_EQ(Targets().Targets().size(), 1u);
    // The next target moves up and is played as usual.
    Wait(1.2);
    EXPECT_TRUE(Knives().CanThrowKnife());
    EXPECT_EQ(Knives().KnifeAmount(), 3);
    EXPECT_FALSE(Press(scenes::names::SkipTargetButton));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(BoostersTest, SkipOnACubePassesTheFaceInPlay) {
    Start(
        [](ContentData& content) {
            CubeLevelData level{20, 0, "crateCube", {}};
            for (int face = 0; face < 6; ++face) level.Cubes.push_back(Config("", 0, 3, face + 1));
            content.CubeLevels = {level};
        },
        [](GameData& save) {
            // This makes the session play the cube levels; the level set up above would otherwise
            // not be used.
            save.ProgressData.CurrentGamemod = 1;
            save.PlayerData.LevelPass = 1;
        });
    OpenSession();
    const platform::Ref<Target> cube = Targets().CurrentTarget();
    ASSERT_TRUE(Press(scenes::names::SkipTargetButton));
    EXPECT_TRUE(cube) << "a cube is not broken by a skip of one face";
    EXPECT_EQ(Count("TargetBreak"), 0);
    EXPECT_EQ(DataManager::GameData().PlayerData.Experience, 2)
        << "what a pass of the first face by its last knife gives";
    EXPECT_FALSE(Knives().CanThrowKnife()) << "the cube turns to its next face";
    EXPECT_FALSE(Active(scenes::names::SkipTargetButton));
    Wait(1.2);
    EXPECT_TRUE(Knives().CanThrowKnife());
    EXPECT_EQ(Knives().KnifeAmount(), 3) << "a fresh set of knives for the next face";
}

TEST_F(BoostersTest, StoredSkipIsUsableWhetherOrNotAnAdvertisementLoads) {
    // The advertisement failing to load, before the button shows or while it is up, must not lock the booster the
    // player owns.
    for (const bool failsWhileShown : {false, true}) {
        SCOPED_TRACE(failsWhileShown ? "fails while the button is up" : "failed before");
        // In manual mode the advertisement changes state only when the test scripts it, which lets
        // the failure be placed before or after the button appears. It is set before the start
        // because the network is installed by then.
        ads = "manual";
        StartWith(0, 2);
        auto* network = platform::SimulatedAdNetwork::Installed();
        if (!failsWhileShown) {
            ASSERT_TRUE(network->Script("rewarded", "failed-to-load"));
        }
        OpenSession();
        if (failsWhileShown) {
            ASSERT_TRUE(network->Script("rewarded", "failed-to-load"));
        }
        Frames(3);
        // Confirms that the failure has reached the game before the press; otherwise the press
        // would prove nothing about a failed advertisement.
        ASSERT_EQ(AdManager::RewardedAd()->State(), platform::AdState::FailedToLoad);
        EXPECT_TRUE(Press(scenes::names::SkipTargetButton));
        EXPECT_EQ(DataManager::GameData().PlayerData.LevelPass, 1);
        EXPECT_EQ(Count("TargetBreak"), 1);
        // The break sounds are cleared so that the second pass also counts from zero and can
        // expect exactly one.
        sounds.clear();
        TearDown();
    }
}

TEST_F(BoostersTest, SkipEarnedAfterTheLevelEndedIsKeptForLater) {
    ads = "manual";
    StartWith(0, 0);
    ASSERT_TRUE(platform::SimulatedAdNetwork::Installed()->Script("rewarded", "loaded"));
    OpenSession();
    // With no skip stored, this press starts the advertisement and breaks nothing yet; the skip is
    // due only once the reward is earned.
    ASSERT_TRUE(Press(scenes::names::SkipTargetButton));
    // While the advertisement plays, knives already on their way finish the level.
    Targets().CurrentTarget()->BreakTarget();
    // The second target needs this time to move up and become the current one before it can be
    // broken.
    Wait(1.2);
    Targets().CurrentTarget()->BreakTarget();
    ASSERT_TRUE(platform::SimulatedAdNetwork::Installed()->Script("rewarded", "earned"));
    ASSERT_TRUE(platform::SimulatedAdNetwork::Installed()->Script("rewarded", "closed"));
    Frames(5);
    EXPECT_EQ(Count("TargetBreak"), 2) << "nothing more to break";
    // The store began at 0, so the 1 is the earned skip, put by for a later session because no
    // target was left to use it on.
    EXPECT_EQ(DataManager::GameData().PlayerData.LevelPass, 1);
    EXPECT_EQ(OnDisk().PlayerData.LevelPass, 1);
    Wait(1.5);
    EXPECT_TRUE(Find<UIScreen>("WinScreen").IsShown());
    EXPECT_TRUE(Errors().empty());
}

// A skip breaks a target that stands ready to be thrown at, and nothing else: pressed when there is none, it
// spends nothing and changes nothing.
TEST_F(BoostersTest, SkipDoesNothingWhenNoTargetCanBeSkipped) {
    enum class When { SameFrameAsABreak, DuringTheMoveUp, AfterTheLastBreak, AfterTheLevelIsLost };
    struct Case {
        const char* name;
        When when;
    };
    const Case cases[] = {
        {"in the frame a target broke", When::SameFrameAsABreak},
        {"while the next target moves up", When::DuringTheMoveUp},
        {"in the pause after the last target broke", When::AfterTheLastBreak},
        {"in the pause after the level was lost", When::AfterTheLevelIsLost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(0, 1);
        sounds.clear();
        OpenSession();
        SkipTarget& skip = Find<SkipTarget>(scenes::names::SkipTargetButton);
        int breaks = 0;
        int experience = 0;
        const int levelsWon = DataManager::GameData().ProgressData.CurrentMarkLevel;
        switch (c.when) {
            case When::SameFrameAsABreak:
                // Straight after the break, before the frame ends and the broken target is removed.
                Targets().CurrentTarget()->BreakTarget();
                // Called directly, as Press might let frames pass or find the button hidden, and
                // the case needs the skip to arrive in the very frame of the break.
                skip.ActivateSkip();
                breaks = 1;
                experience = 10;
                break;
            case When::DuringTheMoveUp:
                Targets().CurrentTarget()->BreakTarget();
                Wait(0.3);
                // The result of the press is left unchecked here and in the cases below: the
                // button may refuse it or the skip may ignore it, as long as nothing is spent or
                // broken.
                Press(scenes::names::SkipTargetButton);
                breaks = 1;
                experience = 10;
                break;
            case When::AfterTheLastBreak:
                Targets().CurrentTarget()->BreakTarget();
                Wait(1.2);
                Targets().CurrentTarget()->BreakTarget();
                // Two frames are enough for the broken target to be removed and still fall before
                // the win screen, which is the pause this case is about.
                Frames(2);
                Press(scenes::names::SkipTargetButton);
                breaks = 2;
                // Both targets pay out, 10 and 20. A skip that counted the last target again would
                // raise the sum, the break count or both.
                experience = 30;
                break;
            case When::AfterTheLevelIsLost:
                // The third knife strikes the second before the turn carries it away.
                Tap();
                Frames(3);
                Tap();
                Frames(20);
                ASSERT_FALSE(Knives().CanThrowKnife()) << "the level is lost";
                Press(scenes::names::SkipTargetButton);
                break;
        }
        Frames(2);
        EXPECT_EQ(Count("TargetBreak"), breaks);
        EXPECT_EQ(DataManager::GameData().PlayerData.Experience, experience);
        EXPECT_EQ(DataManager::GameData().PlayerData.LevelPass, 1) << "nothing spent";
        EXPECT_EQ(OnDisk().PlayerData.LevelPass, 1);
        // Long enough for the win or lose screen to open, and for a second completion of the
        // level, if the skip had caused one, to appear among the events.
        Wait(2.5);
        const auto events = Events();
        // At most one, not exactly one: only the case that breaks both targets completes the
        // level, and the other three leave it unfinished or lost.
        EXPECT_LE(std::count(events.begin(), events.end(), "target_lvl_complete_(0)"), 1);
        if (c.when == When::AfterTheLevelIsLost) {
            EXPECT_TRUE(Find<UIScreen>("LoseScreen").IsShown());
            EXPECT_EQ(DataManager::GameData().ProgressData.CurrentMarkLevel, levelsWon);
        }
        if (c.when == When::AfterTheLastBreak) {
            EXPECT_TRUE(Find<UIScreen>("WinScreen").IsShown());
        }
        EXPECT_TRUE(Errors().empty()) << Errors().front();
        TearDown();
    }
}

}  // namespace
