#include "playfield/PlayfieldFixture.h"

#include <stdexcept>

#include "content/LotteryModels.h"
#include "game/AsyncLoader.h"
#include "platform/Engine.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/ui/Text.h"
#include "playfield/HitScoreDisplayer.h"
#include "playfield/Knife.h"
#include "playfield/Lottery.h"
#include "playfield/LotterySection.h"
#include "screens/UIScreen.h"
#include "session/AppleHandler.h"
#include "session/LotteryHandler.h"
#include "session/LotteryRewarder.h"
#include "session/LotteryScreen.h"
#include "session/RewardHandler.h"

namespace {

using R = RewardName;

// A won level of three one-hit targets with an apple in the knife's way on each, then the lottery wheel.
class LotteryTest : public PlayfieldFixture {
protected:
    // The wheel turns a section every 0.3 s; a knife every 0.6 s lands two sections on from the one before.
    static constexpr double ThrowGap = 0.6;

    void StartLottery(std::vector<R> sections, bool turning = true, const std::function<void(GameData&)>& save = {}) {
        Start(
            [&](ContentData& content) {
                content.Bodies["oakMark"].AppleSlots = {{0}};
                content.Bodies["oakMark"].GiftSlots = {{180}};
                MarkLevelData level{10, 0, {}};
                for (int i = 0; i < 3; ++i) level.Marks.push_back(Config("oakMark", 0, 1, 5));
                level.AppleIndexes = std::vector<int>{0, 1, 2};
                content.MarkLevels = {level, {20, 0, {Config("oakMark", 0, 2, 5)}}};
                content.Lottery.Sections.clear();
                for (R reward : sections) content.Lottery.Sections.push_back({reward, {200, 200, 200}});
                content.Lottery.SpinSteps.clear();
                if (turning) content.Lottery.SpinSteps = {Step(360.0f / float(sections.size()), 0.3f)};
            },
            save);
        Tap();
        Wait(1.5);
        Tap();
        Wait(1.5);
        Tap();
        Wait(1.5);
        ASSERT_EQ(Find<AppleHandler>("Session").SlicedAppleCount(), 3);
        ASSERT_TRUE(Press("WinContinue"));
        Frames(2);
        ASSERT_TRUE(Handler().IsRunning());
    }
    LotteryHandler& Handler() { return Find<LotteryHandler>("Session"); }
    LotteryRewarder& Rewarder() { return Find<LotteryRewarder>("Session"); }
    LotteryScreen& Screen() { return Find<LotteryScreen>("LotteryScreen"); }
    Lottery& Wheel() { return *Handler().CurrentLottery().Get(); }
    bool Shown(const char* screen) { return Find<UIScreen>(screen).IsShown(); }
    void Script(const char* kind, const char* outcome) {
        ASSERT_TRUE(platform::SimulatedAdNetwork::Installed()->Script(kind, outcome));
    }
    // Throws a knife and lets it land.
    void Throw() {
        Tap();
        Wait(ThrowGap);
    }
    std::string Line(int index) { return Find<platform::Text>(("LotteryReward" + std::to_string(index)).c_str()).text; }
    // The sections the knives stuck in, in order of the knives' landing.
    std::vector<std::size_t> StuckSections() {
        std::vector<std::size_t> found;
        const auto& sections = Wheel().Sections();
        for (std::size_t i = 0; i < sections.size(); ++i)
            for (platform::GameObject* child : sections[i]->Owner().Children())
                if (child->GetComponent<Knife>()) found.push_back(i);
        return found;
    }
    bool ContinueOffered() {
        platform::GameObject* button = host->Engine().ActiveScene().Find("LotteryContinue");
        return button && button->ActiveInHierarchy();
    }
    bool SceneReloaded(const platform::Ref<LotteryHandler>& before) {
        for (int frame = 0; frame < 120 && before; ++frame) Frames(1);
        return !before;
    }
};

// The first knife lands on section 3 of eight, each next one two sections back (the wheel turns on by two); the
// wheel is laid out so that they take TenCoins, Slow and Skin.
const std::vector<R> Wheel8 = {R::TwentyCoins, R::Slow,         R::ThirtyCoins, R::TenCoins,
                               R::LevelPass,   R::SecondChance, R::Death,       R::Skin};

TEST_F(LotteryTest, StartingSpawnsTheWheelWithThreeKnivesAndHidesTheLevelsReadouts) {
    StartLottery(Wheel8);
    EXPECT_EQ(Targets().Targets().size(), 0u) << "the targets were cleared";
    EXPECT_EQ(Wheel().Owner().Position(), platform::Vec3(0, 2.1f, 8));
    EXPECT_EQ(Wheel().Sections().size(), 8u);
    EXPECT_EQ(Wheel().HitToBreak, 3);
    EXPECT_EQ(Knives().KnifeAmount(), 3);
    EXPECT_TRUE(Knives().CanThrowKnife());
    EXPECT_EQ(Find<HitScoreDisplayer>("HitScores").Scores().size(), 3u);
    const float angle = Wheel().Owner().Euler().z;
    // A full turn takes 8 * 0.3 = 2.4 s, so after 0.2 s the wheel cannot have come round to the
    // same angle.
    Wait(0.2);
    EXPECT_NE(Wheel().Owner().Euler().z, angle) << "the wheel spins from the start";
}

TEST_F(LotteryTest, ThreeKnivesTakeTheirSectionsInOrderAndOpenTheList) {
    StartLottery(Wheel8);
    Throw();
    Throw();
    EXPECT_FALSE(Shown("LotteryScreen"));
    Throw();
    EXPECT_EQ(StuckSections().size(), 3u);
    // Sections 3, 1 and 7: each knife lands two back from the last, and 1 - 2 wraps round to 7.
    EXPECT_EQ(Handler().Rewards(), (std::vector<R>{R::TenCoins, R::Slow, R::Skin}));
    EXPECT_EQ(Wheel().HitToBreak, 0);
    EXPECT_TRUE(Shown("LotteryScreen"));
    EXPECT_EQ(Line(0), "10 coins");
    EXPECT_EQ(Line(1), "Slow");
    EXPECT_EQ(Line(2), "Skin");
    EXPECT_EQ(Line(3), "") << "lines past the rewards keep their text";
    EXPECT_FALSE(Shown("LoseScreen"));
}

TEST_F(LotteryTest, DeathWithTheFirstKnifeEndsOnTheLoseScreenASecondLaterAndGrantsNothing) {
    std::vector<R> sections(8, R::Death);
    sections[0] = R::TenCoins;
    StartLottery(sections);
    const int coins = DataManager::GameData().PlayerData.Money;
    Tap();
    for (int frame = 0; frame < 60 && Handler().Rewards().empty(); ++frame) Frames(1);
    ASSERT_EQ(Handler().Rewards(), (std::vector<R>{R::Death}));
    EXPECT_FALSE(Knives().CanThrowKnife());
    Wait(0.95);
    EXPECT_FALSE(Shown("LoseScreen"));
    Wait(0.1);
    EXPECT_TRUE(Shown("LoseScreen"));
    EXPECT_TRUE(host->Engine().ActiveScene().Find("LoseCupPanel")->ActiveInHierarchy()) << "no second-chance offer";
    EXPECT_FALSE(Shown("LotteryScreen"));
    EXPECT_EQ(DataManager::GameData().PlayerData.Money, coins);
    EXPECT_EQ(Find<platform::Text>("LoseProgress").text, "LOST ON THE WHEEL") << "not a target of the level";
    const platform::Ref<LotteryHandler> before(&Handler());
    ASSERT_TRUE(Press("LoseRestart"));
    EXPECT_TRUE(SceneReloaded(before)) << "closing the lose screen reloads; the apples were spent on the wheel";
}

TEST_F(LotteryTest, AContinueRaisesTheCapByThreeAndGivesThreeKnives) {
    ads = "manual";
    // With the same reward on all sections, the list does not depend on where the knives land.
    StartLottery(std::vector<R>(8, R::TenCoins));
    Script("rewarded", "loaded");
    for (int knife = 0; knife < 3; ++knife) Throw();
    ASSERT_TRUE(Shown("LotteryScreen"));
    // Scripted ahead of the press, so the advertisement pays and closes within the five frames
    // that follow it.
    Script("rewarded", "earned");
    Script("rewarded", "closed");
    ASSERT_TRUE(Press("LotteryContinue"));
    Frames(5);
    EXPECT_TRUE(Sent("btn_repeat"));
    EXPECT_FALSE(Shown("LotteryScreen"));
    EXPECT_EQ(Handler().MaxRewardCount(), 6);
    EXPECT_EQ(Wheel().HitToBreak, 3);
    EXPECT_EQ(Knives().KnifeAmount(), 3);
    EXPECT_EQ(Find<HitScoreDisplayer>("HitScores").Scores().size(), 3u);
    // The knives of the first round cover every other section of the turning wheel, so the next three are
    // taken by the sections themselves.
    Wheel().Sections()[0]->TakeReward();
    Wheel().Sections()[0]->TakeReward();
    EXPECT_FALSE(Shown("LotteryScreen"));
    Wheel().Sections()[0]->TakeReward();
    EXPECT_TRUE(Shown("LotteryScreen"));
    EXPECT_EQ(Wheel().HitToBreak, 0);
    EXPECT_EQ(Handler().Rewards().size(), 6u);
    EXPECT_EQ(Line(5), "10 coins");
    // Called directly, without an advertisement: each continue adds three to the cap, 3, 6, then
    // 9.
    Handler().ContinuePlay();
    EXPECT_EQ(Handler().MaxRewardCount(), 9);
}

// Each continue's advertisement is a fresh one: the button offers it again at every list, as long as the list has
// a line for each reward of one more round.
TEST_F(LotteryTest, EveryContinueWorksTheSameWhileTheListHasLines) {
    ads = "manual";
    StartLottery(std::vector<R>(8, R::TenCoins));
    Script("rewarded", "loaded");
    for (int knife = 0; knife < 3; ++knife) Throw();
    for (int cap = 6; cap <= 12; cap += 3) {
        SCOPED_TRACE(cap);
        ASSERT_TRUE(Shown("LotteryScreen"));
        ASSERT_TRUE(ContinueOffered());
        Script("rewarded", "earned");
        Script("rewarded", "closed");
        ASSERT_TRUE(Press("LotteryContinue"));
        Frames(5);
        EXPECT_FALSE(Shown("LotteryScreen"));
        EXPECT_EQ(Handler().MaxRewardCount(), cap);
        EXPECT_EQ(Knives().KnifeAmount(), 3);
        EXPECT_EQ(Find<HitScoreDisplayer>("HitScores").Scores().size(), 3u);
        Script("rewarded", "loaded");  // the fresh advertisement requested after the show
        Frames(2);
        for (int knife = 0; knife < 3; ++knife) Wheel().Sections()[0]->TakeReward();
        EXPECT_EQ(Handler().Rewards().size(), std::size_t(cap));
        EXPECT_EQ(Line(cap - 1), "10 coins");
    }
    ASSERT_TRUE(Shown("LotteryScreen"));
    // LINECOUNT
    EXPECT_FALSE(ContinueOffered()) << "the list has no line left for a fourth continue";
    EXPECT_FALSE(Press("LotteryContinue"));
    int shows = 0;
    for (const std::string& name : Events()) shows += name == "ad_rew_start" ? 1 : 0;
    EXPECT_EQ(shows, 3);
    const int coins = DataManager::GameData().PlayerData.Money;
    EXPECT_TRUE(Press("LotteryCollect"));
    EXPECT_EQ(DataManager::GameData().PlayerData.Money, coins + 120);
}

// A Death that fills the list: the list stays over the lose screen and both can end the round, once. A skin's
// reward screen holds the reload back; the lose screen does not come up meanwhile.
TEST_F(LotteryTest, ADeathThatFillsTheListLeavesTheListAndTheLoseScreenUsable) {
    struct Case {
        const char* name;
        R first;      // the first reward, then TwentyCoins and Death
        double wait;  // from the Death to the press
        const char* press;
        int coins;  // granted
    };
    const Case cases[] = {
        {"collect over the lose screen", R::TenCoins, 1.6, "LotteryCollect", 30},
        {"collect a skin before the lose screen opens", R::Skin, 0.5, "LotteryCollect", 20},
        {"restart", R::TenCoins, 1.6, "LoseRestart", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ads = "manual";
        StartLottery(Wheel8);
        Script("rewarded", "loaded");
        Frames(2);
        const int coins = DataManager::GameData().PlayerData.Money;
        for (R reward : {c.first, R::TwentyCoins, R::Death}) Handler().OnRewardTook(reward);
        ASSERT_TRUE(Shown("LotteryScreen"));
        EXPECT_FALSE(ContinueOffered()) << "three more knives would give nothing";
        Wait(c.wait);
        EXPECT_EQ(Shown("LoseScreen"), c.wait > 1);
        const int loseSounds = Count("Lose");
        const platform::Ref<LotteryHandler> before(&Handler());
        ASSERT_TRUE(Press(c.press));
        EXPECT_EQ(DataManager::GameData().PlayerData.Money, coins + c.coins);
        const bool restarted = std::string(c.press) == "LoseRestart";
        EXPECT_FALSE(Shown(restarted ? "LotteryScreen" : "LoseScreen")) << "the other way out is gone";
        if (c.first == R::Skin) {
            ASSERT_TRUE(Shown("RewardScreen"));
            Wait(1.5);
            EXPECT_FALSE(Shown("LoseScreen"));
            ASSERT_TRUE(Press("RewardClose"));
        }
        EXPECT_TRUE(SceneReloaded(before));
        EXPECT_EQ(Count("Lose"), loseSounds) << "no lose screen opens after the round has ended";
        EXPECT_FALSE(Sent("btn_repeat"));
        EXPECT_FALSE(Sent("ad_rew_start"));
        Wait(2);
        EXPECT_FALSE(Find<LotteryHandler>("Session").IsRunning()) << "one reload, to a fresh session";
        EXPECT_EQ(DataManager::GameData().PlayerData.Money, coins + c.coins);
        TearDown();
    }
}

// A lost level with three apples cut leads to the wheel too; its knives are the player's to throw, not the
// greyed knife of the lost attempt.
TEST_F(LotteryTest, ALostLevelWithThreeApplesLeadsToTheWheelWithBrightKnives) {
    Start([](ContentData& content) {
        content.Bodies["oakMark"].AppleSlots = {{0}};
        content.Bodies["oakMark"].GiftSlots = {{180}};
        MarkLevelData level{10, 0, {}};
        for (int i = 0; i < 3; ++i) level.Marks.push_back(Config("oakMark", 0, 1, 5));
        // The fourth mark needs two hits and has no turning step, so it is still there after the
        // first knife and the second strikes that knife.
        level.Marks.push_back(Config("oakMark", 0, 2, 5));
        level.AppleIndexes = std::vector<int>{0, 1, 2};
        content.MarkLevels = {level, {20, 0, {Config("oakMark", 0, 2, 5)}}};
    });
    for (int target = 0; target < 3; ++target) {
        Tap();
        Wait(1.5);
    }
    Tap();
    // Long enough for the knife to stick, so the next tap meets it in the mark.
    Frames(3);
    Tap();  // into the knife just stuck
    Wait(2.5);
    ASSERT_TRUE(Shown("LoseScreen"));
    // The second chance has to be declined first; only then is restart pressed, and with three
    // apples cut it opens the wheel.
    ASSERT_TRUE(Press("LoseNoThanks"));
    Wait(1);
    ASSERT_TRUE(Press("LoseRestart"));
    Frames(2);
    ASSERT_TRUE(Handler().IsRunning());
    EXPECT_FALSE(Knives().IsAttemptOver());
    EXPECT_EQ(Knives().KnifeAmount(), 3);
    Throw();
    EXPECT_EQ(Handler().Rewards().size(), 1u);
}

TEST_F(LotteryTest, TheSameSectionTwiceIsListedTwice) {
    StartLottery(Wheel8);
    LotterySection& section = *Wheel().Sections()[3];
    // Taking the reward directly hits one section twice, which knives on a turning wheel would
    // not. Two of the three hits are used, so HitToBreak goes from 3 to 1 and the round stays
    // open.
    section.TakeReward();
    section.TakeReward();
    EXPECT_EQ(Handler().Rewards(), (std::vector<R>{Wheel8[3], Wheel8[3]}));
    EXPECT_EQ(Wheel().HitToBreak, 1);
}

// Neighbouring solids overlap so that no throw finds a gap: a knife near a border touches both, and must take the
// reward of the slice it is drawn in, whatever order the contacts come in.
struct BorderCase {
    std::size_t section;
    float offsetDegrees;  // from the slice's middle; a slice is 45 degrees wide
};
class LotteryBorderTest : public LotteryTest, public testing::WithParamInterface<BorderCase> {};

TEST_P(LotteryBorderTest, AKnifeTakesTheSliceItStrikes) {
    const BorderCase c = GetParam();
    StartLottery(Wheel8, false);
    // Knives strike below the hub; turn the standing wheel so that the case's point of its slice is there.
    const platform::Vec3 wheel = Wheel().Owner().Position();
    const platform::Vec3 knife = Knives().CurrentKnife()->Owner().Position();
    const float strike = glm::degrees(std::atan2(knife.y - wheel.y, knife.x - wheel.x));
    const float middle = LotteryModels::SectionMiddleDegrees(c.section, Wheel8.size());
    Wheel().Owner().SetLocalEuler({0, 0, strike - middle - c.offsetDegrees});
    Throw();
    EXPECT_EQ(Handler().Rewards(), (std::vector<R>{Wheel8[c.section]}));
    EXPECT_EQ(StuckSections(), (std::vector<std::size_t>{c.section}));
}

INSTANTIATE_TEST_SUITE_P(NearTheMiddleAndBothBorders, LotteryBorderTest,
                         testing::Values(BorderCase{3, 0}, BorderCase{3, 19}, BorderCase{3, -19}, BorderCase{4, 19},
                                         BorderCase{6, -19}, BorderCase{7, 21}, BorderCase{0, -21}));

// A standing wheel: the second knife strikes the first.
TEST_F(LotteryTest, ABounceSpendsAStoredSecondLifeAndTheRoundGoesOn) {
    StartLottery(Wheel8, false, [](GameData& data) { data.PlayerData.SecondLife = 1; });
    Throw();
    Throw();
    EXPECT_EQ(Count("ObstacleHit"), 1);
    EXPECT_EQ(DataManager::GameData().PlayerData.SecondLife, 0);
    EXPECT_EQ(Knives().KnifeAmount(), 2) << "the bounced knife is given back";
    EXPECT_TRUE(Knives().CanThrowKnife());
    EXPECT_FALSE(Handler().IsLost());
    Wait(1.5);
    EXPECT_FALSE(Shown("LoseScreen"));
}

TEST_F(LotteryTest, ABounceWithNoSecondLifeLosesTheRoundOnTheCup) {
    StartLottery(Wheel8, false);
    Throw();
    Throw();
    EXPECT_TRUE(Handler().IsLost());
    EXPECT_FALSE(Knives().CanThrowKnife());
    Wait(1.1);
    EXPECT_TRUE(Shown("LoseScreen"));
    EXPECT_TRUE(host->Engine().ActiveScene().Find("LoseCupPanel")->ActiveInHierarchy());
    EXPECT_EQ(Find<platform::Text>("LoseProgress").text, "LOST ON THE WHEEL");
    const platform::Ref<LotteryHandler> before(&Handler());
    ASSERT_TRUE(Press("LoseRestart"));
    EXPECT_TRUE(SceneReloaded(before));
}

TEST_F(LotteryTest, LabelsOfTheList) {
    StartLottery(Wheel8);
    const std::pair<R, const char*> cases[] = {
        {R::TenCoins, "10 coins"},
        {R::TwentyCoins, "20 coins"},
        {R::ThirtyCoins, "30 coins"},
        {R::Slow, "Slow"},
        {R::LevelPass, "Level Pass"},
        {R::SecondChance, "Second Chance"},
        {R::Skin, "Skin"},
        {R::Death, ""},
    };
    for (const auto& [reward, label] : cases) EXPECT_EQ(RewardLabel(reward), label);
    Handler().OnRewardTook(R::LevelPass);
    Handler().OnRewardTook(R::TenCoins);
    Handler().OnRewardTook(R::Death);
    Wait(0.1);
    EXPECT_TRUE(Shown("LotteryScreen")) << "Death filled the list: it is shown with the lose screen to come";
    EXPECT_EQ(Line(0), "Level Pass");
    EXPECT_EQ(Line(2), "");
    // The table above names eight rewards, so 8 is the first value past them and -1 the first
    // before; both must throw and not return a label.
    EXPECT_THROW(RewardLabel(static_cast<R>(8)), std::out_of_range);
    EXPECT_THROW(RewardLabel(static_cast<R>(-1)), std::out_of_range);
}

TEST_F(LotteryTest, CoinsAreDepositedWithTheirEventsInOrderAndTheSceneReloads) {
    StartLottery(Wheel8);
    const int coins = DataManager::GameData().PlayerData.Money;
    for (R reward : {R::TenCoins, R::TwentyCoins, R::ThirtyCoins}) Handler().OnRewardTook(reward);
    const platform::Ref<LotteryHandler> before(&Handler());
    ASSERT_TRUE(Press("LotteryCollect"));
    EXPECT_EQ(DataManager::GameData().PlayerData.Money, coins + 60);
    std::vector<std::string> bonus;
    for (const std::string& name : Events())
        if (name.rfind("bns_", 0) == 0) bonus.push_back(name);
    EXPECT_EQ(bonus, (std::vector<std::string>{"bns_lvl_10", "bns_lvl_20", "bns_lvl_30"}));
    EXPECT_FALSE(Sent("ad_int_start")) << "collecting never shows an interstitial";
    EXPECT_TRUE(SceneReloaded(before));
    EXPECT_EQ(DataManager::GameData().PlayerData.Money, coins + 60) << "saved before the reload";
}

TEST_F(LotteryTest, ASkinHoldsTheReloadUntilItsRewardScreenIsClosed) {
    StartLottery(Wheel8);
    const platform::Ref<LotteryHandler> before(&Handler());
    // The rewarder alone: a Death taken on the wheel would bring the lose screen over everything.
    AsyncLoader::PrepareScene();
    Rewarder().SendRewards({R::Skin, R::Slow, R::Death});
    Frames(2);
    EXPECT_TRUE(Shown("RewardScreen"));
    EXPECT_EQ(DataManager::GameData().PlayerData.SlowMode, 1);
    int lotteryKnives = 0;
    for (int knife = RewardHandler::FirstLotteryKnife; knife <= RewardHandler::LastLotteryKnife; ++knife)
        lotteryKnives += RewardHandler::IsOwned(knife) ? 1 : 0;
    EXPECT_EQ(lotteryKnives, 1);
    Wait(3);
    EXPECT_TRUE(before) << "no reload while the skin is on show";
    ASSERT_TRUE(Press("RewardClose"));
    EXPECT_TRUE(SceneReloaded(before));
}

// With every lottery knife owned a skin has no knife and no screen to wait for: the round still ends.
TEST_F(LotteryTest, ASkinWithEveryLotteryKnifeOwnedStillEndsWithTheReload) {
    StartLottery(Wheel8, true, [](GameData& data) {
        for (int knife = RewardHandler::FirstLotteryKnife; knife <= RewardHandler::LastLotteryKnife; ++knife)
            data.ShopData.OpenedKnives.push_back(knife);
    });
    for (R reward : {R::Skin, R::TenCoins, R::Skin}) Handler().OnRewardTook(reward);
    const int coins = DataManager::GameData().PlayerData.Money;
    const platform::Ref<LotteryHandler> before(&Handler());
    ASSERT_TRUE(Press("LotteryCollect"));
    Frames(2);
    EXPECT_FALSE(Shown("RewardScreen"));
    EXPECT_FALSE(Rewarder().HasSkinReward());
    EXPECT_EQ(DataManager::GameData().PlayerData.Money, coins + 10);
    EXPECT_TRUE(SceneReloaded(before));
}

TEST_F(LotteryTest, RewardsAreGrantedOnceHoweverCollectIsPressed) {
    ads = "manual";
    StartLottery(Wheel8);
    Script("rewarded", "loaded");
    Frames(2);
    for (R reward : {R::TenCoins, R::Slow, R::TwentyCoins}) Handler().OnRewardTook(reward);
    const int coins = DataManager::GameData().PlayerData.Money;
    // The continue's advertisement is up when collect comes (a second finger, or the back key's close).
    ASSERT_TRUE(Press("LotteryContinue"));
    Frames(2);
    Screen().Collect();
    Screen().Collect();
    EXPECT_EQ(DataManager::GameData().PlayerData.Money, coins + 30);
    EXPECT_EQ(DataManager::GameData().PlayerData.SlowMode, 1);
    // The advertisement pays after the collect: no more knives, and no second grant.
    Script("rewarded", "earned");
    Script("rewarded", "closed");
    Frames(5);
    EXPECT_EQ(Handler().MaxRewardCount(), 3);
    EXPECT_EQ(DataManager::GameData().PlayerData.Money, coins + 30);
    int bonus = 0;
    for (const std::string& name : Events()) bonus += name.rfind("bns_", 0) == 0 ? 1 : 0;
    EXPECT_EQ(bonus, 3);
}

// A value outside the enumeration is refused before anything of the list is granted.
TEST_F(LotteryTest, ABadRewardValueGrantsNothingOfTheList) {
    StartLottery(Wheel8);
    const int coins = DataManager::GameData().PlayerData.Money;
    EXPECT_THROW(Rewarder().SendRewards({R::TenCoins, static_cast<R>(12)}), std::out_of_range);
    EXPECT_EQ(DataManager::GameData().PlayerData.Money, coins);
    EXPECT_FALSE(Sent("bns_lvl_10"));
}

}  // namespace
