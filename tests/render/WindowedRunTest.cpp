// The game in a window, run as a player or a script runs it: where a script starts, and what
// happens when there is no screen at all.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/GameProcess.h"
#include "render/TestDisplay.h"

namespace {

namespace fs = std::filesystem;

using RunResult = GameProcessResult;

RunResult RunGame(const std::string& prefix, const std::string& arguments) { return RunGameProcess(arguments, prefix); }

class WindowedRunTest : public testing::Test {
protected:
    void SetUp() override {
        _folder = fs::temp_directory_path() / ("knife-window-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder / "data");
    }
    void TearDown() override { fs::remove_all(_folder); }
    std::string Data() const { return (_folder / "data").string(); }
    fs::path _folder;
};

TEST_F(WindowedRunTest, WithoutADisplayTheGameSaysSoAndStops) {
    // The timeout stops a game that would run on unseen.
    const RunResult run =
        RunGame("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 ", "play --data-dir " + Data());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("knife-game: there is no display to open the game window on (DISPLAY and "
                              "WAYLAND_DISPLAY are not set); play headless with './knife-game run --headless "
                              "--script FILE --trace FILE', or in a virtual display with 'xvfb-run -a ./knife-game "
                              "play'\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("XDG_RUNTIME_DIR"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(_folder / "data" / "GameData.json")) << "the game did not start";
}

TEST_F(WindowedRunTest, AScriptStartsOnceTheMainSceneIsUp) {
    ASSERT_EQ(testdisplay::PrivateXServer::Error(), "") << "cannot open a window here";
    // Pressed at once, the buttons must already be there (the daily gifts a first play opens, then the mode
    // button under them); the choice is saved.
    std::ofstream(_folder / "mode.script") << "press DailyGiftClose\npress ModeFlat\n";
    const RunResult run =
        RunGame("", "play --ads never --data-dir " + Data() + " --script " + (_folder / "mode.script").string());
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream save(_folder / "data" / "GameData.json");
    std::stringstream text;
    text << save.rdbuf();
    const nlohmann::json data = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_FALSE(data.is_discarded()) << text.str();
    EXPECT_EQ(data["ProgressData"]["CurrentGamemod"], 2) << text.str();
}

TEST_F(WindowedRunTest, ARefusedScriptStopsBeforeTheWindowOpens) {
    std::ofstream(_folder / "ad.script") << "ad rewarded earned\n";
    // No display is needed to be told.
    const RunResult run = RunGame("env -u DISPLAY -u WAYLAND_DISPLAY ",
                                  "play --data-dir " + Data() + " --script " + (_folder / "ad.script").string());
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(
        run.output.find((_folder / "ad.script").string() + ":1: scripted advertisement outcomes need --ads manual\n"),
        std::string::npos)
        << run.output;
}

}  // namespace
