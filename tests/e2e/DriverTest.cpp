#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Script.h"

namespace {

TEST(DriverScriptTest, BadLinesAreRejectedNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"tap\nthrow\n", "s.script:2: unknown command 'throw'"},
        {"wait\n", "s.script:1: 'wait' takes seconds: wait SECONDS"},
        {"wait soon\n", "s.script:1: wait needs a number of seconds of at least 0, got 'soon'"},
        {"wait -1\n", "s.script:1: wait needs a number of seconds of at least 0, got '-1'"},
        {"frames 2.5\n", "s.script:1: frames needs a whole number of at least 0, got '2.5'"},
        {"# comment\n\npress\n", "s.script:3: 'press' takes a widget name: press NAME"},
        {"drag Pages far\n", "s.script:1: drag distance 'far' is not a number"},
        {"clock 60\n", "s.script:1: clock needs +SECONDS, got '60'"},
        {"ad banner loaded\n", "s.script:1: ad kind must be interstitial or rewarded, got 'banner'"},
        {"ad rewarded paid\n",
         "s.script:1: ad outcome must be loaded, failed-to-load, failed-to-show, earned or closed, got 'paid'"},
        {"tap now\n", "s.script:1: 'tap' takes no arguments"},
    };
    for (const Case& c : cases) {
        const app::ScriptParse parse = app::ParseScript(c.text, "s.script");
        EXPECT_EQ(parse.error, c.message) << c.text;
        EXPECT_TRUE(parse.commands.empty());
    }
}

TEST(DriverScriptTest, GoodScriptKeepsCommandsWithTheirLinesAndNumbers) {
    const app::ScriptParse parse = app::ParseScript(
        "tap # throw\n\nwait 1.5\nframes 3\nclock +86400\ndrag ShopPages -200\nad rewarded earned\n", "s");
    ASSERT_TRUE(parse.Ok()) << parse.error;
    ASSERT_EQ(parse.commands.size(), 6u);
    EXPECT_EQ(parse.commands[0].name, "tap");
    EXPECT_EQ(parse.commands[1].line, 3);
    EXPECT_DOUBLE_EQ(parse.commands[1].number, 1.5);
    EXPECT_DOUBLE_EQ(parse.commands[3].number, 86400);
    EXPECT_DOUBLE_EQ(parse.commands[4].number, -200);
    EXPECT_EQ(parse.commands[5].args[1], "earned");
}

std::string RunGame(const std::string& arguments, int& status) {
    const std::string command = std::string(KNIFE_GAME_BINARY) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 256> buffer{};
    while (pipe && fgets(buffer.data(), int(buffer.size()), pipe)) output += buffer.data();
    status = pipe ? pclose(pipe) : -1;
    return output;
}

TEST(DriverRunTest, BadScriptLineStopsTheRunWithNonZeroStatus) {
    const auto dir = std::filesystem::temp_directory_path() / "knife-driver-test";
    std::filesystem::create_directories(dir);
    const auto script = dir / "bad.script";
    std::ofstream(script) << "tap\nwait 1\nthrow hard\n";
    int status = 0;
    const std::string output = RunGame("run --headless --script " + script.string() + " --trace " +
                                           (dir / "t.trace").string() + " --data-dir " + (dir / "data").string(),
                                       status);
    EXPECT_NE(status, 0);
    EXPECT_NE(output.find("bad.script:3: unknown command 'throw'"), std::string::npos) << output;
}

TEST(DriverRunTest, BadClockOptionIsRefused) {
    const auto dir = std::filesystem::temp_directory_path() / "knife-driver-test";
    std::filesystem::create_directories(dir);
    const auto script = dir / "ok.script";
    std::ofstream(script) << "tap\n";
    int status = 0;
    const std::string output = RunGame("run --headless --script " + script.string() + " --trace " +
                                           (dir / "t.trace").string() + " --clock yesterday",
                                       status);
    EXPECT_NE(status, 0);
    EXPECT_NE(output.find("--clock"), std::string::npos) << output;
}

}  // namespace
