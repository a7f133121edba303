/*
 * Tests the script driver at two levels. The DriverScriptTest cases call app::ParseScript directly
 * and look at its error text or its parsed commands. The DriverRunTest cases start the game as a
 * separate process: Script writes the commands into the test's scratch folder, Arguments builds
 * the command line, RunGame returns exit status and output, and TraceRecords then reads the trace
 * the run left behind. In these cases a refused script ends with status 2 and an unwritable trace
 * with status 1.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver/Script.h"
#include "platform/GameProcess.h"
#include "platform/ScratchFolder.h"

namespace {

// The message is compared whole, so a change of wording or of a limit in the parser must be
// repeated here.
TEST(DriverScriptTest, BadLinesAreRejectedNamingTheLine) {
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"tap\nthrow\n", "s.script:2: unknown command 'throw'"},
        {"wait\n", "s.script:1: 'wait' takes seconds: wait SECONDS"},
        {"wait soon\n", "s.script:1: wait needs a number of seconds from 0 to 86400, got 'soon'"},
        {"wait -1\n", "s.script:1: wait needs a number of seconds from 0 to 86400, got '-1'"},
        {"frames 2.5\n", "s.script:1: frames needs a whole number from 0 to 5184000, got '2.5'"},
        {"# comment\n\npress\n", "s.script:3: 'press' takes a widget name: press NAME"},
        {"drag Pages far\n", "s.script:1: drag needs a distance in pixels from -100000 to 100000, got 'far'"},
        {"clock 60\n", "s.script:1: clock needs +SECONDS from +0 to +315576000 (ten years), got '60'"},
        {"ad banner loaded\n", "s.script:1: ad kind must be interstitial or rewarded, got 'banner'"},
        {"ad rewarded paid\n",
         "s.script:1: ad outcome must be loaded, failed-to-load, failed-to-show, earned or closed, got 'paid'"},
        {"tap now\n", "s.script:1: 'tap' takes no arguments"},
        // Numbers beyond what a run can use are refused, not wrapped or cut to nothing.
        {"wait 86400.5\n", "s.script:1: wait needs a number of seconds from 0 to 86400, got '86400.5'"},
        {"wait 1e300\n", "s.script:1: wait needs a number of seconds from 0 to 86400, got '1e300'"},
        {"frames 1e300\n", "s.script:1: frames needs a whole number from 0 to 5184000, got '1e300'"},
        {"frames 5184001\n", "s.script:1: frames needs a whole number from 0 to 5184000, got '5184001'"},
        {"frames nan\n", "s.script:1: frames needs a whole number from 0 to 5184000, got 'nan'"},
        {"clock +9000000000\n",
         "s.script:1: clock needs +SECONDS from +0 to +315576000 (ten years), got '+9000000000'"},
        {"clock +1e10\n", "s.script:1: clock needs +SECONDS from +0 to +315576000 (ten years), got '+1e10'"},
        {"clock +inf\n", "s.script:1: clock needs +SECONDS from +0 to +315576000 (ten years), got '+inf'"},
        {"drag Pages 100001\n", "s.script:1: drag needs a distance in pixels from -100000 to 100000, got '100001'"},
        {"drag Pages -1e9\n", "s.script:1: drag needs a distance in pixels from -100000 to 100000, got '-1e9'"},
        // What a message quotes cannot put control bytes on the terminal.
        {"pr\x1b[2Jess\n", "s.script:1: unknown command 'pr\\x1b[2Jess'"},
        {std::string("wait \0x\n", 8), "s.script:1: wait needs a number of seconds from 0 to 86400, got '\\x00x'"},
    };
    for (const Case& c : cases) {
        const app::ScriptParse parse = app::ParseScript(c.text, "s.script");
        EXPECT_EQ(parse.error, c.message) << c.text;
        // One bad line discards the whole script: in the first case the good tap before it is not
        // returned either.
        EXPECT_TRUE(parse.commands.empty());
    }
}

// The limits are inclusive, and exponent notation is accepted where the value is in range: 1e5 is
// read as 100000. These are the counterparts of the refusals just past the limits, such as 5184001
// frames.
TEST(DriverScriptTest, NumbersAtTheEndsOfTheirRangesAreKept) {
    const app::ScriptParse parse =
        app::ParseScript("wait 86400\nframes 5184000\nclock +315576000\ndrag P -100000\ndrag P 1e5\nwait 0\n", "s");
    ASSERT_TRUE(parse.Ok()) << parse.error;
    ASSERT_EQ(parse.commands.size(), 6u);
    EXPECT_DOUBLE_EQ(parse.commands[0].number, 86400);
    EXPECT_DOUBLE_EQ(parse.commands[1].number, 5184000);
    // The plus sign is required in the script but leaves no trace in the number.
    EXPECT_DOUBLE_EQ(parse.commands[2].number, 315576000);
    EXPECT_DOUBLE_EQ(parse.commands[3].number, -100000);
    EXPECT_DOUBLE_EQ(parse.commands[4].number, 100000);
}

TEST(DriverScriptTest, GoodScriptKeepsCommandsWithTheirLinesAndNumbers) {
    const app::ScriptParse parse = app::ParseScript(
        "tap # throw\n\nwait 1.5\nframes 3\nclock +86400\ndrag ShopPages -200\nad rewarded earned\n", "s");
    ASSERT_TRUE(parse.Ok()) << parse.error;
    ASSERT_EQ(parse.commands.size(), 6u);
    // The text after # on the same line is dropped; otherwise tap would be refused for having an
    // argument.
    EXPECT_EQ(parse.commands[0].name, "tap");
    EXPECT_EQ(parse.commands[1].line, 3);
    EXPECT_DOUBLE_EQ(parse.commands[1].number, 1.5);
    EXPECT_DOUBLE_EQ(parse.commands[3].number, 86400);
    EXPECT_DOUBLE_EQ(parse.commands[4].number, -200);
    // The arguments exclude the command's own name, so index 1 is the outcome that follows the
    // kind.
    EXPECT_EQ(parse.commands[5].args[1], "earned");
}

using RunResult = GameProcessResult;

// Runs the game through the shell, standard output and error together.
RunResult RunGame(const std::string& arguments, const std::string& prefix = "") {
    return RunGameProcess(arguments, prefix);
}

// A headless run in a folder of its own.
class DriverRunTest : public testing::Test {
protected:
    // Every call writes the same s.script, so a later call in a test replaces the earlier script.
    // Use the returned path before writing another.
    std::string Script(const std::string& text) {
        _folder.Put("s.script", text);
        return (_folder.Path() / "s.script").string();
    }
    std::string TracePath() const { return (_folder.Path() / "t.trace").string(); }
    // The paths go into the shell command unquoted, so the scratch folder's path must hold no
    // spaces or other characters the shell acts on. Runs within one test share the same data
    // folder.
    std::string Arguments(const std::string& script, const std::string& trace, const std::string& extra = "") const {
        return "run --headless --script " + script + " --trace " + trace + " --data-dir " +
               (_folder.Path() / "data").string() + " " + extra;
    }
    // Returns the records of one kind in the order they were written. It reads t.trace, so the run
    // must have been given TracePath(). Each line must be a JSON object of its own; a line that
    // does not parse throws and fails the test.
    std::vector<nlohmann::json> TraceRecords(const std::string& kind) const {
        std::vector<nlohmann::json> records;
        std::istringstream lines(_folder.Get("t.trace"));
        for (std::string line; std::getline(lines, line);) {
            nlohmann::json record = nlohmann::json::parse(line);
            if (record["kind"] == kind) records.push_back(record);
        }
        return records;
    }
    // The test framework makes a new fixture object for each test, so no script, trace or save
    // passes from one test to the next.
    ScratchFolder _folder;
};

TEST_F(DriverRunTest, BadScriptLineStopsTheRunWithNonZeroStatus) {
    // The two good lines ahead of the bad one do not rescue the script.
    const RunResult run = RunGame(Arguments(Script("tap\nwait 1\nthrow hard\n"), TracePath()));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("s.script:3: unknown command 'throw'"), std::string::npos) << run.output;
}

TEST_F(DriverRunTest, BadClockOptionIsRefused) {
    const RunResult run = RunGame(Arguments(Script("tap\n"), TracePath(), "--clock yesterday"));
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("--clock"), std::string::npos) << run.output;
}

TEST_F(DriverRunTest, UnusableScriptsAreRefusedBeforeTheRunNamingTheFile) {
    const std::string folder = _folder.Path().string();
    std::filesystem::create_directory(_folder.Path() / "folder.script");
    struct Case {
        std::string script;
        std::string extra;
        std::string message;
    };
    const Case cases[] = {
        {"/dev/zero", "", "/dev/zero: the script is larger than 16 MiB"},
        {folder + "/folder.script", "", folder + "/folder.script: cannot read the script: it is a folder"},
        {folder + "/none.script", "", folder + "/none.script: cannot read the script: No such file or directory"},
        {Script("wait 1\nad interstitial loaded\n"), "--ads never",
         folder + "/s.script:2: scripted advertisement outcomes need --ads manual"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Clears the trace path first, so that the existence check below speaks for this run
        // alone.
        std::filesystem::remove(TracePath());
        const RunResult run = RunGame(Arguments(c.script, TracePath(), c.extra));
        EXPECT_EQ(run.status, 2) << run.output;
        // The added newline pins the end of the message, so extra text after it would fail the
        // case.
        EXPECT_NE(run.output.find(c.message + "\n"), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists(TracePath())) << "refused before the run began";
    }
}

TEST_F(DriverRunTest, ATraceThatCannotBeWrittenFailsTheRun) {
    // Many state records make a trace well beyond the 4 KiB the file may grow to.
    std::string text = "wait 1\n";
    // Each dump adds a state record, and 40 of them carry the trace past the limit.
    for (int i = 0; i < 40; ++i) text += "dump\n";
    const std::string script = Script(text);
    struct Case {
        const char* what;
        std::string trace;
        std::string prefix;
    };
    // Every write to /dev/full fails for lack of space. The prefixes run in the same shell as the
    // game, which therefore inherits the file size limit and the ignored signal.
    const Case cases[] = {
        {"a full disk", "/dev/full", ""},
        // As the shell leaves it, a write past the limit raises a signal that would end the game.
        {"a file size limit", TracePath(), "ulimit -f 4; "},
        // As Python's subprocess leaves it, the write merely fails.
        {"a file size limit, signal ignored", TracePath(), "trap '' XFSZ; ulimit -f 4; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = RunGame(Arguments(script, c.trace), c.prefix);
        // A game ended by the signal would not return 1, so the limit cases also require it to
        // survive the failed write and report it.
        EXPECT_EQ(run.status, 1) << run.output;
        // The match stops after the colon because the system's reason differs between a full disk
        // and a size limit.
        EXPECT_NE(run.output.find("knife-game: cannot write the trace " + c.trace + ": "), std::string::npos)
            << run.output;
    }
}

TEST_F(DriverRunTest, PressOnAWidgetOfAHiddenScreenThrowsNoKnife) {
    // During play the win screen is hidden; its button's place lies over the play area.
    const RunResult run = RunGame(
        Arguments(Script("wait 6\ntap\nwait 0.5\ndump\npress WinContinue\npress NoSuchWidget\nwait 0.5\ndump\n"),
                  TracePath(), "--ads never"));
    // Neither press finds a button to act on, and even the unknown widget name does not fail the
    // run.
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<nlohmann::json> states = TraceRecords("state");
    ASSERT_EQ(states.size(), 2u);
    // With no knives left the count could not fall, and the comparison below would prove nothing.
    EXPECT_GT(states[0]["knifeCount"].get<int>(), 0) << "the level still has knives to throw";
    EXPECT_EQ(states[1]["knifeCount"], states[0]["knifeCount"]) << "no knife was thrown";
    const std::vector<nlohmann::json> clicks = TraceRecords("click");
    ASSERT_EQ(clicks.size(), 2u);
    // Both presses are recorded, the hidden button and the unknown name alike, each as not
    // handled.
    for (const nlohmann::json& click : clicks) EXPECT_EQ(click["handled"], false) << click;
}

TEST_F(DriverRunTest, BytesThatAreNotUtf8ReachTheTraceReplaced) {
    const RunResult run = RunGame(Arguments(Script("press Win\xff\xfe\nfail\xc3\n"), TracePath()));
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("s.script:2: unknown command 'fail\\xc3'"), std::string::npos) << run.output;

    const RunResult played = RunGame(Arguments(Script("press Win\xff\xfe\n"), TracePath()));
    EXPECT_EQ(played.status, 0) << played.output;
    const std::vector<nlohmann::json> clicks = TraceRecords("click");
    ASSERT_EQ(clicks.size(), 1u) << _folder.Get("t.trace");
    // Each invalid byte becomes one U+FFFD, which is EF BF BD in UTF-8, so the two bytes of the
    // script give two replacement characters.
    EXPECT_EQ(clicks[0]["name"], "Win\xef\xbf\xbd\xef\xbf\xbd");
}

// A data folder that is a file is one problem, said once; the game plays on, from a first play it does not save.
TEST_F(DriverRunTest, ADataFolderThatIsAFileIsSaidOnceAndTheGamePlaysOn) {
    // Takes the very path Arguments passes as --data-dir, so no folder can be made there.
    _folder.Put("data", "not a folder");
    const RunResult run = RunGame(
        Arguments(Script("wait 7\npress DailyGiftClose\ntap\nwait 1\npause\nresume\ndump\nquit\n"), TracePath()));
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> saveLines;
    for (const nlohmann::json& log : TraceRecords("log")) {
        const std::string text = log["text"];
        // Gathers every log line that touches on saving, whatever its wording. Comparing the list
        // with a single entry then proves that pausing, resuming and quitting add no second
        // complaint.
        if (text.find("GameData") != std::string::npos || text.find("save") != std::string::npos)
            saveLines.push_back(text);
    }
    EXPECT_EQ(saveLines, std::vector<std::string>{"the data folder " + (_folder.Path() / "data").string() +
                                                  " cannot hold the save: it is a file, not a folder; playing "
                                                  "without saving"});
    EXPECT_TRUE(TraceRecords("save").empty());
    const std::vector<nlohmann::json> states = TraceRecords("state");
    ASSERT_EQ(states.size(), 1u);
    // The one tap of the script has to light one mark, which shows that play itself went on.
    EXPECT_EQ(states[0]["litHitMarks"], 1) << "the knife thrown did not stick: " << states[0];
    // The file in the folder's place must be left as it was, not replaced or written to.
    EXPECT_EQ(_folder.Get("data"), "not a folder");
}

}  // namespace
