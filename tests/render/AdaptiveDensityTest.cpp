// The drawing density of a phone's browser: where it starts, how it steps down when frames run long and back up
// when they fit, and what it never does (go below the floor, see-saw, react to a single stall).

#include "platform/render/AdaptiveDensity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using platform::AdaptiveDensity;

namespace {

constexpr double Refresh = 1000.0 / 60.0;

// Frames of a device whose frame time depends on the density; the frame numbers at which the density changed.
std::vector<long> Play(AdaptiveDensity& density, long frames, const std::function<double(float)>& frameTime) {
    std::vector<long> changes;
    for (long frame = 0; frame < frames; ++frame)
        if (density.OnFrame(frameTime(density.Density()))) changes.push_back(frame);
    return changes;
}

TEST(AdaptiveDensity, StartsAtTheCapOrTheScreensOwnRatioAndStepsToTheFloor) {
    struct Case {
        float screenRatio;
        std::vector<float> levels;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {
             Case{3.0f, {2.0f, 1.75f, 1.5f, 1.25f, 1.0f}},
             Case{2.625f, {2.0f, 1.75f, 1.5f, 1.25f, 1.0f}},
             Case{1.5f, {1.5f, 1.25f, 1.0f}},
             Case{1.1f, {1.1f, 1.0f}},
             Case{1.0f, {1.0f}},
             // A zoomed-out page: nothing drawn finer than the screen shows.
             Case{0.8f, {0.8f}},
             Case{0.0f, {1.0f}},
             Case{nan, {1.0f}},
         }) {
        SCOPED_TRACE(c.screenRatio);
        const AdaptiveDensity density(c.screenRatio);
        ASSERT_EQ(density.Levels().size(), c.levels.size());
        for (std::size_t i = 0; i < c.levels.size(); ++i) EXPECT_NEAR(density.Levels()[i], c.levels[i], 1e-4f);
        EXPECT_FLOAT_EQ(density.Density(), c.levels.front());
    }
}

TEST(AdaptiveDensity, LongFramesStepDownOneWindowAtATimeAndNeverBelowTheFloor) {
    AdaptiveDensity density(3.0f);
    const AdaptiveDensity::Settings settings;
    // Every frame misses a refresh, at any density.
    const std::vector<long> changes = Play(density, 2000, [](float) { return 2 * Refresh; });
    // The first window is full after 30 frames; after each change 10 frames settle and 30 more fill it.
    const long first = settings.downFrames - 1, next = settings.settleFrames + settings.downFrames;
    EXPECT_EQ(changes, (std::vector<long>{first, first + next, first + 2 * next, first + 3 * next}));
    EXPECT_FLOAT_EQ(density.Density(), 1.0f);
    EXPECT_EQ(density.Changes(), 4);
}

TEST(AdaptiveDensity, FramesThatMostlyKeepTheRefreshMoveNothing) {
    struct Case {
        const char* what;
        std::function<double(long)> frameTime;
    };
    for (const Case& c : {
             Case{"on every refresh", [](long) { return Refresh; }},
             Case{"a long stall now and then", [](long frame) { return frame % 29 == 0 ? 900.0 : Refresh; }},
             Case{"fewer than half the frames late",
                  [](long frame) { return frame % 30 < 14 ? 2 * Refresh : Refresh; }},
             Case{"a refresh's jitter", [](long frame) { return Refresh + (frame % 2 ? 2.5 : -2.5); }},
         }) {
        SCOPED_TRACE(c.what);
        AdaptiveDensity density(3.0f);
        for (long frame = 0; frame < 3000; ++frame) EXPECT_FALSE(density.OnFrame(c.frameTime(frame)));
        EXPECT_FLOAT_EQ(density.Density(), 2.0f);
    }
}

TEST(AdaptiveDensity, StepsBackUpWhenFramesFitAndWaitsLongerEachTimeAStepUpFails) {
    AdaptiveDensity density(3.0f);
    const AdaptiveDensity::Settings settings;
    // A device that keeps its refresh at 1.5 and below, and misses it above.
    const auto device = [](float d) { return d > 1.5f + 1e-3f ? 2 * Refresh : Refresh; };
    const std::vector<long> changes = Play(density, 30000, device);
    ASSERT_GE(changes.size(), 6u);
    // Down twice to 1.5, then pairs of a step up to 1.75 and back down.
    const long settled = changes[1];
    std::vector<long> waits;
    for (std::size_t i = 2; i + 1 < changes.size(); i += 2) {
        waits.push_back(changes[i] - changes[i - 1]);
        EXPECT_EQ(changes[i + 1] - changes[i], settings.settleFrames + settings.downFrames)
            << "a failed step up is taken back within one short window";
    }
    ASSERT_GE(waits.size(), 6u);
    // 180, 360, 720 ... frames up to the longest wait; never sooner than a full window of samples after a change.
    long wait = settings.firstUpWait;
    for (std::size_t i = 0; i < waits.size(); ++i) {
        EXPECT_EQ(waits[i], std::max(wait, long(settings.settleFrames + settings.upFrames))) << "wait " << i;
        wait = std::min(wait * 2, long(settings.longestUpWait));
    }
    // Over the run the device spends nearly all its frames at the density it can hold.
    long atTooHigh = 0;
    for (std::size_t i = 2; i < changes.size(); i += 2)
        atTooHigh += (i + 1 < changes.size() ? changes[i + 1] : 30000) - changes[i];
    EXPECT_LT(double(atTooHigh) / double(30000 - settled), 0.05);
}

TEST(AdaptiveDensity, AfterABusySpellItClimbsBackToTheCapAndTheWaitStartsOver) {
    AdaptiveDensity density(2.0f);
    // Two busy spells of 100 frames, each followed by 1,000 quiet ones.
    long frame = 0;
    const std::vector<long> changes =
        Play(density, 2200, [&frame](float) { return frame++ % 1100 < 100 ? 2 * Refresh : Refresh; });
    // 100 slow frames take it down three steps (to 1.25); each spell then climbs back as far as it went down.
    ASSERT_EQ(changes.size(), 12u);
    EXPECT_FLOAT_EQ(density.Density(), 2.0f);
    // The second spell plays out as the first did: steps up that held do not lengthen the wait.
    for (std::size_t i = 1; i < 6; ++i)
        EXPECT_EQ(changes[i + 6] - changes[i + 5], changes[i] - changes[i - 1]) << "gap before change " << i;
    // And a step up comes only after a full window of quiet frames.
    for (std::size_t i = 3; i < 6; ++i) EXPECT_GE(changes[i] - changes[i - 1], AdaptiveDensity::Settings{}.firstUpWait);
}

TEST(AdaptiveDensity, AHeldDensityIgnoresFrameTimesUntilReleased) {
    AdaptiveDensity density(3.0f);
    density.Hold(1.5f);
    EXPECT_FLOAT_EQ(density.Density(), 1.5f);
    EXPECT_TRUE(Play(density, 1000, [](float) { return 5 * Refresh; }).empty());
    EXPECT_FLOAT_EQ(density.Density(), 1.5f);
    // A value between two levels takes the nearer one.
    density.Hold(1.3f);
    EXPECT_FLOAT_EQ(density.Density(), 1.25f);
    density.Hold(0);
    EXPECT_FALSE(density.IsHeld());
    EXPECT_FALSE(Play(density, 1000, [](float) { return 5 * Refresh; }).empty());
    EXPECT_FLOAT_EQ(density.Density(), 1.0f);
}

TEST(AdaptiveDensity, ATighterBudgetStepsDownFramesThatKeepTheRefresh) {
    AdaptiveDensity density(3.0f);
    density.SetBudget(4.0);
    density.SetBudget(-1.0);  // refused
    EXPECT_DOUBLE_EQ(density.Budget(), 4.0);
    EXPECT_EQ(Play(density, 1000, [](float) { return Refresh; }).size(), 4u);
    EXPECT_FLOAT_EQ(density.Density(), 1.0f);
}

TEST(AdaptiveDensity, ANewScreenRatioKeepsTheDensityItCan) {
    AdaptiveDensity density(3.0f);
    Play(density, 40, [](float) { return 2 * Refresh; });
    ASSERT_FLOAT_EQ(density.Density(), 1.75f);
    // Moved to a screen of ratio 1.5: 1.75 is no longer there, 1.5 is the highest below it.
    EXPECT_TRUE(density.SetScreenRatio(1.5f));
    EXPECT_FLOAT_EQ(density.Density(), 1.5f);
    EXPECT_FALSE(density.SetScreenRatio(1.5f));
    // Back on the phone's screen: the density stays where it was stepped to.
    EXPECT_FALSE(density.SetScreenRatio(3.0f));
    EXPECT_FLOAT_EQ(density.Density(), 1.5f);
}

}  // namespace
