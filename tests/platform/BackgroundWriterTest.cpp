/*
 * Checks a writer that runs submitted jobs either on its own thread or directly inside Submit. In
 * thread mode one job may wait behind the running one, and a newer submission replaces it. A gate
 * job holds the thread at a known point so that replacement does not depend on timing. Results are
 * gathered with TakeOutcomes, and Finish is called before the tests read what the thread has
 * written.
 */
#include "platform/BackgroundWriter.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::BackgroundWriter;
using platform::Result;

// Holds the writer inside a job until released, so that what is handed in meanwhile has to wait.
class Gate {
public:
    // The job uses this gate and the list by reference, so both must outlive the writer. Its
    // promises can be fulfilled only once, so a gate serves a single run of a single job.
    BackgroundWriter::Job Job(std::vector<std::string>& ran) {
        return [this, &ran] {
            _entered.set_value();
            _open.get_future().wait();
            ran.push_back("gate");
            return Result<void>{};
        };
    }
    // Without this wait the gate job might still be queued when the next job arrives, and would
    // itself be replaced.
    void WaitUntilEntered() { _entered.get_future().wait(); }
    void Open() { _open.set_value(); }

private:
    std::promise<void> _entered;
    std::promise<void> _open;
};

BackgroundWriter::Job Named(std::vector<std::string>& ran, std::string name, bool fails = false) {
    return [&ran, name, fails]() -> Result<void> {
        ran.push_back(name);
        if (fails) return platform::Error{5, name + " failed"};
        return {};
    };
}

TEST(BackgroundWriterTest, WorkHandedInDuringAWriteIsReplacedByTheLatestAndRunsOffTheCallersThread) {
    std::vector<std::string> ran;
    std::thread::id writerThread;
    Gate gate;
    BackgroundWriter writer(BackgroundWriter::Mode::Thread);
    writer.Submit(gate.Job(ran));
    gate.WaitUntilEntered();
    writer.Submit(Named(ran, "first"));
    writer.Submit(Named(ran, "second"));
    writer.Submit([&]() -> Result<void> {
        writerThread = std::this_thread::get_id();
        ran.push_back("latest");
        return platform::Error{28, "disk full"};
    });
    // This must return without waiting for the running job; the gate opens only on the next line,
    // so a blocking call would hang the test.
    EXPECT_TRUE(writer.TakeOutcomes().empty()) << "an outcome before any job ended";
    gate.Open();
    writer.Finish();

    EXPECT_EQ(ran, (std::vector<std::string>{"gate", "latest"}));
    // "second" replaced "first" and "latest" replaced "second", which makes two. Replaced jobs
    // leave no outcome, so only the gate and the latest job report one.
    EXPECT_EQ(writer.Replaced(), 2u);
    EXPECT_NE(writerThread, std::this_thread::get_id());
    const std::vector<Result<void>> outcomes = writer.TakeOutcomes();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[0]);
    ASSERT_FALSE(outcomes[1]);
    EXPECT_EQ(outcomes[1].Error().code, 28);
    EXPECT_TRUE(writer.TakeOutcomes().empty()) << "outcomes are told once";
}

TEST(BackgroundWriterTest, AJobThatThrowsFailsAloneAndTheNextStillRuns) {
    for (const auto mode : {BackgroundWriter::Mode::Thread, BackgroundWriter::Mode::Inline}) {
        std::vector<std::string> ran;
        BackgroundWriter writer(mode);
        writer.Submit([]() -> Result<void> { throw std::runtime_error("no space left"); });
        // Waits for the failing job to end, so that in thread mode the next submission cannot
        // replace it. The writer must still accept work after Finish.
        writer.Finish();
        writer.Submit(Named(ran, "after"));
        writer.Finish();
        const std::vector<Result<void>> outcomes = writer.TakeOutcomes();
        ASSERT_EQ(outcomes.size(), 2u);
        ASSERT_FALSE(outcomes[0]);
        EXPECT_EQ(outcomes[0].Error().message, "no space left");
        EXPECT_TRUE(outcomes[1]);
        EXPECT_EQ(ran, std::vector<std::string>{"after"});
    }
}

TEST(BackgroundWriterTest, InlineWritesAtOnceAndAnEndingWriterFinishesWhatWaits) {
    std::vector<std::string> ran;
    {
        BackgroundWriter inlineWriter(BackgroundWriter::Mode::Inline);
        inlineWriter.Submit(Named(ran, "inline", true));
        EXPECT_EQ(ran, std::vector<std::string>{"inline"}) << "not written during Submit";
        const std::vector<Result<void>> outcomes = inlineWriter.TakeOutcomes();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_FALSE(outcomes[0]);
    }
    ran.clear();
    // Declared outside the block so that it outlives the writer, whose thread may still be inside
    // the gate job when the block ends.
    Gate gate;
    {
        BackgroundWriter writer(BackgroundWriter::Mode::Thread);
        writer.Submit(gate.Job(ran));
        gate.WaitUntilEntered();
        writer.Submit(Named(ran, "last"));
        // No Finish follows: leaving the block destroys the writer, which must run the waiting job
        // before its thread ends.
        gate.Open();
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"gate", "last"}));
}

}  // namespace
