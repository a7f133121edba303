// The lines a recorded session starts with: they carry the run's options and save, so a replay
// needs nothing else, and never plays over a player's own save.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driver/Script.h"
#include "platform/GameProcess.h"
#include "platform/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(ReplayHeaderTest, BadHeaderLinesAreRejectedNamingTheLine) {
    struct Case {
        std::string text;
        const char* message;
    };
    // 18446744073709551615 is the largest unsigned 64-bit number, so one more must be refused and
    // not wrap round to 0. 'e30=' is base64 for '{}', and the same text without its padding is an
    // error. For 'ads auto' followed by 'ads sometimes' the repeat is reported, not the bad value,
    // which fixes the order of the two checks.
    const Case cases[] = {
        {"tap\nseed 3\n", "s.script:2: 'seed' sets up the run and must come before the first command"},
        {"seed -3\n", "s.script:1: seed needs one whole number from 0 to 18446744073709551615, got '-3'"},
        {"seed 18446744073709551616\n",
         "s.script:1: seed needs one whole number from 0 to 18446744073709551615, got '18446744073709551616'"},
        // A setting given twice is refused as such, whatever the values.
        {"seed 1\nseed 2\n", "s.script:2: seed is given twice"},
        {"seed 1\nads manual\nseed 1\n", "s.script:3: seed is given twice"},
        {"ads manual\nads manual\n", "s.script:2: ads is given twice"},
        {"ads auto\nads sometimes\n", "s.script:2: ads is given twice"},
        {"start 2025-01-01T12:00:00Z\nstart 2025-01-02T12:00:00Z\n", "s.script:2: start is given twice"},
        {"load-stages 1\nload-stages 1\n", "s.script:2: load-stages is given twice"},
        {"save none\nsave none\n", "s.script:2: 'save none' is given twice"},
        {"ads sometimes\n", "s.script:1: ads needs one of auto, never, flaky or manual, got 'sometimes'"},
        {"start 2025-02-30T12:00:00Z\n",
         "s.script:1: start needs one UTC time like 2025-01-01T12:00:00Z, got '2025-02-30T12:00:00Z'"},
        {"load-stages 1.5\n", "s.script:1: load-stages needs one whole number from 0 to 1000, got '1.5'"},
        // Only the game's own data files, never a path out of the run's folder.
        {"save ../GameData.json eyJ9\n",
         "s.script:1: save carries GameData.json or GameData.json.bak, got "
         "'../GameData.json'"},
        {"save GameData.json not*base64\n", "s.script:1: save: the bytes are not base64"},
        {"save GameData.json e30\n", "s.script:1: save: the bytes are not base64"},
        {"save GameData.json e30=\nsave GameData.json e30=\n", "s.script:2: save names 'GameData.json' twice"},
        {"save none\nsave GameData.json e30=\n", "s.script:2: 'save none' cannot go with other save lines"},
        {"save\n",
         "s.script:1: 'save' takes 'none' or a file name and its bytes in base64: save GameData.json "
         "BASE64"},
        {"key tab\n", "s.script:1: key must be escape, space or enter, got 'tab'"},
    };
    for (const Case& c : cases) {
        const app::ScriptParse parse = app::ParseScript(c.text, "s.script");
        EXPECT_EQ(parse.error, c.message) << c.text;
        EXPECT_TRUE(parse.commands.empty());
    }
}

// Uses the edges of what is allowed: the largest seed, the last second of a leap day, both save
// files and a leading comment. Only 'key escape' may come out as a command; the rest must land in
// setup.
TEST(ReplayHeaderTest, HeaderLinesSetUpTheRunAndAreNoCommands) {
    const app::ScriptParse parse = app::ParseScript(
        "# a replay\nseed 18446744073709551615\nads flaky\nstart 2024-02-29T23:59:59Z\nload-stages 1\n"
        "save GameData.json e30=\nsave GameData.json.bak e30=\nkey escape\n",
        "s");
    ASSERT_TRUE(parse.Ok()) << parse.error;
    ASSERT_EQ(parse.commands.size(), 1u);
    EXPECT_EQ(parse.commands[0].name, "key");
    EXPECT_EQ(parse.commands[0].line, 8);
    EXPECT_EQ(parse.setup.seed, 18446744073709551615ull);
    EXPECT_EQ(parse.setup.ads, "flaky");
    EXPECT_EQ(parse.setup.startText, "2024-02-29T23:59:59Z");
    EXPECT_EQ(parse.setup.loadStagesPerFrame, 1);
    EXPECT_TRUE(parse.setup.ownData);
    // The files keep the order of their lines, so index 1 is the .bak file. The size is asserted
    // first because the next two checks index into the list.
    ASSERT_EQ(parse.setup.dataFiles.size(), 2u);
    EXPECT_EQ(parse.setup.dataFiles[1].first, "GameData.json.bak");
    EXPECT_EQ(parse.setup.dataFiles[1].second, "{}");
    // 'save none' counts as bringing a save although it carries no bytes; only a script with no
    // save line leaves ownData false. The data folder refusals tested below concern scripts that
    // bring their own save.
    EXPECT_TRUE(app::ParseScript("save none\n", "s").setup.ownData);
    EXPECT_FALSE(app::ParseScript("tap\n", "s").setup.ownData);
}

// Lengths 0, 1, 2 and 3 cover full and padded base64 groups. The last sample is built with an
// explicit length of 6, as its leading zero byte would otherwise end the string at once.
TEST(ReplayHeaderTest, SaveBytesSurviveTheTextExactly) {
    // Every length remainder, and bytes no text file would hold.
    for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                     std::string("{\"Money\":300}\n"), std::string("\0\xff\x80#\r\n", 6)}) {
        const std::string text = app::EncodeBase64(bytes);
        // The encoded text stands as one word on a script line, so white space would split it and
        // '#' would start a comment.
        EXPECT_EQ(text.find_first_of(" \t\r\n#"), std::string::npos) << text;
        std::string back;
        ASSERT_TRUE(app::DecodeBase64(text, back)) << text;
        EXPECT_EQ(back, bytes);
    }
}

// Runs the real game in a process of its own and judges it by exit status, output, trace and the
// files it leaves. GoogleTest builds a new fixture for each test, but several runs within one test
// share the folder, the script name and the trace name.
class ReplayRunTest : public testing::Test {
protected:
    // Returns what the process printed and leaves its exit status in _status, so _status must be
    // read after the call and before the next one. Options in extra go at the end of the command
    // line.
    std::string Run(const std::string& script, const std::string& extra = "") {
        _folder.Put("r.script", script);
        // The player's own data folder, which a replay must leave alone.
        const std::string home = (_folder.Path() / "home").string();
        const std::string temporary = (_folder.Path() / "tmp").string();
        // Existing folders are left as they are, so a save that a test has put under home
        // beforehand survives this. Both must exist even if the game never uses them, because
        // fs::is_empty throws on a missing path.
        fs::create_directories(home);
        fs::create_directories(temporary);
        const GameProcessResult run =
            RunGameProcess("run --headless --script " + (_folder.Path() / "r.script").string() + " --trace " +
                               (_folder.Path() / "t.trace").string() + " " + extra,
                           "env XDG_DATA_HOME=" + home + " TMPDIR=" + temporary + " ");
        _status = run.status;
        return run.output;
    }
    // The trace holds one JSON object per line; a broken line throws and so fails the test. The
    // record is not const, so looking up a missing 'kind' gives null, which matches no kind.
    std::vector<nlohmann::json> Records(const std::string& kind) const {
        std::vector<nlohmann::json> records;
        std::istringstream lines(_folder.Get("t.trace"));
        for (std::string line; std::getline(lines, line);) {
            nlohmann::json record = nlohmann::json::parse(line);
            if (record["kind"] == kind) records.push_back(record);
        }
        return records;
    }
    ScratchFolder _folder;
    // No run has happened yet; -1 equals neither status the tests expect, 0 or 2.
    int _status = -1;
};

// The tests lean on these values: 321 coins, mode 2 and the gift date of 08:00:00Z. Adjacent
// literals join into one line without breaks, and later checks compare the file with it byte for
// byte.
constexpr const char* ReturningSave =
    R"({"ShopData":{"CurrentKnifeIndex":0,"OpenedKnives":[0,3]},"PlayerData":{"Money":321,"SlowMode":0,)"
    R"("LevelPass":0,"SecondLife":0,"Experience":0},"ProgressData":{"CurrentGamemod":2,"CurrentMarkLevel":0,)"
    R"("CurrentCubeLevel":0,"CurrentFlatLevel":0},"SettingsData":{"SoundVolume":1.0,"MusicVolume":1.0},)"
    R"("DailyGiftsData":{"Timer":{"Hours":23,"Minutes":59,"Seconds":59},"Date":"2030-06-01 08:00:00Z",)"
    R"("UnlockedGifts":1,"PickedGifts":1}})";

// The expected countdown, worked through: from 08:00:00 to 09:30:00 plus the 7 s waited is
// 1:30:07, and 24 hours less that is 22:29:53.
TEST_F(ReplayRunTest, AReplayPlaysFromTheSaveItCarriesInAFolderOfItsOwn) {
    const std::string output = Run("seed 9\nads manual\nstart 2030-06-01T09:30:00Z\nsave GameData.json " +
                                   app::EncodeBase64(ReturningSave) + "\nwait 7\nad rewarded loaded\ndump\n");
    ASSERT_EQ(_status, 0) << output;
    const auto states = Records("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["coins"], 321);
    EXPECT_EQ(states[0]["mode"], 2);
    // The clock started where the header says: an hour and a half after the save's daily-gift date, and 7 s on.
    EXPECT_EQ(states[0]["dailyGifts"]["countdown"], "22:29:53") << states[0];
    EXPECT_TRUE(fs::is_empty(_folder.Path() / "home")) << "the replay wrote into the player's data folder";
    EXPECT_TRUE(fs::is_empty(_folder.Path() / "tmp")) << "the replay's own folder was left behind";
}

// First the refusal, with status 2 and the old save unchanged to the byte, then the same script on
// the same folder once the save is gone. 'save none' is refused like a script with save bytes,
// since it too asks for a start of its own.
TEST_F(ReplayRunTest, AFolderThatHoldsASaveIsNotPlayedOver) {
    const fs::path data = _folder.Path() / "data";
    fs::create_directories(data);
    _folder.Put("data/GameData.json", ReturningSave);
    const std::string script = "save none\nwait 1\n";
    const std::string output = Run(script, "--data-dir " + data.string());
    EXPECT_EQ(_status, 2) << output;
    EXPECT_NE(output.find((_folder.Path() / "r.script").string() + ": the script brings its own save, and " +
                          data.string() + " already holds one; give an empty --data-dir, or none\n"),
              std::string::npos)
        << output;
    EXPECT_EQ(_folder.Get("data/GameData.json"), ReturningSave);
    // An empty one is used, and keeps what the run saved.
    fs::remove(data / "GameData.json");
    // The accepted run must print nothing at all.
    EXPECT_EQ(Run(script, "--data-dir " + data.string()), "");
    EXPECT_EQ(_status, 0);
    EXPECT_TRUE(fs::exists(data / "GameData.json"));
}

// A script without a save line, or with it commented out, brings no save; without --data-dir it still never plays
// over the player's own: it plays a first play in a fresh folder, removed after the run.
TEST_F(ReplayRunTest, WithoutADataDirNoScriptTouchesThePlayersSave) {
    // This is where the game looks for the player's save, because Run points XDG_DATA_HOME at
    // home.
    const fs::path players = _folder.Path() / "home" / "knife-game";
    fs::create_directories(players);
    _folder.Put("home/knife-game/GameData.json", ReturningSave);
    for (const std::string script : {"wait 1\ndump\nquit\n", "# save GameData.json e30=\nwait 1\ndump\n"}) {
        SCOPED_TRACE(script);
        const std::string output = Run(script);
        ASSERT_EQ(_status, 0) << output;
        const auto states = Records("state");
        ASSERT_EQ(states.size(), 1u);
        // The player's save has 321 coins and a first play has none, so the count tells which of
        // them was loaded.
        EXPECT_EQ(states[0]["coins"], 0) << "the run played the player's save";
        // The exact list also rules out a backup or temporary file written beside the save.
        EXPECT_EQ(ScratchFolder::NamesIn(players), std::vector<std::string>{"GameData.json"});
        EXPECT_EQ(_folder.Get("home/knife-game/GameData.json"), ReturningSave);
        EXPECT_FALSE(Records("save").empty()) << "the run saved nowhere";
        EXPECT_TRUE(fs::is_empty(_folder.Path() / "tmp")) << "the run's own folder was left behind";
    }
}

// A link under a save's name, even one that points to nothing, would take the script's save out of the folder.
TEST_F(ReplayRunTest, ALinkUnderASaveNameInTheDataDirIsRefused) {
    const fs::path data = _folder.Path() / "data";
    const fs::path outside = _folder.Path() / "outside.json";
    for (const char* name : {"GameData.json", "GameData.json.bak"}) {
        SCOPED_TRACE(name);
        // The second name needs a folder without the first link, or the refusal could come from
        // the wrong one. remove_all deletes a link itself and does not follow it.
        fs::remove_all(data);
        fs::create_directories(data);
        fs::create_symlink(outside, data / name);
        // The script carries only GameData.json, yet a link named GameData.json.bak must be
        // refused as well.
        const std::string output =
            Run("save GameData.json " + app::EncodeBase64(ReturningSave) + "\nwait 1\n", "--data-dir " + data.string());
        EXPECT_EQ(_status, 2) << output;
        EXPECT_EQ(output, (_folder.Path() / "r.script").string() + ": the script brings its own save, and " +
                              (data / name).string() +
                              " is a symbolic link, which the save would be written through; give an empty "
                              "--data-dir, or none\n");
        EXPECT_FALSE(fs::exists(outside));
        // symlink_status looks at the link itself; fs::exists would follow it to the missing
        // target and report nothing there.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(data / name)));
    }
}

}  // namespace
