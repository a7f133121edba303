/*
 * Drives the lose screen along both ways into it, Lose with the advertised second chance first and
 * LotteryLose straight to the broken cup, and through advertisement attempts that bring no reward.
 * Each test calls Build first, because that fills the screen handles, then steps frames and
 * presses widgets by name. Results are read from the panels, the cup's pieces, the
 * IsScreenDisabled notification and the trace. Delays are bracketed by two frame counts, one just
 * before the change and one just after.
 */
#include <gtest/gtest.h>

#include "ScreensFixture.h"

using Strings = std::vector<std::string>;

namespace {

class LoseScreenTest : public ScreensTest {
protected:
    LoseScreen& Lose() { return *screens.loseScreen; }
    // Kinematic pieces are held in place, so a count equal to the number of pieces means a whole
    // cup and zero a broken one.
    int KinematicPieces() const {
        int count = 0;
        for (const auto& piece : screens.loseScreen->CupPieces()) count += piece->IsKinematic() ? 1 : 0;
        return count;
    }
    float LowestPiece() const {
        // Starts above the height of a real piece, so the first piece replaces it.
        float lowest = 1e9f;
        for (const auto& piece : screens.loseScreen->CupPieces())
            lowest = std::min(lowest, piece->Owner().Position().y);
        return lowest;
    }
};

TEST_F(LoseScreenTest, AFailedLevelOffersTheSecondChanceThenDeclineBreaksTheCupAndRestartHandsBack) {
    Build();
    LoseScreen& screen = Lose();
    const std::size_t pieces = screen.CupPieces().size();
    ASSERT_GE(pieces, 3u);  // staves, stem and base
    EXPECT_EQ(KinematicPieces(), int(pieces));
    std::vector<bool> left;
    const platform::Subscription leaving = screen.IsScreenDisabled.Subscribe([&](bool isAdShowed) {
        EXPECT_FALSE(screen.IsShown());  // hidden before it says so
        left.push_back(isAdShowed);
    });

    screen.Lose();
    EXPECT_TRUE(screen.IsShown());
    EXPECT_TRUE(Object("LoseAdPanel").ActiveSelf());
    EXPECT_FALSE(Object("LoseCupPanel").ActiveSelf());
    // The decline button is still absent after 55 frames and there after 65, so its delay has to
    // end in between.
    setup.Frames(55);
    EXPECT_FALSE(Object("LoseNoThanks").ActiveSelf());
    setup.Frames(10);
    EXPECT_TRUE(Object("LoseNoThanks").ActiveSelf());

    ASSERT_TRUE(Press("LoseNoThanks"));
    EXPECT_FALSE(Object("LoseAdPanel").ActiveSelf());
    EXPECT_TRUE(Object("LoseCupPanel").ActiveSelf());
    // The decline adds only the Lose sound; ScreenOpen came with the offer.
    EXPECT_EQ(Records({"sound"}), (Strings{"sound:ScreenOpen", "sound:Lose"}));
    // Taken while the pieces are still held, as the height to compare the fall with.
    const float standing = LowestPiece();
    setup.Frames(25);
    EXPECT_EQ(KinematicPieces(), int(pieces));  // still whole before half a second
    // Whole at 25 frames and with no held piece at 35: the break falls between the two checks.
    setup.Frames(10);
    EXPECT_EQ(KinematicPieces(), 0);
    setup.Frames(30);
    EXPECT_LT(LowestPiece(), standing - 0.3f);  // falling under gravity
    EXPECT_TRUE(left.empty());

    ASSERT_TRUE(Press("LoseRestart"));
    EXPECT_EQ(left, std::vector<bool>{false});
    EXPECT_FALSE(Object("LoseCupPanel").ActiveSelf());
    // Both kinds come from one pass over the trace, so their order is checked too: the click
    // sounds before the screen is hidden.
    EXPECT_EQ(Records({"sound", "screen"}), (Strings{"screen:LoseScreen=1", "sound:ScreenOpen", "sound:Lose",
                                                     "sound:ButtonClick", "screen:LoseScreen=0"}));
    // A few more frames would show a second notification for the same press.
    setup.Frames(5);
    EXPECT_EQ(left.size(), 1u);
}

TEST_F(LoseScreenTest, ALostLotteryGoesStraightToTheCupWithoutTheOffer) {
    Build();
    LoseScreen& screen = Lose();
    screen.LotteryLose();
    setup.Frames(55);
    // This way in has its own delay: hidden after 55 frames, shown after 65.
    EXPECT_FALSE(screen.IsShown());
    setup.Frames(10);
    EXPECT_TRUE(screen.IsShown());
    EXPECT_FALSE(Object("LoseAdPanel").ActiveSelf());
    EXPECT_TRUE(Object("LoseCupPanel").ActiveSelf());
    // ScreenOpen belongs to the offer, so it must be missing here.
    EXPECT_EQ(Records({"sound"}), Strings{"sound:Lose"});
    EXPECT_GT(KinematicPieces(), 0);
    setup.Frames(40);
    EXPECT_EQ(KinematicPieces(), 0);
    EXPECT_FALSE(Object("LoseNoThanks").ActiveSelf());
}

// Ways an attempt ends without a reward. They act at different moments: nothing loaded is settled
// before the press, a failed show is scripted before it and an early close after it.
enum class Attempt { NothingLoaded, FailedToShow, ClosedEarly };

struct AttemptCase {
    const char* name;
    Attempt attempt;
    Strings analytics;  // sent from the press on
};
// Without this googletest would print the bytes of the struct in a failure message.
void PrintTo(const AttemptCase& c, std::ostream* out) { *out << c.name; }

class SecondLifeAttemptTest : public LoseScreenTest, public ::testing::WithParamInterface<AttemptCase> {};

TEST_P(SecondLifeAttemptTest, AnAdvertisementThatDidNotPayLeavesTheScreenAndTheDeclineAsTheyWere) {
    const AttemptCase& c = GetParam();
    Build();
    if (c.attempt != Attempt::NothingLoaded) LoadRewarded();
    if (c.attempt == Attempt::FailedToShow) network->Script("rewarded", "failed-to-show");
    LoseScreen& screen = Lose();
    bool left = false;
    const platform::Subscription leaving = screen.IsScreenDisabled.Subscribe([&](bool) { left = true; });
    screen.Lose();
    // Runs past the delay of the decline button, which is pressed at the end.
    setup.Frames(65);
    // Marks where the attempt begins, so that records sent while building and loading are left out
    // of the comparison.
    const std::size_t before = Records({"analytics"}).size();

    if (c.attempt == Attempt::NothingLoaded) {
        // Not offered while nothing is loaded; called all the same, it still counts the attempt.
        EXPECT_FALSE(Press("SecondLifeButton"));
        screens.secondLife->WatchAd();
    } else {
        ASSERT_TRUE(Press("SecondLifeButton"));
    }
    if (c.attempt == Attempt::ClosedEarly) network->Script("rewarded", "closed");
    setup.Frames(3);
    const Strings analytics = Records({"analytics"});
    EXPECT_EQ(Strings(analytics.begin() + std::ptrdiff_t(before), analytics.end()), c.analytics);
    // The attempt uses the button up even though it brought nothing.
    EXPECT_FALSE(Interactable("SecondLifeButton"));
    EXPECT_TRUE(screen.IsShown());
    EXPECT_TRUE(Object("LoseAdPanel").ActiveSelf());
    EXPECT_TRUE(Press("LoseNoThanks"));
    // The decline only moves on to the cup, so nobody has been told yet that the screen was left.
    EXPECT_FALSE(left);
}

// The attempt itself is recorded in each case; ad_rew_start follows only where something was
// loaded, even if showing it then fails.
INSTANTIATE_TEST_SUITE_P(
    Attempts, SecondLifeAttemptTest,
    ::testing::Values(
        AttemptCase{"NothingLoaded", Attempt::NothingLoaded, {"analytics:btn_repeat"}},
        AttemptCase{"FailedToShow", Attempt::FailedToShow, {"analytics:btn_repeat", "analytics:ad_rew_start"}},
        AttemptCase{"ClosedEarly", Attempt::ClosedEarly, {"analytics:btn_repeat", "analytics:ad_rew_start"}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
