/*
 * Plays the whole game through a grid of seven places and seven advertisement outcomes, 49 cases
 * in one parameterised test. Each case starts the host with tiny levels, plays up to the place,
 * scripts the network through PlayInterstitial or PlayRewarded, and checks what was paid. Nearly
 * all cases then leave the screen and wait for the main scene to come up exactly once. After that
 * a late notification may arrive and the checks are repeated. The fixture's activation counter and
 * log lines carry the evidence between these steps.
 */
#include "playfield/PlayfieldFixture.h"

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/ui/Text.h"
#include "playfield/Lottery.h"
#include "playfield/LotterySection.h"
#include "screens/UIScreen.h"
#include "session/LotteryHandler.h"

// Every outcome the advertising network can give, at every place the game shows an
// advertisement: the game always goes on, and nothing is paid twice or lost.
namespace {

// The first two places show an interstitial, the other five a rewarded advertisement behind a
// button.
enum class Place { StartUp, BetweenSessions, DoubleReward, SecondChance, GiftOpen, SkipTarget, LotteryContinue };
// The meaning shifts a little with the kind. An interstitial pays nothing, so EarnedThenClosed
// there means that the player closes it after its countdown. LateAfterReload leaves a rewarded
// advertisement unloaded until the scene has been replaced, whereas an interstitial is loaded and
// its closing comes only after the reload.
enum class Outcome {
    NeverLoads,
    FailsToLoad,
    FailsToShow,
    ClosedBeforeReward,
    EarnedThenClosed,
    NeverCloses,
    LateAfterReload,
};

struct Cell {
    Place place;
    Outcome outcome;
};

// Used for test names as well as messages, so the texts must stay unique and free of spaces and
// punctuation. With no default in the switch, compilers that check enum switches can warn about a
// place without a name.
const char* Name(Place place) {
    switch (place) {
        case Place::StartUp: return "StartUp";
        case Place::BetweenSessions: return "BetweenSessions";
        case Place::DoubleReward: return "DoubleReward";
        case Place::SecondChance: return "SecondChance";
        case Place::GiftOpen: return "GiftOpen";
        case Place::SkipTarget: return "SkipTarget";
        case Place::LotteryContinue: return "LotteryContinue";
    }
    return "";
}
const char* Name(Outcome outcome) {
    switch (outcome) {
        case Outcome::NeverLoads: return "NeverLoads";
        case Outcome::FailsToLoad: return "FailsToLoad";
        case Outcome::FailsToShow: return "FailsToShow";
        case Outcome::ClosedBeforeReward: return "ClosedBeforeReward";
        case Outcome::EarnedThenClosed: return "EarnedThenClosed";
        case Outcome::NeverCloses: return "NeverCloses";
        case Outcome::LateAfterReload: return "LateAfterReload";
    }
    return "";
}
void PrintTo(const Cell& cell, std::ostream* out) { *out << Name(cell.place) << "/" << Name(cell.outcome); }

// Tells whether a rewarded advertisement is ready when its button is pressed. LateAfterReload
// counts as not loaded here; PlayInterstitial makes its own exception for it.
bool Loads(Outcome outcome) {
    return outcome != Outcome::NeverLoads && outcome != Outcome::FailsToLoad && outcome != Outcome::LateAfterReload;
}
// NeverCloses pays too, because PlayRewarded scripts the reward before leaving the advertisement
// open.
bool Pays(Outcome outcome) { return outcome == Outcome::EarnedThenClosed || outcome == Outcome::NeverCloses; }

class AdFaultMatrixTest : public PlayfieldFixture, public ::testing::WithParamInterface<Cell> {
protected:
    // Set in the constructor so that it is in place before any host is made; the network then
    // waits for the answers given by Script.
    AdFaultMatrixTest() { ads = "manual"; }

    // The first number of each level is its coins. Winning the first level makes the second one
    // current, so a double reward is reckoned from 20, not 10.
    static void Levels(ContentData& content) {
        // One knife wins the first level.
        content.MarkLevels = {{10, 0, {Config("oakMark", 0, 1, 5)}}, {20, 0, {Config("oakMark", 0, 2, 5)}}};
    }
    // The target turns 90 degrees in 2 seconds. At an even pace the three frames between two taps
    // move it only about 2 degrees, so the second knife meets the first.
    static void SlowLevels(ContentData& content) {
        // Two knives a few frames apart lose the first level, before the slow turn carries the first away.
        content.MarkLevels = {{10, 0, {Config("oakMark", 0, 2, 5, {Step(90, 2)})}},
                              {20, 0, {Config("oakMark", 0, 2, 5)}}};
    }
    static void GiftLevels(ContentData& content) {
        // The first knife cuts the gift box on its way and wins the level.
        Levels(content);
        content.Bodies["oakMark"].GiftSlots = {{0}};
    }
    // Counts entries instead of asking whether the knife is there, so a knife granted twice shows
    // as 2.
    static int Owned(int knife) {
        const auto& owned = DataManager::GameData().ShopData.OpenedKnives;
        return int(std::count(owned.begin(), owned.end(), knife));
    }
    static void SkipLevels(ContentData& content) {
        // Three knives for a slowly turning target: the first opens the session, the skip can break it.
        content.MarkLevels = {{10, 0, {Config("oakMark", 0, 3, 5, {Step(90, 6)})}},
                              {20, 0, {Config("oakMark", 0, 2, 5)}}};
    }
    static void LotteryLevels(ContentData& content) {
        // Three knives cut three apples and win; the wheel turns a section every 0.3 s and gives 10 coins a knife.
        content.Bodies["oakMark"].AppleSlots = {{0}};
        content.Bodies["oakMark"].GiftSlots = {{180}};
        MarkLevelData level{
            10, 0, {Config("oakMark", 0, 1, 5), Config("oakMark", 0, 1, 5), Config("oakMark", 0, 1, 5)}};
        // One entry for each of the three targets of the level.
        level.AppleIndexes = std::vector<int>{0, 1, 2};
        content.MarkLevels = {level, {20, 0, {Config("oakMark", 0, 2, 5)}}};
        // Eight identical sections make the winnings independent of where a knife lands: three
        // knives always bring 30 coins.
        content.Lottery.Sections.assign(8, {RewardName::TenCoins, {200, 200, 200}});
        // Eight sections of 45 degrees make a full turn, so one step moves the wheel on by exactly
        // one section.
        content.Lottery.SpinSteps = {Step(45, 0.3f)};
    }
    // A fatal assertion leaves only the function it stands in: a refused script fails the case,
    // but the test body goes on running.
    void Script(const char* kind, const char* outcome) {
        ASSERT_TRUE(platform::SimulatedAdNetwork::Installed()->Script(kind, outcome));
    }
    bool Shown(const char* screen) { return Find<UIScreen>(screen).IsShown(); }
    // The overlay belongs to the persistent scene, so a search of the active scene would not find
    // it.
    bool AdOnScreen() { return host->Engine().PersistentScene().Find("AdOverlay") != nullptr; }
    // Where the game is started first, the counter skips the opening activation and 1 means one
    // reload. At start-up it is installed before the host starts, so there 1 means the first load.
    void CountActivations() {
        host->Engine().SetSceneListener([this](const std::string& name, const char* state) {
            if (name == "Main" && std::string(state) == "activated") ++activations;
        });
    }
    // Runs frames until the main scene has been activated `count` times, for at most `seconds`.
    bool WaitForActivations(int count, double seconds) {
        // Ends as soon as the count is reached; 45 seconds allow at most 2700 frames. The two
        // extra frames let an immediate second activation show, and the exact comparison then
        // returns false.
        for (int frame = 0; frame < int(seconds * 60) && activations < count; ++frame) Frames(1);
        Frames(2);
        return activations == count;
    }
    // Loads and, once the game shows it, plays out the interstitial as the cell says.
    void PlayInterstitial(Outcome outcome) {
        if (outcome == Outcome::FailsToLoad) Script("interstitial", "failed-to-load");
        // LateAfterReload is let through: the interstitial must load and show, and only its
        // closing is held back until after the reload.
        if (!Loads(outcome) && outcome != Outcome::LateAfterReload) return;
        Script("interstitial", "loaded");
        if (outcome == Outcome::FailsToShow) Script("interstitial", "failed-to-show");
        if (outcome == Outcome::ClosedBeforeReward) Script("interstitial", "closed");
        // Only noted here, because between sessions the advertisement is not up until WinContinue
        // is pressed. The test body presses the close button later.
        if (outcome == Outcome::EarnedThenClosed) pressCloseAfterCountdown = true;
    }
    // The rewarded advertisement behind an advertisement button, pressed as a player would.
    void PlayRewarded(const char* button, Outcome outcome) {
        if (outcome == Outcome::FailsToLoad) Script("rewarded", "failed-to-load");
        if (Loads(outcome)) Script("rewarded", "loaded");
        // Gives the network's answer time to reach the game before the button is tried.
        Frames(2);
        if (!Loads(outcome)) {
            Press(button);  // with nothing loaded it shows nothing, whether it takes the press or not
            Frames(3);
            EXPECT_FALSE(AdOnScreen());
            return;
        }
        // Has to be scripted before the press, since it is the show caused by the press that must
        // fail.
        if (outcome == Outcome::FailsToShow) Script("rewarded", "failed-to-show");
        ASSERT_TRUE(Press(button));
        EXPECT_FALSE(Press(button)) << "a second press while it runs shows nothing more";
        if (outcome == Outcome::ClosedBeforeReward) Script("rewarded", "closed");
        // The reward comes before the closing. For NeverCloses it is the last thing the network
        // says.
        if (Pays(outcome)) Script("rewarded", "earned");
        if (outcome == Outcome::EarnedThenClosed) Script("rewarded", "closed");
        Frames(3);
        if (outcome == Outcome::NeverCloses) {
            Wait(10);  // the network never closes it: the player does
            // Nothing but the player's own press may take the overlay away, even after ten
            // seconds.
            EXPECT_TRUE(AdOnScreen());
            EXPECT_TRUE(Press("AdClose"));
        }
        Frames(3);
        EXPECT_FALSE(AdOnScreen());
    }
    // Needs levels whose first target is beaten by one knife, as in Levels.
    void WinFirstLevel() {
        Tap();
        Wait(1.5);
        ASSERT_TRUE(Shown("WinScreen"));
    }
    // Needs a target that still wants two knives, as in SlowLevels. The short gap is what makes
    // the second throw fail; a longer one would let the target turn out of the way.
    void LoseFirstLevel() {
        Tap();
        Frames(3);
        Tap();
        Wait(1.5);
        ASSERT_TRUE(Shown("LoseScreen"));
    }
    // Both buttons come up late: the decline after its delay, the restart on the cup panel that
    // follows it. The waits cover that.
    void LeaveLoseScreen() {
        Wait(1.2);
        ASSERT_TRUE(Press("LoseNoThanks"));
        Wait(2);
        ASSERT_TRUE(Press("LoseRestart"));
    }
    // A notification for an advertisement of the scene that is gone.
    void LateNotification(const char* kind, const char* outcome) {
        Script(kind, outcome);
        Frames(5);
    }
    // Only lines that begin with the prefix count; the same text further along a line is ignored.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const std::string& line : logs)
            if (line.rfind("error: ", 0) == 0) errors.push_back(line);
        return errors;
    }

    int activations = 0;
    bool pressCloseAfterCountdown = false;
};

TEST_P(AdFaultMatrixTest, TheGameGoesOnAndPaysExactlyWhatWasEarned) {
    const Cell cell = GetParam();
    switch (cell.place) {
        case Place::StartUp: {
            // The host is put together by hand here, because the content, the log sink and the
            // listener must be in place before it starts: the activation to count is the very
            // first one.
            dataDir = folder.Path() / "boot";
            app::HostOptions options;
            options.dataDir = dataDir;
            options.ads = ads;
            host = std::make_unique<app::GameHost>(options);
            ContentLoadResult content = LoadContent(KNIFE_SOURCE_CONTENT_DIR);
            Levels(content.Content);
            scenes::SetContent(std::make_shared<const ContentData>(std::move(content.Content)));
            host->Engine().SetLogSink([this](const std::string& line) { logs.push_back(line); });
            CountActivations();
            host->Start();
            PlayInterstitial(cell.outcome);
            if (pressCloseAfterCountdown) {
                // Long enough for the countdown to pass, after which the close button takes a
                // press.
                Wait(4);
                EXPECT_TRUE(Press("AdClose"));
            }
            // Without an advertisement the loader waits 5.5 s; one that never closes, 30 s more.
            EXPECT_TRUE(WaitForActivations(1, 45));
            EXPECT_EQ(host->Engine().ActiveScene().Name(), "Main");
            // The main scene is already up, so this closing has nobody waiting for it; a second
            // activation or a logged error would fail the checks below.
            if (cell.outcome == Outcome::LateAfterReload) LateNotification("interstitial", "closed");
            Wait(1);
            EXPECT_EQ(activations, 1);
            EXPECT_TRUE(Shown("StartScreen"));
            break;
        }
        case Place::BetweenSessions: {
            Start(Levels);
            CountActivations();
            WinFirstLevel();
            // Comes before the continue button is pressed, so that the interstitial is ready when
            // leaving the win screen asks for one.
            PlayInterstitial(cell.outcome);
            Frames(2);
            ASSERT_TRUE(Press("WinContinue"));
            if (pressCloseAfterCountdown) {
                Wait(4);
                EXPECT_TRUE(Press("AdClose"));
            }
            EXPECT_TRUE(WaitForActivations(1, 40));
            if (cell.outcome == Outcome::LateAfterReload) LateNotification("interstitial", "closed");
            Wait(1);
            EXPECT_EQ(activations, 1) << "one reload, however the advertisement ended";
            EXPECT_TRUE(Shown("StartScreen"));
            // The won level is counted once: the index went from 0 to 1 and the reload did not
            // move it again.
            EXPECT_EQ(DataManager::GameData().ProgressData.CurrentMarkLevel, 1);
            break;
        }
        case Place::DoubleReward: {
            Start(Levels);
            CountActivations();
            WinFirstLevel();
            // The multiplier is rolled at random, so it is read from the caption: Watch X5 leads
            // to 80 coins, Watch X2 to 20.
            const std::string caption = Find<platform::Text>("DoubleRewardText").text;
            const int coefficient = caption == "Watch X5" ? 4 : 1;
            PlayRewarded("DoubleRewardButton", cell.outcome);
            ASSERT_TRUE(Shown("WinScreen"));
            // The coins of the level now current (20), times the roll, only for a reward earned.
            EXPECT_EQ(DataManager::GameData().PlayerData.Money, Pays(cell.outcome) ? 20 * coefficient : 0);
            ASSERT_TRUE(Press("WinContinue"));
            EXPECT_TRUE(WaitForActivations(1, 5));
            if (cell.outcome == Outcome::LateAfterReload) LateNotification("rewarded", "loaded");
            Wait(1);
            EXPECT_EQ(activations, 1);
            // Checked again after the reload, so that a payment made late or repeated by leaving
            // would show.
            EXPECT_EQ(DataManager::GameData().PlayerData.Money, Pays(cell.outcome) ? 20 * coefficient : 0);
            break;
        }
        case Place::SecondChance: {
            Start(SlowLevels);
            CountActivations();
            LoseFirstLevel();
            PlayRewarded("SecondLifeButton", cell.outcome);
            if (Pays(cell.outcome)) {
                EXPECT_FALSE(Shown("LoseScreen"));
                EXPECT_EQ(Knives().LifeNumber(), 1) << "one second life for one reward";
                EXPECT_TRUE(Knives().CanThrowKnife());
                // The second life hands back exactly one knife, which is all the target still
                // needs.
                EXPECT_EQ(Knives().KnifeAmount(), 1);
                Wait(1);
                Tap();  // the knife the second life gave finishes the target
                Wait(1.5);
                EXPECT_TRUE(Shown("WinScreen"));
                EXPECT_EQ(DataManager::GameData().ProgressData.CurrentMarkLevel, 1);
                // Paid cases end here on the win screen. They have no reload to wait for, which
                // the rest of this branch does.
                break;
            }
            ASSERT_TRUE(Shown("LoseScreen"));
            EXPECT_EQ(Knives().LifeNumber(), 0);
            LeaveLoseScreen();
            EXPECT_TRUE(WaitForActivations(1, 40));
            if (cell.outcome == Outcome::LateAfterReload) LateNotification("rewarded", "loaded");
            Wait(1);
            EXPECT_EQ(activations, 1);
            EXPECT_TRUE(Shown("StartScreen"));
            // A lost level does not move the progress, so the same level comes again.
            EXPECT_EQ(DataManager::GameData().ProgressData.CurrentMarkLevel, 0);
            break;
        }
        case Place::GiftOpen: {
            Start(GiftLevels);
            CountActivations();
            Tap();
            Wait(1.5);
            // The gift screen comes before the win screen, so the case has to pass through it
            // whichever way the advertisement ends.
            ASSERT_TRUE(Shown("GiftScreen"));
            PlayRewarded("GiftOpen", cell.outcome);
            if (Pays(cell.outcome)) {
                EXPECT_FALSE(Shown("GiftScreen"));
                ASSERT_TRUE(Shown("RewardScreen"));
                ASSERT_TRUE(Press("RewardClose"));
            } else {
                ASSERT_TRUE(Shown("GiftScreen")) << "continue stays the way out";
                Wait(1);
                ASSERT_TRUE(Press("GiftContinue"));
            }
            ASSERT_TRUE(Shown("WinScreen"));
            // The gift holds knife 29. It may be owned only after a paid advertisement, and
            // already by the time the win screen is up.
            EXPECT_EQ(Owned(29), Pays(cell.outcome) ? 1 : 0);
            ASSERT_TRUE(Press("WinContinue"));
            EXPECT_TRUE(WaitForActivations(1, 5));
            // A reward reported for the scene that is gone must not open the gift afterwards; the
            // ownership check below would see it.
            if (cell.outcome == Outcome::LateAfterReload) LateNotification("rewarded", "earned");
            Wait(1);
            EXPECT_EQ(activations, 1);
            EXPECT_EQ(Owned(29), Pays(cell.outcome) ? 1 : 0) << "one knife for one reward, none without";
            // A second payment could also bring a different knife, so the next number is checked
            // as well.
            EXPECT_EQ(Owned(30), 0);
            break;
        }
        case Place::SkipTarget: {
            Start(SkipLevels);
            CountActivations();
            Tap();
            Wait(2.1);  // the booster panel is up, with no skip stored: the skip is an advertisement
            ASSERT_EQ(DataManager::GameData().PlayerData.LevelPass, 0);
            PlayRewarded("SkipTargetButton", cell.outcome);
            // The reward is spent at once on the current target, so the stored count stays at zero
            // even where the advertisement paid.
            EXPECT_EQ(DataManager::GameData().PlayerData.LevelPass, 0) << "a watched skip is not stored";
            if (Pays(cell.outcome)) {
                // The skip broke the only target: the level is won.
                Wait(1.5);
                ASSERT_TRUE(Shown("WinScreen"));
                EXPECT_EQ(DataManager::GameData().ProgressData.CurrentMarkLevel, 1);
                EXPECT_EQ(Count("TargetBreak"), 1);
                ASSERT_TRUE(Press("WinContinue"));
            } else {
                // Nothing skipped: play goes on at the same target, to a lost level.
                EXPECT_EQ(Targets().Targets().size(), 1u);
                EXPECT_EQ(Count("TargetBreak"), 0);
                ASSERT_TRUE(Knives().CanThrowKnife());
                // One knife is already in the target. The second and third follow three frames
                // apart, during which a turn of 90 degrees in 6 seconds covers less than one
                // degree at an even pace, so they collide and the level is lost.
                Tap();
                Frames(3);
                Tap();
                Wait(1.5);
                ASSERT_TRUE(Shown("LoseScreen"));
                LeaveLoseScreen();
            }
            EXPECT_TRUE(WaitForActivations(1, 40));
            if (cell.outcome == Outcome::LateAfterReload) LateNotification("rewarded", "loaded");
            Wait(1);
            EXPECT_EQ(activations, 1);
            EXPECT_TRUE(Shown("StartScreen"));
            break;
        }
        case Place::LotteryContinue: {
            Start(LotteryLevels);
            CountActivations();
            // One knife breaks each of the three targets, with time after each for the next to
            // arrive. The three apples cut on the way are what leads to the lottery after the win.
            for (int knife = 0; knife < 3; ++knife) {
                Tap();
                Wait(1.5);
            }
            ASSERT_TRUE(Press("WinContinue"));
            Frames(2);
            // These three go into the wheel. A pause of 0.6 seconds lets it turn two sections, so
            // the knives do not land on one another.
            for (int knife = 0; knife < 3; ++knife) {
                Tap();
                Wait(0.6);
            }
            ASSERT_TRUE(Shown("LotteryScreen"));
            LotteryHandler& lottery = Find<LotteryHandler>("Session");
            PlayRewarded("LotteryContinue", cell.outcome);
            if (Pays(cell.outcome)) {
                EXPECT_FALSE(Shown("LotteryScreen"));
                // The limit grows by three for one continue, so 9 would mean that a reward had
                // been counted twice.
                EXPECT_EQ(lottery.MaxRewardCount(), 6) << "one continue for one reward";
                EXPECT_EQ(Knives().KnifeAmount(), 3);
                // The wheel takes three more.
                for (int knife = 0; knife < 3; ++knife) lottery.CurrentLottery()->Sections()[0]->TakeReward();
                // The rewards were taken directly, without throwing, and section 0 serves for any
                // since they are all alike. The third one reaches the limit of six and brings the
                // lottery screen back.
                Frames(2);
            } else {
                EXPECT_EQ(lottery.MaxRewardCount(), 3);
            }
            ASSERT_TRUE(Shown("LotteryScreen")) << "collect stays the way out";
            ASSERT_TRUE(Press("LotteryCollect"));
            // Ten coins a knife: six rewards after a continue, three without.
            const int coins = Pays(cell.outcome) ? 60 : 30;
            EXPECT_EQ(DataManager::GameData().PlayerData.Money, coins);
            EXPECT_TRUE(WaitForActivations(1, 5));
            if (cell.outcome == Outcome::LateAfterReload) LateNotification("rewarded", "earned");
            Wait(1);
            EXPECT_EQ(activations, 1);
            EXPECT_EQ(DataManager::GameData().PlayerData.Money, coins);
            EXPECT_TRUE(Shown("StartScreen"));
            break;
        }
    }
    // The message is evaluated only when the check fails, so front is never asked of an empty
    // list.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The grid is written out by hand, so a new place or outcome has to be added here as well as to
// its enum and to Name, or it is never run. Seven by seven gives 49 cells.
std::vector<Cell> AllCells() {
    std::vector<Cell> cells;
    for (Place place : {Place::StartUp, Place::BetweenSessions, Place::DoubleReward, Place::SecondChance,
                        Place::GiftOpen, Place::SkipTarget, Place::LotteryContinue})
        for (Outcome outcome :
             {Outcome::NeverLoads, Outcome::FailsToLoad, Outcome::FailsToShow, Outcome::ClosedBeforeReward,
              Outcome::EarnedThenClosed, Outcome::NeverCloses, Outcome::LateAfterReload})
            cells.push_back({place, outcome});
    return cells;
}

INSTANTIATE_TEST_SUITE_P(EveryPlaceAndOutcome, AdFaultMatrixTest, ::testing::ValuesIn(AllCells()),
                         [](const auto& paramInfo) {
                             // Gives names such as StartUp_NeverLoads. googletest allows only
                             // letters, digits and underscores in them, so the slash used by
                             // PrintTo cannot serve here. The first part is made a string because
                             // two character pointers cannot be added.
                             return std::string(Name(paramInfo.param.place)) + "_" + Name(paramInfo.param.outcome);
                         });

}  // namespace
