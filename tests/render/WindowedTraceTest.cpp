// A script played in a window, frame by frame, with the trace of its events: commands that
// take no frame run between frames, waits take exactly their frames, and the throw is seen.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/GameProcess.h"
#include "render/TestDisplay.h"

namespace {

namespace fs = std::filesystem;

class WindowedTraceTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together keep the folder apart from that of another
        // test or of a run going on at the same time.
        _folder = fs::temp_directory_path() / ("knife-window-trace-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id has to go first: an old
        // GameData.json in it would make the last test believe that the game had started.
        fs::remove_all(_folder);
        fs::create_directories(_folder / "data");
    }
    void TearDown() override { fs::remove_all(_folder); }

    // Takes the trace as one JSON value per line. Parsing is told not to throw, so a broken line
    // fails the test but still enters the list as a discarded value, and the lines after it are
    // read too. A trace that is not there gives an empty list and no failure here; the caller
    // notices by the records it misses.
    std::vector<nlohmann::json> ReadTrace() const {
        std::vector<nlohmann::json> records;
        std::ifstream in(_folder / "run.trace");
        for (std::string line; std::getline(in, line);) {
            records.push_back(nlohmann::json::parse(line, nullptr, false));
            EXPECT_FALSE(records.back().is_discarded()) << line;
        }
        return records;
    }

    fs::path _folder;
};

TEST_F(WindowedTraceTest, AScriptInAWindowStepsExactlyItsFramesAndTracesThem) {
    ASSERT_EQ(testdisplay::PrivateXServer::Error(), "") << "cannot open a window here";
    std::ofstream(_folder / "frames.script")
        << "press DailyGiftClose\ndump\nwait 0\nclock +1\ndump\nframes 5\ndump\nwait 0.5\ndump\ntap\nwait 1\nquit\n";
    const GameProcessResult run =
        RunGameProcess("play --ads never --data-dir " + (_folder / "data").string() + " --script " +
                       (_folder / "frames.script").string() + " --trace " + (_folder / "run.trace").string());
    ASSERT_EQ(run.status, 0) << run.output;

    std::vector<long> dumpFrames;
    bool closed = false, thrown = false, hit = false;
    for (const nlohmann::json& record : ReadTrace()) {
        // ReadTrace has already reported such a line, and asking a discarded value for a key would
        // throw.
        if (record.is_discarded()) continue;
        const std::string kind = record.value("kind", "");
        if (kind == "state") dumpFrames.push_back(record["frame"].get<long>());
        if (kind == "click" && record.value("name", "") == "DailyGiftClose") closed = record.value("handled", false);
        // The script taps after its fourth dump, so a throw counts only once four state records
        // have gone by. The hit below needs the throw before it, which makes the order of the
        // records part of the test.
        if (kind == "sound" && record.value("name", "") == "KnifeThrow" && dumpFrames.size() == 4) thrown = true;
        if (kind == "sound" && record.value("name", "") == "TargetHit" && thrown) hit = true;
    }
    EXPECT_TRUE(closed) << "the daily gifts were not closed";
    // This one must stop the test, since the lines below index four entries.
    ASSERT_EQ(dumpFrames.size(), 4u);
    // A dump, a wait of no time and a clock step take no frame; five frames are five; half a
    // second is thirty frames of 1/60 s.
    EXPECT_EQ(dumpFrames[1], dumpFrames[0]);
    EXPECT_EQ(dumpFrames[2], dumpFrames[1] + 5);
    EXPECT_EQ(dumpFrames[3], dumpFrames[2] + 30);
    EXPECT_TRUE(thrown) << "the tap threw no knife";
    EXPECT_TRUE(hit) << "the knife thrown did not reach the target";
}

TEST_F(WindowedTraceTest, ATraceThatCannotBeWrittenStopsTheGameBeforeItStarts) {
    ASSERT_EQ(testdisplay::PrivateXServer::Error(), "") << "cannot open a window here";
    // Nothing creates the folder "missing", so the trace file cannot be opened there.
    const fs::path trace = _folder / "missing" / "run.trace";
    const GameProcessResult run =
        RunGameProcess("play --ads never --data-dir " + (_folder / "data").string() + " --trace " + trace.string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("knife-game: cannot write the trace " + trace.string() + ": "), std::string::npos)
        << run.output;
    // A save file would show that the game got as far as writing its data.
    EXPECT_FALSE(fs::exists(_folder / "data" / "GameData.json")) << "the game started";
}

}  // namespace
