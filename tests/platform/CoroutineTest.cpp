/*
 * Checks when coroutines started on a component run, wait and end, by stepping an engine in fixed
 * frames of 1/60 s. The coroutines of Sequencer note the frame number in marks as they pass points
 * of interest, and the fixture's FrameOf looks these up afterwards, so waits are tested as exact
 * frame counts. A test starts its sequences and then steps the engine, which is what resumes them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"

using namespace platform;

namespace {

class Sequencer : public Cloneable<Sequencer> {
public:
    std::vector<std::pair<std::string, std::uint64_t>> marks;
    Routine Scaled(double seconds) {
        marks.push_back({"begin", Time::FrameCount()});
        co_await WaitForSeconds(seconds);
        marks.push_back({"scaled", Time::FrameCount()});
    }
    Routine Real(double seconds) {
        co_await WaitForSecondsRealtime(seconds);
        marks.push_back({"real", Time::FrameCount()});
    }
    Routine Frames(int count) {
        for (int i = 0; i < count; ++i) co_await NextFrame{};
        marks.push_back({"frames", Time::FrameCount()});
    }
    Routine Throws() {
        co_await NextFrame{};
        throw std::out_of_range("index 9 is outside the list");
    }
    Routine StopsItself() {
        co_await NextFrame{};
        marks.push_back({"before stop", Time::FrameCount()});
        // Called by the very sequence it ends, in the middle of its body: the mark after the next
        // co_await must never be made.
        StopAllCoroutines();
        co_await NextFrame{};
        marks.push_back({"after stop", Time::FrameCount()});
    }
};

class CoroutineTest : public ::testing::Test {
protected:
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(1.0 / 60);
    }
    // Gives the frame of the first mark with that name, or 0 when there is none. Zero can be read
    // as "never got there" because the marks looked up here are made after at least one Step.
    std::uint64_t FrameOf(const std::string& mark) {
        for (auto& [name, frame] : sequencer->marks)
            if (name == mark) return frame;
        return 0;
    }
    Engine engine;
    // Built from engine, so it must stay declared after it: members are initialised in declaration
    // order.
    Sequencer* sequencer = engine.CreateObject("sequencer").AddComponent<Sequencer>();
};

TEST_F(CoroutineTest, RunsAtOnceUpToItsFirstWaitAndResumesAfterTheWait) {
    Frames(1);
    sequencer->StartCoroutine(sequencer->Scaled(1.0));
    EXPECT_EQ(FrameOf("begin"), 1u);
    Frames(59);
    EXPECT_EQ(FrameOf("scaled"), 0u);
    Frames(1);
    EXPECT_EQ(FrameOf("scaled"), 61u);  // sixty frames of 1/60 s after it began
}

// Starts its sequences from a frame tick, i.e. inside a frame but before its sequence pass, as
// handlers of input and contacts do.
class TickStarter : public Cloneable<TickStarter> {
public:
    Sequencer* sequencer = nullptr;
    std::uint64_t startFrame = 0;
    void Update() override {
        // Without this check every later tick would start two more sequences.
        if (Time::FrameCount() != startFrame) return;
        sequencer->StartCoroutine(sequencer->Scaled(1.0));
        sequencer->StartCoroutine(sequencer->Real(1.0));
    }
};

TEST_F(CoroutineTest, WaitBegunInsideAFrameLastsItsFullTime) {
    auto* starter = engine.CreateObject("starter").AddComponent<TickStarter>();
    starter->sequencer = sequencer;
    starter->startFrame = 3;
    Frames(70);
    ASSERT_EQ(FrameOf("begin"), 3u);
    // If the time of frame 3 itself counted towards the wait, both sequences would resume a frame
    // early, at 62.
    EXPECT_EQ(FrameOf("scaled"), 63u);  // sixty whole frames after the frame it began in
    EXPECT_EQ(FrameOf("real"), 63u);
}

TEST_F(CoroutineTest, TimeScaleHalvesScaledWaitsButNotRealTimeWaits) {
    Time::SetTimeScale(0.5f);
    sequencer->StartCoroutine(sequencer->Scaled(0.5));
    sequencer->StartCoroutine(sequencer->Real(0.5));
    Frames(70);
    // Half a second of real time is 30 frames. At half scale each frame adds only 1/120 s of
    // scaled time, so the same wait takes 60.
    EXPECT_EQ(FrameOf("real"), 30u);
    EXPECT_EQ(FrameOf("scaled"), 60u);
}

TEST_F(CoroutineTest, NextFrameResumesOncePerFrame) {
    sequencer->StartCoroutine(sequencer->Frames(3));
    Frames(5);
    EXPECT_EQ(FrameOf("frames"), 3u);
}

TEST_F(CoroutineTest, SequenceOfDestroyedComponentNeverResumes) {
    sequencer->StartCoroutine(sequencer->Scaled(0.1));
    engine.Destroy(sequencer->Owner());
    // It was marked in this frame: even if its wait ended now it must not run.
    Frames(20);
    // The sequencer is deleted during these frames and its marks can no longer be read, so the
    // engine's count is asked instead.
    EXPECT_EQ(engine.Coroutines().RunningCount(), 0u);
}

TEST_F(CoroutineTest, DeactivatingTheObjectEndsItsSequences) {
    sequencer->StartCoroutine(sequencer->Scaled(0.1));
    sequencer->Owner().SetActive(false);
    sequencer->Owner().SetActive(true);
    // The wait of 0.1 s is 6 frames, so 20 are enough to show a sequence that reactivation had
    // wrongly revived.
    Frames(20);
    EXPECT_EQ(FrameOf("scaled"), 0u);
}

TEST_F(CoroutineTest, AnErrorEndsOnlyThatSequenceAndIsReported) {
    std::vector<std::string> logged;
    engine.SetLogSink([&](const std::string& line) { logged.push_back(line); });
    sequencer->StartCoroutine(sequencer->Throws());
    sequencer->StartCoroutine(sequencer->Frames(2));
    Frames(3);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("index 9 is outside the list"), std::string::npos);
    EXPECT_EQ(FrameOf("frames"), 2u);
}

TEST_F(CoroutineTest, SequenceMayStopItselfWhileRunning) {
    sequencer->StartCoroutine(sequencer->StopsItself());
    Frames(4);
    EXPECT_EQ(FrameOf("before stop"), 1u);
    EXPECT_EQ(FrameOf("after stop"), 0u);
    EXPECT_EQ(engine.Coroutines().RunningCount(), 0u);
}

}  // namespace
