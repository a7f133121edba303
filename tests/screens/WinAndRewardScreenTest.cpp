/*
 * Covers what the win screen shows and pays, the double reward behind an advertisement, and the
 * knife preview of the reward screen. The win tests set the progress before Build, call Win, press
 * the advertisement button, script the network's answers and leave with WinContinue. The flag sent
 * on leaving is true only after a paid advertisement. The preview tests call ShowReward and look
 * at the copy placed under RewardPreview. Scripted answers and removals are given frames to take
 * effect before they are checked.
 */
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "platform/MeshRenderer.h"
#include "platform/render/MeshBuilder.h"

using Strings = std::vector<std::string>;

namespace {

// A mode with the index saved for it, and the caption expected after the win.
struct WinRewardCase {
    const char* name;
    int gamemod;
    int savedIndex;
    // The coins shown once the won level has advanced the index.
    const char* shown;
};
void PrintTo(const WinRewardCase& c, std::ostream* out) { *out << c.name; }

class WinRewardTextTest : public ScreensTest, public ::testing::WithParamInterface<WinRewardCase> {};

TEST_P(WinRewardTextTest, TheWinScreenShowsTheCoinsOfTheLevelCurrentAfterTheAdvance) {
    const WinRewardCase& c = GetParam();
    DataManager::GameData().ProgressData.CurrentGamemod = c.gamemod;
    // The saved index goes to the list the mode plays, and the other lists stay at 0 so that
    // reading the wrong one shows. Modes above 2 use the Mark list: mode 7 with index 1 sets
    // CurrentMarkLevel to 1.
    DataManager::GameData().ProgressData.CurrentMarkLevel = c.gamemod == 0 || c.gamemod > 2 ? c.savedIndex : 0;
    DataManager::GameData().ProgressData.CurrentCubeLevel = c.gamemod == 1 ? c.savedIndex : 0;
    DataManager::GameData().ProgressData.CurrentFlatLevel = c.gamemod == 2 ? c.savedIndex : 0;
    Build();
    // As the session does when a level is won: advance, then the win screen.
    if (c.gamemod == 1)
        LevelManager::NextCubeLevel();
    else if (c.gamemod == 2)
        LevelManager::NextFlatLevel();
    else if (c.gamemod == 0)
        LevelManager::NextMarkLevel();
    // From here the index is already the advanced one: a Mark index of 0 has become 1, whose coins
    // are 20.
    WinScreen& win = *screens.winScreen;
    win.Win();

    EXPECT_TRUE(win.IsShown());
    EXPECT_EQ(Object("WinRewardText").GetComponent<platform::Text>()->text, c.shown);
    EXPECT_TRUE(Object("WinCup").ActiveSelf());
    // The screen is traced as shown before its sound plays, and the win causes no other record of
    // these two kinds.
    EXPECT_EQ(Records({"screen", "sound"}), (Strings{"screen:WinScreen=1", "sound:Win"}));
}

// The first levels show the coins of the one after them. At the end of a list there is no next
// level, so the last one's own coins appear: 30 for Mark, 70 for Flat.
INSTANTIATE_TEST_SUITE_P(Levels, WinRewardTextTest,
                         ::testing::Values(WinRewardCase{"MarkFirstShowsSecond", 0, 0, "20"},
                                           WinRewardCase{"MarkLastShowsItsOwn", 0, 2, "30"},
                                           WinRewardCase{"CubeFirstShowsSecond", 1, 0, "50"},
                                           WinRewardCase{"FlatLastShowsItsOwn", 2, 1, "70"},
                                           // A hand-edited mode outside the three: no advance, the Mark level's coins.
                                           WinRewardCase{"UnknownModeReadsMark", 7, 1, "20"}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The coefficient is one less than the number in the caption. At 20 coins, Watch X5 pays 20 * 4 =
// 80 and Watch X2 pays 20 * 1 = 20.
struct RollCase {
    const char* name;
    int roll;
    const char* caption;
    int coefficient;
};
void PrintTo(const RollCase& c, std::ostream* out) { *out << c.name; }

class DoubleRewardRollTest : public ScreensTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(DoubleRewardRollTest, AWatchedAdvertisementPaysTheLevelCoinsTimesTheRolledMultiplierOnce) {
    const RollCase& c = GetParam();
    DataManager::GameData().ProgressData.CurrentMarkLevel = 1;  // 20 coins
    Build();
    LoadRewarded();
    // Replaces the random roll with the one of the case. It has to follow Build, because enabling
    // the button draws a new roll.
    screens.doubleReward->ApplyRoll(c.roll);
    EXPECT_EQ(Object("DoubleRewardText").GetComponent<platform::Text>()->text, c.caption);
    bool heard = false;
    std::vector<bool> left;
    const platform::Subscription leaving =
        screens.winScreen->IsScreenDisabled.Subscribe([&](bool isAdShowed) { left.push_back(isAdShowed); });
    const platform::Subscription watched = screens.doubleReward->IsWatchedReward.Subscribe([&] {
        heard = true;
        EXPECT_EQ(player->Money(), 20 * c.coefficient);  // paid before it is told
    });
    // Neither building nor loading may pay anything, or the sums below would not be the reward
    // alone.
    ASSERT_EQ(player->Money(), 0);
    screens.winScreen->Win();

    ASSERT_TRUE(Press("DoubleRewardButton"));
    // The button goes dead with the press itself, before the network has answered, so a second
    // press cannot ask again.
    EXPECT_FALSE(Interactable("DoubleRewardButton"));
    network->Script("rewarded", "earned");
    setup.Frames(2);
    EXPECT_TRUE(heard);
    EXPECT_EQ(player->Money(), 20 * c.coefficient);
    // The advertisement closes and the next one loads: nothing more is paid, and the button stays used.
    network->Script("rewarded", "closed");
    network->Script("rewarded", "loaded");
    setup.Frames(3);
    EXPECT_FALSE(Press("DoubleRewardButton"));
    EXPECT_EQ(player->Money(), 20 * c.coefficient);
    // One show event for the whole run, although another advertisement has loaded since.
    EXPECT_EQ(CountRecords("analytics:ev_rew_show"), 1);

    ASSERT_TRUE(Press("WinContinue"));
    // One notification, carrying true because the advertisement paid.
    EXPECT_EQ(left, std::vector<bool>{true});
    EXPECT_FALSE(screens.winScreen->IsShown());
    EXPECT_FALSE(Object("WinCup").ActiveSelf());
}

// The rolls sit on both sides of the limit and at both ends of the range: 0 and 19 give X5, 20 and
// 99 give X2, so 20 rolls out of 100 give the larger one.
INSTANTIATE_TEST_SUITE_P(Rolls, DoubleRewardRollTest,
                         ::testing::Values(RollCase{"Nineteen", 19, "Watch X5", 4},
                                           RollCase{"Twenty", 20, "Watch X2", 1}, RollCase{"Zero", 0, "Watch X5", 4},
                                           RollCase{"NinetyNine", 99, "Watch X2", 1}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(ScreensTest, TheMultiplierIsDrawnFromTheGamesGeneratorWhenTheButtonIsEnabled) {
    Build();
    DoubleReward& button = *screens.doubleReward;
    std::set<int> coefficients;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        // A fixed seed for each round makes the draws the same on each run of the test.
        setup.engine.GetRandom().Seed(seed);
        // Switching the object off and on enables the button again, which is what draws the roll.
        button.Owner().SetActive(false);
        button.Owner().SetActive(true);
        const int roll = button.ChanceGiveX5();
        ASSERT_GE(roll, 0);
        ASSERT_LT(roll, 100);
        EXPECT_EQ(button.Coefficient(), roll < 20 ? 4 : 1) << roll;
        EXPECT_EQ(Object("DoubleRewardText").GetComponent<platform::Text>()->text, roll < 20 ? "Watch X5" : "Watch X2");
        coefficients.insert(button.Coefficient());
    }
    // Both results must turn up. With one draw in five giving X5, forty independent draws would
    // miss it with a chance of 0.8 to the 40th, about 0.0001.
    EXPECT_EQ(coefficients, (std::set<int>{1, 4}));
}

// Endings that pay nothing. The first two are arranged before the press, the early close after it.
enum class AdOutcome { NothingLoaded, FailedToShow, ClosedEarly };

struct UnwatchedCase {
    const char* name;
    AdOutcome outcome;
    Strings analytics;  // sent after the press
};
void PrintTo(const UnwatchedCase& c, std::ostream* out) { *out << c.name; }

class UnwatchedDoubleRewardTest : public ScreensTest, public ::testing::WithParamInterface<UnwatchedCase> {};

TEST_P(UnwatchedDoubleRewardTest, WithoutAPaidAdvertisementNothingIsPaidAndLeavingSaysSo) {
    const UnwatchedCase& c = GetParam();
    Build();
    if (c.outcome != AdOutcome::NothingLoaded) LoadRewarded();
    if (c.outcome == AdOutcome::FailedToShow) network->Script("rewarded", "failed-to-show");
    std::vector<bool> left;
    const platform::Subscription leaving =
        screens.winScreen->IsScreenDisabled.Subscribe([&](bool isAdShowed) { left.push_back(isAdShowed); });
    screens.winScreen->Win();
    // Press would wait for the screen to settle as well, but the waiting has to be over before the
    // records are counted, so that only those of the attempt come after the mark.
    WaitForSettle(*screens.winScreen);
    const std::size_t before = Records({"analytics"}).size();

    // The result is left unchecked here; the AdButtonPress sound expected at the end shows that
    // the press is taken in each case, even with nothing loaded.
    Press("DoubleRewardButton");
    EXPECT_FALSE(Interactable("DoubleRewardButton"));
    if (c.outcome == AdOutcome::ClosedEarly) network->Script("rewarded", "closed");
    setup.Frames(3);
    const Strings analytics = Records({"analytics"});
    EXPECT_EQ(Strings(analytics.begin() + std::ptrdiff_t(before), analytics.end()), c.analytics);
    EXPECT_EQ(player->Money(), 0);
    EXPECT_FALSE(Interactable("DoubleRewardButton"));

    ASSERT_TRUE(Press("WinContinue"));
    // The same notification as after a paid advertisement, but carrying false.
    EXPECT_EQ(left, std::vector<bool>{false});
    EXPECT_EQ(Records({"sound"}), (Strings{"sound:Win", "sound:AdButtonPress", "sound:ButtonClick"}));
}

// With nothing loaded no event is sent. A failed show sends the start and then the failure, while
// an early close sends only the start.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, UnwatchedDoubleRewardTest,
    ::testing::Values(UnwatchedCase{"NothingLoaded", AdOutcome::NothingLoaded, {}},
                      UnwatchedCase{
                          "FailedToShow", AdOutcome::FailedToShow, {"analytics:ad_rew_start", "analytics:ev_rew_fail"}},
                      UnwatchedCase{"ClosedEarly", AdOutcome::ClosedEarly, {"analytics:ad_rew_start"}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(ScreensTest, TheRewardScreenShowsOnePreviewAndClosingRemovesIt) {
    Build();
    RewardScreen& screen = *screens.rewardScreen;
    // The preview copies are made children of this object, so its child count tells how many are
    // alive.
    platform::GameObject& place = Object("RewardPreview");
    int closed = 0;
    const platform::Subscription closing = screen.IsScreenDisabled.Subscribe([&] { ++closed; });
    const auto fired = [&] { return screen.Owner().GetComponent<platform::Animator>()->fired; };

    screen.ShowReward(1);
    EXPECT_TRUE(screen.IsShown());
    ASSERT_EQ(place.ChildCount(), 1u);
    platform::GameObject* first = screen.Reward().Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Parent(), &place);
    EXPECT_EQ(first->Name(), "KnifePreview1");
    EXPECT_EQ(fired(), Strings{"ShowReward"});
    EXPECT_EQ(Records({"sound"}), Strings{"sound:ScreenOpen"});

    // Shown again before it was closed: the earlier preview goes, the new one stays.
    screen.ShowReward(2);
    // Held as a Ref rather than a bare pointer, so that it can be asked after the closing whether
    // the object still exists.
    const platform::Ref<platform::GameObject> second = screen.Reward();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Name(), "KnifePreview2");
    // The earlier preview is gone by the next frame, so the count is taken only after one has run.
    setup.Frames(1);
    ASSERT_EQ(place.ChildCount(), 1u);
    EXPECT_EQ(place.Child(0), second.Get());

    ASSERT_TRUE(Press("RewardClose"));
    EXPECT_FALSE(screen.IsShown());
    EXPECT_EQ(closed, 1);
    // The closing removes the preview the same way, with a frame before the place is empty.
    setup.Frames(1);
    EXPECT_EQ(place.ChildCount(), 0u);
    EXPECT_FALSE(second);
    // The templates themselves are untouched.
    EXPECT_EQ(KnifeStorage::KnifePreviews().size(), 3u);
    for (const auto& preview : KnifeStorage::KnifePreviews()) EXPECT_TRUE(preview);
}

// A long sword and a stubby cleaver fill the same frame: each copy is scaled to the screen's length along its
// longest side and turns about its own middle, wherever its model's origin lies.
TEST_F(ScreensTest, EveryRewardKnifeFillsTheSameLengthAboutItsMiddle) {
    Build();
    RewardScreen& screen = *screens.rewardScreen;
    ASSERT_GT(screen._previewLength, 0.0f);
    // In both shapes z is the longest side, and the checks below rely on that: 3.0 for the sword,
    // 0.9 for the cleaver.
    const platform::Vec3 sizes[2] = {{0.2f, 0.05f, 3.0f}, {0.6f, 0.08f, 0.9f}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The box is made around the origin and then moved along z by half its length less 0.2.
        // The sword goes from -1.5..1.5 to -0.2..2.8 with its middle at 1.3, the cleaver to
        // -0.2..0.7 with its middle at 0.25.
        platform::MeshData mesh = platform::MeshBuilder::Box(sizes[i]);
        // The handle end at the origin, as the game's knives have it.
        for (platform::Vec3& position : mesh.positions) position.z += sizes[i].z * 0.5f - 0.2f;
        // The mesh goes on the stored template before ShowReward, so that the copy made from it
        // carries the mesh.
        KnifeStorage::KnifePreviews()[std::size_t(i)]->AddComponent<platform::MeshRenderer>()->mesh =
            std::make_shared<platform::MeshData>(mesh);
        screen.ShowReward(i);
        platform::GameObject* copy = screen.Reward().Get();
        ASSERT_NE(copy, nullptr);
        const float scale = copy->LocalScale().x;
        // The scale differs with the knife: the preview length divided by 3.0 for the sword and by
        // 0.9 for the cleaver.
        EXPECT_NEAR(sizes[i].z * scale, screen._previewLength, 1e-4f) << "the longest side fills the length";
        const platform::Vec3 middle = (mesh.BoundsMin() + mesh.BoundsMax()) * 0.5f;
        // The copy has to be moved back by its scaled middle, so position and scaled middle cancel
        // out. For the sword that is a shift of -1.3 times the scale along z.
        EXPECT_LT(glm::length(copy->LocalPosition() + middle * scale), 1e-4f) << "its middle on the place";
    }
}

TEST_F(ScreensTest, ARewardIndexOutsideThePreviewsIsLoggedAndTheScreenCanStillBeClosed) {
    Build();
    RewardScreen& screen = *screens.rewardScreen;
    int closed = 0;
    const platform::Subscription closing = screen.IsScreenDisabled.Subscribe([&] { ++closed; });
    // The nearest indexes outside the valid 0 to 2, one on each side.
    for (int index : {-1, 3}) {
        // Cleared for each index, so that each must log exactly one line of its own, naming the
        // index.
        setup.logs.clear();
        screen.ShowReward(index);
        // The screen comes up even with nothing to preview, and its close button still works, so
        // the player is not held there.
        EXPECT_TRUE(screen.IsShown());
        EXPECT_FALSE(screen.Reward());
        EXPECT_EQ(Object("RewardPreview").ChildCount(), 0u);
        ASSERT_EQ(setup.logs.size(), 1u);
        EXPECT_NE(setup.logs[0].find(std::to_string(index)), std::string::npos) << setup.logs[0];
        ASSERT_TRUE(Press("RewardClose"));
    }
    // One notification for each of the two closings.
    EXPECT_EQ(closed, 2);
}

}  // namespace
