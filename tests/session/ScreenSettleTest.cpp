// A screen that opens during or right after play takes no press until it has settled, so a tap meant as a throw
// (or the second tap of a double tap) cannot press what has just appeared under the thumb.

#include "playfield/PlayfieldFixture.h"

#include <functional>

#include "platform/ads/SimulatedAdNetwork.h"

namespace {

class ScreenSettleTest : public PlayfieldFixture {
protected:
    ScreenSettleTest() { ads = "manual"; }

    void Script(const char* kind, const char* outcome) {
        ASSERT_TRUE(platform::SimulatedAdNetwork::Installed()->Script(kind, outcome));
    }
    UIScreen& Screen(const char* name) { return Find<UIScreen>(name); }
    // Runs frames until the screen is shown, for at most `seconds`.
    bool WaitUntilShown(const char* name, double seconds) {
        for (int frame = 0; frame < int(seconds * 60) && !Screen(name).IsShown(); ++frame) Frames(1);
        return Screen(name).IsShown();
    }

    // The first level as each case needs it, one target of one or two hits standing still.
    static void OneKnifeWins(ContentData& content) {
        content.MarkLevels = {{10, 0, {Config("oakMark", 0, 1, 5)}}, {20, 0, {Config("oakMark", 0, 2, 5)}}};
    }
    static void OneKnifeWinsAKnife(ContentData& content) {
        content.MarkLevels = {{10, 5, {Config("oakMark", 0, 1, 5)}}, {20, 0, {Config("oakMark", 0, 2, 5)}}};
    }
    static void TwoKnivesLose(ContentData& content) {
        // The second knife, a few frames after the first, strikes it before the slow turn carries it away.
        content.MarkLevels = {{10, 0, {Config("oakMark", 0, 2, 5, {Step(90, 2)})}},
                              {20, 0, {Config("oakMark", 0, 2, 5)}}};
    }
    static void OneKnifeCutsTheGift(ContentData& content) {
        OneKnifeWins(content);
        content.Bodies["oakMark"].GiftSlots = {{0}};
    }
    static void ThreeApplesOpenTheWheel(ContentData& content) {
        content.Bodies["oakMark"].AppleSlots = {{0}};
        content.Bodies["oakMark"].GiftSlots = {{180}};
        MarkLevelData level{
            10, 0, {Config("oakMark", 0, 1, 5), Config("oakMark", 0, 1, 5), Config("oakMark", 0, 1, 5)}};
        level.AppleIndexes = std::vector<int>{0, 1, 2};
        content.MarkLevels = {level, {20, 0, {Config("oakMark", 0, 2, 5)}}};
        content.Lottery.Sections.assign(8, LotterySectionData{RewardName::TenCoins, {200, 200, 200}});
        content.Lottery.SpinSteps = {Step(45, 0.3f)};
    }
};

struct Case {
    const char* name;
    std::function<void(ContentData&)> levels;
    // Plays from the main scene up to the moment the screen (or its new panel) comes up.
    std::function<void()> reach;
    const char* screen;
    const char* button;
};

TEST_F(ScreenSettleTest, APressInTheFirstMomentsOfAResultScreenDoesNothingAndASecondLaterActs) {
    const auto tap = [this] { Tap(); };
    const auto loseTheLevel = [this] {
        Script("rewarded", "loaded");  // so the second chance can be taken once settled
        Tap();
        Frames(3);
        Tap();
    };
    const Case cases[] = {
        {"win", OneKnifeWins, tap, "WinScreen", "WinContinue"},
        {"knife reward", OneKnifeWinsAKnife, tap, "RewardScreen", "RewardClose"},
        {"second chance", TwoKnivesLose, loseTheLevel, "LoseScreen", "SecondLifeButton"},
        // Declining shows the restart button where the decline was just pressed: it settles anew.
        {"lose, declined", TwoKnivesLose,
         [&, this] {
             loseTheLevel();
             ASSERT_TRUE(WaitUntilShown("LoseScreen", 3));
             Wait(1.2);
             ASSERT_TRUE(Press("LoseNoThanks"));
         },
         "LoseScreen", "LoseRestart"},
        {"gift box", OneKnifeCutsTheGift,
         [this] {
             Script("rewarded", "loaded");
             Tap();
         },
         "GiftScreen", "GiftOpen"},
        // The wheel's list opens with the third knife of the round.
        {"lottery list", ThreeApplesOpenTheWheel,
         [this] {
             for (int knife = 0; knife < 3; ++knife) {
                 Tap();
                 Wait(1.5);
             }
             ASSERT_TRUE(WaitUntilShown("WinScreen", 3));
             Wait(1);
             ASSERT_TRUE(Press("WinContinue"));
             Frames(2);
             for (int knife = 0; knife < 3; ++knife) {
                 if (knife > 0) Wait(0.6);
                 Tap();
             }
         },
         "LotteryScreen", "LotteryCollect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.reset();  // one game at a time
        Start(c.levels);
        c.reach();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WaitUntilShown(c.screen, 5));
        Frames(6);  // 0.1 s
        EXPECT_TRUE(Screen(c.screen).IsSettling());
        EXPECT_FALSE(PressNow(c.button)) << "a press at once does nothing";
        EXPECT_TRUE(Screen(c.screen).IsShown()) << "and leaves the screen up";
        Wait(1);
        EXPECT_FALSE(Screen(c.screen).IsSettling());
        EXPECT_TRUE(PressNow(c.button)) << "a press a second later acts";
    }
}

}  // namespace
