#include "playfield/PlayfieldFixture.h"

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/ui/Slider.h"
#include "screens/LoseScreen.h"
#include "screens/RewardScreen.h"
#include "screens/UIScreen.h"
#include "screens/WinScreen.h"
#include "session/ExperienceHandler.h"

namespace {

class SessionTest : public PlayfieldFixture {
protected:
    // Two Mark levels of one target that breaks on one hit, the first giving `knifeReward`.
    void StartShort(int knifeReward = 0, const std::function<void(GameData&)>& save = {}) {
        Start(
            [knifeReward](ContentData& content) {
                content.MarkLevels = {{10, knifeReward, {Config("oakMark", 0, 1, 5)}},
                                      {20, 0, {Config("oakMark", 0, 2, 5)}}};
            },
            save);
    }
    bool Shown(const char* screen) { return Find<UIScreen>(screen).IsShown(); }
    void Script(const char* kind, const char* outcome) {
        ASSERT_TRUE(platform::SimulatedAdNetwork::Installed()->Script(kind, outcome));
    }
    // Taps, lets the knife break the target, and waits out the end sequence's pause.
    void WinLevel() {
        Tap();
        Wait(1.5);
    }
    // Two knives one after the other into a still target: the second bounces off the first.
    void LoseLevel() {
        Tap();
        Wait(0.4);
        Tap();
        Wait(1.5);
    }
    int MainLoads() { return mainActivations; }
    void CountLoads() {
        mainActivations = 0;
        host->Engine().SetSceneListener([this](const std::string& name, const char* state) {
            if (name == "Main" && std::string(state) == "activated") ++mainActivations;
        });
    }
    int mainActivations = 0;
};

TEST_F(SessionTest, WonFirstSessionReportsStartAndCompletionAdvancesAndShowsTheWinScreen) {
    StartShort();
    EXPECT_TRUE(Shown("StartScreen"));
    WinLevel();
    EXPECT_FALSE(Shown("StartScreen"));
    EXPECT_TRUE(Shown("WinScreen"));
    EXPECT_TRUE(Sent("target_lvl_start_(0)"));
    EXPECT_TRUE(Sent("target_lvl_complete_(0)"));
    EXPECT_EQ(DataManager::GameData().ProgressData.CurrentMarkLevel, 1);
    CountLoads();
    EXPECT_TRUE(Press("WinContinue"));
    Frames(3);
    EXPECT_EQ(MainLoads(), 1);  // no interstitial loaded: reloaded at once
    EXPECT_FALSE(Sent("ad_int_start"));
}

TEST_F(SessionTest, LevelKnifeRewardIsShownBeforeTheWinScreen) {
    StartShort(5);
    WinLevel();
    EXPECT_TRUE(Shown("RewardScreen"));
    EXPECT_FALSE(Shown("WinScreen"));
    const auto& owned = DataManager::GameData().ShopData.OpenedKnives;
    EXPECT_NE(std::find(owned.begin(), owned.end(), 5), owned.end());
    EXPECT_EQ(DataManager::GameData().ShopData.CurrentKnifeIndex, 5);
    EXPECT_TRUE(Press("RewardClose"));
    EXPECT_TRUE(Shown("WinScreen"));
}

TEST_F(SessionTest, InterstitialPolicyAfterTheWinScreen) {
    struct Case {
        const char* name;
        bool loadInterstitial;
        bool watchDoubleReward;
        bool interstitialShown;
    };
    const Case cases[] = {
        {"none loaded: reload at once", false, false, false},
        {"loaded: reload only once it closes", true, false, true},
        {"after the double reward: no interstitial", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ads = "manual";
        StartShort();
        if (c.loadInterstitial) Script("interstitial", "loaded");
        if (c.watchDoubleReward) Script("rewarded", "loaded");
        Frames(2);
        WinLevel();
        ASSERT_TRUE(Shown("WinScreen"));
        if (c.watchDoubleReward) {
            Script("rewarded", "earned");
            Script("rewarded", "closed");
            EXPECT_TRUE(Press("DoubleRewardButton"));
            Frames(5);
        }
        CountLoads();
        ASSERT_TRUE(Shown("WinScreen")) << "the double reward leaves the win screen up";
        EXPECT_TRUE(Press("WinContinue"));
        Frames(3);
        EXPECT_EQ(Sent("ad_int_start"), c.interstitialShown);
        if (c.interstitialShown) {
            EXPECT_EQ(MainLoads(), 0);  // held back behind the advertisement
            Wait(3.5);
            Script("interstitial", "closed");
            Frames(3);
        }
        EXPECT_EQ(MainLoads(), 1);
        TearDown();
    }
}

TEST_F(SessionTest, EndSequenceRunsOncePerEnding) {
    Start([](ContentData& content) { content.MarkLevels = {{10, 0, {Config("oakMark", 0, 5, 5)}}}; });
    int failures = 0;
    const platform::Subscription failed = Knives().IsLevelFailed.Subscribe([&] { ++failures; });
    Tap();
    Wait(0.4);
    // Two knives thrown a frame apart strike the knife stuck in the same place: the first bounce loses the level,
    // and the second knife, already in flight, bounces too.
    Tap();
    Tap();
    Wait(2);
    ASSERT_EQ(failures, 2);
    const auto events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "target_lvl_fail_(0)"), 1);
    EXPECT_TRUE(Shown("LoseScreen"));
}

TEST_F(SessionTest, SecondChanceResumesAtTheSameTarget) {
    ads = "manual";
    Start([](ContentData& content) { content.MarkLevels = {{10, 0, {Config("oakMark", 0, 4, 5)}}}; });
    Script("rewarded", "loaded");
    Frames(2);
    platform::Ref<Target> target = Targets().CurrentTarget();
    LoseLevel();
    ASSERT_TRUE(Shown("LoseScreen"));
    Script("rewarded", "earned");
    Script("rewarded", "closed");
    EXPECT_TRUE(Press("SecondLifeButton"));
    Frames(5);
    EXPECT_FALSE(Shown("LoseScreen"));
    EXPECT_EQ(Targets().CurrentTarget().Get(), target.Get());
    EXPECT_TRUE(Knives().CanThrowKnife());
    EXPECT_EQ(Knives().KnifeAmount(), 3);  // one knife stuck of four
    // The session goes on: the next ending runs the end sequence once more.
    Wait(1);
    Tap();
    Frames(3);
    Tap();
    Wait(2);
    const auto events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "target_lvl_fail_(0)"), 2);
}

TEST_F(SessionTest, SecondChanceThenTheLastBreakWinsTheLevel) {
    ads = "manual";
    Start([](ContentData& content) {
        content.MarkLevels = {{10, 0, {Config("oakMark", 0, 2, 5, {Step(90, 2)})}},
                              {20, 0, {Config("oakMark", 0, 2, 5)}}};
    });
    Script("rewarded", "loaded");
    Frames(2);
    Tap();
    Frames(3);
    Tap();  // strikes the first knife before the slow turn has carried it away
    Wait(1.5);
    ASSERT_TRUE(Shown("LoseScreen"));
    Script("rewarded", "earned");
    Script("rewarded", "closed");
    ASSERT_TRUE(Press("SecondLifeButton"));
    Wait(1);
    ASSERT_EQ(Knives().KnifeAmount(), 1);
    Tap();  // the last hit the target needs
    Wait(1.5);
    EXPECT_TRUE(Sent("target_lvl_complete_(0)"));
    EXPECT_EQ(DataManager::GameData().ProgressData.CurrentMarkLevel, 1);
    EXPECT_TRUE(Shown("WinScreen"));
    CountLoads();
    EXPECT_TRUE(Press("WinContinue"));
    Frames(3);
    EXPECT_EQ(MainLoads(), 1);
}

// The mode buttons belong to the menu: once the first tap opens the session no press reaches them,
// in play, during the move after a break, or on the screens after the level.
TEST_F(SessionTest, ModeButtonsTakeNoPressOnceTheSessionOpens) {
    Start([](ContentData& content) {
        content.MarkLevels = {{10, 0, {Config("oakMark", 0, 1, 5), Config("oakMark", 0, 2, 5, {Step(360, 1)})}}};
    });
    EXPECT_TRUE(Press("ModeCube"));
    EXPECT_TRUE(Press("ModeMark"));
    ASSERT_EQ(DataManager::GameData().ProgressData.CurrentGamemod, 0);
    const int clicks = Count("ButtonClick");
    auto pressEveryMode = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const char* mode : {"ModeMark", "ModeCube", "ModeFlat"}) EXPECT_FALSE(Press(mode));
        EXPECT_EQ(DataManager::GameData().ProgressData.CurrentGamemod, 0);
        EXPECT_EQ(Count("ButtonClick"), clicks);
    };
    Tap();  // breaks the first target: the second moves up
    Wait(0.35);
    pressEveryMode("during the move");
    Wait(1);
    ASSERT_TRUE(Knives().CanThrowKnife());
    pressEveryMode("in play");
    Tap();
    Wait(0.35);
    Tap();
    Wait(0.2);
    pressEveryMode("in the pause after the last break");
    Wait(1.5);
    ASSERT_TRUE(Shown("WinScreen"));
    pressEveryMode("on the win screen");
    EXPECT_EQ(DataManager::GameData().ProgressData.CurrentMarkLevel, 0);  // the only level: unchanged
}

TEST_F(SessionTest, ExperienceBarArithmetic) {
    struct Case {
        int saved, gain, expected;
        bool reward;
        int shown;  // what the bar settles on
    };
    // A full bar stays saved until its reward is handed out at the end of the session.
    const Case cases[] = {{190, 15, 205, true, 5},
                          {199, 1, 200, true, 0},
                          {0, 450, 450, true, 50},
                          {10, 20, 30, false, 30},
                          {2147483600, 100, 2147483647, true, 47}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.saved) + " + " + std::to_string(c.gain));
        StartShort(0, [&](GameData& save) { save.PlayerData.Experience = c.saved; });
        auto& experience = Find<ExperienceHandler>("Handlers");
        experience.AddExp(c.gain);
        EXPECT_EQ(DataManager::GameData().PlayerData.Experience, c.expected);
        EXPECT_EQ(experience.HasReward(), c.reward);
        // The bar counts a unit at a time, at most one a frame.
        Wait(c.gain / 60.0 + 1);
        EXPECT_FLOAT_EQ(Find<platform::Slider>("ExperienceSlider").value, float(c.shown));
        TearDown();
    }
}

TEST_F(SessionTest, FullBarOfAKilledSessionIsRewardedAtTheEndOfTheNext) {
    StartShort(0, [](GameData& save) { save.PlayerData.Experience = 195; });
    Find<ExperienceHandler>("Handlers").AddExp(10);
    // What a kill leaves on disk once the writer's thread is done: the full bar, not a bar already spent on a
    // reward never given.
    DataManager::FinishWrites();
    const auto text = platform::Storage(dataDir).Read("GameData.json");
    ASSERT_TRUE(text);
    const auto parsed = ParseGameData(text.Value());
    ASSERT_TRUE(parsed);
    const GameData onDisk = parsed.Value();
    ASSERT_EQ(onDisk.PlayerData.Experience, 205);
    TearDown();
    StartShort(0, [&](GameData& save) { save = onDisk; });
    EXPECT_TRUE(Find<ExperienceHandler>("Handlers").HasReward());
    WinLevel();  // the break adds 5
    EXPECT_TRUE(Shown("RewardScreen"));
    EXPECT_EQ(DataManager::GameData().ShopData.CurrentKnifeIndex, 29);
    EXPECT_EQ(DataManager::GameData().PlayerData.Experience, 10);
    EXPECT_TRUE(Press("RewardClose"));
    EXPECT_TRUE(Shown("WinScreen"));
}

TEST_F(SessionTest, OneExperienceRewardPerSessionHoweverFullTheBar) {
    StartShort(0, [](GameData& save) { save.PlayerData.Experience = 195; });
    auto& experience = Find<ExperienceHandler>("Handlers");
    experience.AddExp(400);  // two bars' worth
    WinLevel();
    EXPECT_TRUE(Shown("RewardScreen"));
    EXPECT_EQ(DataManager::GameData().ShopData.CurrentKnifeIndex, 29);
    EXPECT_TRUE(Press("RewardClose"));
    EXPECT_TRUE(Shown("WinScreen"));
    EXPECT_FALSE(experience.HasReward());
    const auto& owned = DataManager::GameData().ShopData.OpenedKnives;
    EXPECT_EQ(std::find(owned.begin(), owned.end(), 30), owned.end());
}

TEST_F(SessionTest, WithEveryRewardKnifeOwnedAFullBarDoesNotStallTheEnd) {
    StartShort(0, [](GameData& save) {
        for (int knife = 29; knife <= 44; ++knife) save.ShopData.OpenedKnives.push_back(knife);
        save.PlayerData.Experience = 199;
    });
    WinLevel();  // the break's 5 experience fills the bar
    EXPECT_FALSE(Shown("RewardScreen"));
    EXPECT_TRUE(Shown("WinScreen"));
}

TEST_F(SessionTest, EscapeClosesTheScreenOnTopBeforeItLeavesTheGame) {
    StartShort();
    EXPECT_TRUE(Press("SettingsButton"));
    ASSERT_TRUE(Shown("SettingsScreen"));
    host->Input().KeyDown(platform::Key::Escape);
    EXPECT_FALSE(Shown("SettingsScreen"));
    EXPECT_FALSE(host->QuitRequested());
    host->Input().KeyDown(platform::Key::Escape);
    EXPECT_TRUE(host->QuitRequested());
}

TEST_F(SessionTest, StartUpInterstitialHoldsTheMainSceneUntilClosedOrFailed) {
    for (const bool failsToShow : {false, true}) {
        SCOPED_TRACE(failsToShow ? "fails to show" : "closed");
        app::HostOptions options;
        options.dataDir = folder.Path() / (failsToShow ? "failing" : "closing");
        options.ads = "manual";
        host = std::make_unique<app::GameHost>(options);
        static const ContentLoadResult shipped = LoadContent(KNIFE_SOURCE_CONTENT_DIR);
        scenes::SetContent(std::make_shared<const ContentData>(shipped.Content));
        host->Engine().SetLogSink([](const std::string&) {});
        host->Start();
        Script("interstitial", "loaded");
        if (failsToShow) {
            // Loaded, then it cannot be shown: the loader goes on at once, not after a timeout.
            Script("interstitial", "failed-to-show");
            Wait(1);
            EXPECT_EQ(host->Engine().ActiveScene().Name(), "Main");
        } else {
            Wait(9);  // far past the 5.5 s the loader waits without an advertisement
            EXPECT_EQ(host->Engine().ActiveScene().Name(), "Loading");
            Script("interstitial", "closed");
            Frames(3);
            EXPECT_EQ(host->Engine().ActiveScene().Name(), "Main");
        }
        TearDown();
    }
}

}  // namespace
