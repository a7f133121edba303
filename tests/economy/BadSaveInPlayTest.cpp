// Damaged and out-of-range saves met by the whole game: the real program, its trace writer and its scenes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/DataManager.h"
#include "economy/GameData.h"
#include "host/GameHost.h"
#include "platform/GameProcess.h"
#include "platform/SafeText.h"
#include "platform/ScratchFolder.h"

namespace {

using Json = nlohmann::json;

// The suffix is the moment of the load in digits, 2025-01-01 12:00:00, so a run with a fixed clock
// gives a name known beforehand.
const std::string BrokenName = "GameData.json.broken-20250101-120000";  // the driver's clock starts at noon

// Builds a save by editing the text of a first-play record, which lets a case hold bytes or values
// that the serializer would not be given. The record's time is fixed: 1700000000 s is written as
// "2023-11-14 22:13:20Z".
std::string SaveWith(const std::string& from, const std::string& to) {
    std::string text =
        SerializeGameData(FirstPlayRecord(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000))));
    // Changes the first match only. The text in from must occur in the save, or replace throws
    // std::out_of_range and the test fails instead of playing an unedited save.
    text.replace(text.find(from), from.size(), to);
    return text;
}

// One headless run of the game on `data`: wait for the main scene, close the daily gifts if they opened, dump,
// tap, dump, quit.
struct GameRun {
    int status = -1;
    std::string output;
    std::vector<Json> records;

    // Keeps the order of the trace, so the first state found is the earlier dump. A record without
    // a "kind" makes at() throw, which fails the test.
    std::vector<Json> Of(const std::string& kind) const {
        std::vector<Json> found;
        for (const Json& record : records)
            if (record.at("kind") == kind) found.push_back(record);
        return found;
    }
    std::vector<std::string> Logs() const {
        std::vector<std::string> lines;
        for (const Json& record : Of("log")) lines.push_back(record.at("text").get<std::string>());
        return lines;
    }
};

// The data folder outlives the call: playing twice on the same one stands for a restart, with the
// second run reading what the first one saved. The work folder holds the script and the trace.
GameRun Play(const ScratchFolder& data, const ScratchFolder& work) {
    // The stream is a temporary, closed at the end of this statement, so the whole script is on
    // disk before the process starts.
    std::ofstream(work.Path() / "s.script") << "wait 6\npress DailyGiftClose\ndump\ntap\nwait 1\ndump\nquit\n";
    const GameProcessResult process =
        RunGameProcess("run --headless --script " + (work.Path() / "s.script").string() + " --trace " +
                       (work.Path() / "t.trace").string() + " --data-dir " + data.Path().string());
    GameRun run;
    run.output = process.output;
    run.status = process.status;
    std::ifstream trace(work.Path() / "t.trace", std::ios::binary);
    for (std::string line; std::getline(trace, line);) {
        // Throws, failing the test, on a line that is not valid JSON (and so not valid UTF-8).
        run.records.push_back(Json::parse(line));
    }
    return run;
}

// Gives an empty list when the file is not there, because the stream fails and the loop never
// runs.
std::vector<std::string> AnalyticsNames(const ScratchFolder& data) {
    std::vector<std::string> names;
    std::ifstream in(data.Path() / "analytics.jsonl", std::ios::binary);
    for (std::string line; std::getline(in, line);) names.push_back(Json::parse(line).at("name").get<std::string>());
    return names;
}

std::vector<std::string> Errors(const GameRun& run) {
    std::vector<std::string> errors;
    for (const std::string& line : run.Logs())
        if (line.starts_with("error:")) errors.push_back(line);
    return errors;
}

// Each case plays twice on one data folder. The first run must set the damaged bytes aside and
// write a good save; the second must then start from that save without a word in the log.
TEST(BadSaveInPlayTest, ADamagedSaveIsKeptAsideAndTheNextStartIsNoFirstOpen) {
    struct Case {
        std::string label;
        std::string bytes;
    };
    // The two nested cases have balanced brackets, so they are refused for their depth and not for
    // their syntax: one is nothing but arrays, the other a good save with the arrays as its Money.
    const Case cases[] = {
        {"a byte that is not UTF-8", SaveWith("2023-11-14", "2023-\xb1-14")},
        {"random bytes", "{\"ShopData\":\xff\xfe\x80}"},
        {"deep nesting", std::string(80000, '[') + std::string(80000, ']')},
        {"deep nesting in a field",
         SaveWith(R"("Money":0)", R"("Money":)" + std::string(80000, '[') + std::string(80000, ']'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchFolder data;
        ScratchFolder work;
        data.Put("GameData.json", c.bytes);

        const GameRun first = Play(data, work);
        ASSERT_EQ(first.status, 0) << first.output;
        EXPECT_EQ(data.Get(BrokenName), c.bytes);
        // Ends the case here when nothing was logged, since the next check reads the first line.
        ASSERT_FALSE(first.Logs().empty());
        EXPECT_TRUE(first.Logs()[0].starts_with("GameData.json is damaged (")) << first.Logs()[0];
        EXPECT_EQ(Errors(first), std::vector<std::string>{});
        // The session saves: at once after the load, and on quit.
        EXPECT_GE(first.Of("save").size(), 2u);
        EXPECT_TRUE(ParseGameData(data.Get("GameData.json")));

        const GameRun second = Play(data, work);
        ASSERT_EQ(second.status, 0) << second.output;
        EXPECT_EQ(second.Logs(), std::vector<std::string>{});
        const std::vector<std::string> events = AnalyticsNames(data);
        // Without this check the count of zero below would also pass when no event had been
        // written at all.
        EXPECT_FALSE(events.empty()) << "both sessions were reported";
        EXPECT_EQ(std::count(events.begin(), events.end(), "ev_first_open"), 0)
            << "a player whose save broke is not new";
    }
}

// Each case puts one field out of range. A knife index outside the list becomes 0, while a mode or
// an amount goes to the nearest bound: mode 7 becomes 2, mode -1 becomes 0, and -10 coins become
// 0.
TEST(BadSaveInPlayTest, OutOfRangeValuesAreHeldSoStartsAndTapsWork) {
    struct Case {
        std::string label;
        std::string from;
        std::string to;
        // The whole log of the first run, so a second line of any sort fails the case.
        std::string logged;
        // The key in the dumped state under which the held value shows; it differs from the key in
        // the save.
        std::string field;
        int held;
    };
    const Case cases[] = {
        {"knife index past the list", R"("CurrentKnifeIndex":0)", R"("CurrentKnifeIndex":500)",
         "save: knife index 500 is outside the 63 knives; using 0", "knife", 0},
        {"negative knife index", R"("CurrentKnifeIndex":0)", R"("CurrentKnifeIndex":-1)",
         "save: knife index -1 is outside the 63 knives; using 0", "knife", 0},
        {"game mode past the modes", R"("CurrentGamemod":0)", R"("CurrentGamemod":7)",
         "GameData.json: ProgressData.CurrentGamemod is 7, outside 0 to 2; using 2", "mode", 2},
        {"negative game mode", R"("CurrentGamemod":0)", R"("CurrentGamemod":-1)",
         "GameData.json: ProgressData.CurrentGamemod is -1, outside 0 to 2; using 0", "mode", 0},
        {"negative coins", R"("Money":0)", R"("Money":-10)", "GameData.json: PlayerData.Money is -10, below 0; using 0",
         "coins", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchFolder data;
        ScratchFolder work;
        data.Put("GameData.json", SaveWith(c.from, c.to));

        const GameRun first = Play(data, work);
        ASSERT_EQ(first.status, 0) << first.output;
        EXPECT_EQ(first.Logs(), std::vector<std::string>{c.logged});
        const std::vector<Json> states = first.Of("state");
        // The script dumps twice, before and after the tap; the checks below index both.
        ASSERT_EQ(states.size(), 2u);
        EXPECT_EQ(states[0].at(c.field), c.held);
        EXPECT_GT(states[0].at("targetsLeft"), 0);
        EXPECT_EQ(states[1].at("knifeCount"), states[0].at("knifeCount").get<int>() - 1) << "the tap threw";

        const GameRun second = Play(data, work);
        EXPECT_EQ(second.Logs(), std::vector<std::string>{}) << "held and saved, so logged once";
    }
}

// An edited save, or one from a longer series of daily gifts than the game now has (7), is held to the series.
TEST(BadSaveInPlayTest, DailyGiftCountersBeyondTheSeriesAreHeldToItLoggedOnceAndPlayGoesOn) {
    struct Case {
        std::string label;
        std::string counters;
        std::string logged;
        int unlocked;
        int picked;
        // True when a gift is left to claim after the counters are held: 7 unlocked and 3 claimed
        // opens the screen, 2 and 2 does not.
        bool screenOpens;
    };
    // Unlocked is held to 0 to 7 first, then claimed to 0 to that result. That is why 2 and 5
    // become 2 and 2, although 5 alone would fit the series.
    const Case cases[] = {
        {"both past the series", R"("UnlockedGifts":9,"PickedGifts":9)",
         "save: daily gifts unlocked 9, claimed 9 do not fit the 7 gifts; using 7 and 7", 7, 7, false},
        {"unlocked past the series", R"("UnlockedGifts":40,"PickedGifts":3)",
         "save: daily gifts unlocked 40, claimed 3 do not fit the 7 gifts; using 7 and 3", 7, 3, true},
        {"more claimed than unlocked", R"("UnlockedGifts":2,"PickedGifts":5)",
         "save: daily gifts unlocked 2, claimed 5 do not fit the 7 gifts; using 2 and 2", 2, 2, false},
        {"negative", R"("UnlockedGifts":-3,"PickedGifts":-1)",
         "save: daily gifts unlocked -3, claimed -1 do not fit the 7 gifts; using 0 and 0", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchFolder data;
        ScratchFolder work;
        // Stored at the moment the run starts, so no time is caught up.
        std::string save = SaveWith(R"("UnlockedGifts":1,"PickedGifts":0)", c.counters);
        // The date SaveWith gives its record, more than a year before the run's clock.
        const std::string date = "2023-11-14 22:13:20Z";
        save.replace(save.find(date), date.size(), "2025-01-01 12:00:00Z");
        data.Put("GameData.json", save);

        const GameRun first = Play(data, work);
        ASSERT_EQ(first.status, 0) << first.output;
        EXPECT_EQ(first.Logs(), std::vector<std::string>{c.logged});
        const std::vector<Json> states = first.Of("state");
        ASSERT_EQ(states.size(), 2u);
        EXPECT_EQ(states[0].at("dailyGifts").at("unlocked"), c.unlocked);
        EXPECT_EQ(states[0].at("dailyGifts").at("picked"), c.picked);
        // Counts openings and leaves out the records of the screen closing, so a screen that
        // opened twice would fail too.
        int opened = 0;
        for (const Json& screen : first.Of("screen"))
            if (screen.at("name") == "DailyGiftScreen" && screen.at("shown") == true) ++opened;
        EXPECT_EQ(opened, c.screenOpens ? 1 : 0);
        EXPECT_EQ(states[1].at("knifeCount"), states[0].at("knifeCount").get<int>() - 1) << "the tap threw";

        const GameRun second = Play(data, work);
        EXPECT_EQ(second.Logs(), std::vector<std::string>{}) << "held and saved, so logged once";
    }
}

// Runs the host inside the test process, because the record has to be spoiled after loading, where
// a script cannot reach it.
TEST(BadSaveInPlayTest, DumpNeverEndsTheRunWhateverTheState) {
    // Declared before the host and so destroyed after it: the folder is still there while the host
    // ends.
    ScratchFolder data;
    app::HostOptions options;
    options.dataDir = data.Path();
    options.contentDir = KNIFE_SOURCE_CONTENT_DIR;
    app::GameHost host(options);
    std::ostringstream errors;
    ASSERT_TRUE(host.LoadContent(errors)) << errors.str();
    host.Start();
    // 360 steps of 1/60 s are six seconds of play, enough for the main scene to be up.
    for (int frame = 0; frame < 6 * 60; ++frame) host.Step(1.0 / 60);
    // Shows that a dump of the sound state works, so the error further down comes from the two
    // values set next.
    ASSERT_TRUE(host.DumpState().contains("targetsLeft"));

    // Broken in memory, past every check at load time.
    DataManager::GameData().ProgressData.CurrentGamemod = 7;
    DataManager::GameData().ShopData.CurrentKnifeIndex = 500;
    nlohmann::ordered_json state;
    EXPECT_NO_THROW(state = host.DumpState());
    ASSERT_TRUE(state.contains("error")) << state.dump();
    EXPECT_NE(state.at("error").get<std::string>().find("the state could not be read"), std::string::npos);
    // Both values go back into range before the host is destroyed at the end of the test, so its
    // end meets a valid record.
    DataManager::GameData().ProgressData.CurrentGamemod = 0;
    DataManager::GameData().ShopData.CurrentKnifeIndex = 0;
}

}  // namespace
