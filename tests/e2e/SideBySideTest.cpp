// Games on threads of one process share nothing: each headless run played beside others writes,
// byte for byte, the trace it writes alone (the expected trace beside its script).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "economy/DataManager.h"
#include "economy/GameData.h"
#include "host/GameHost.h"
#include "platform/ScratchFolder.h"
#include "platform/Services.h"
#include "platform/Storage.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The command line a script's run is given by RunScript.cmake: its "#!" options, with "@DIR@" for its folder.
std::vector<std::string> ScriptOptions(const fs::path& script) {
    std::ifstream in(script);
    std::string first;
    std::getline(in, first);
    std::vector<std::string> options;
    if (first.rfind("#!", 0) != 0) return options;
    std::istringstream words(first.substr(2));
    for (std::string word; words >> word;) {
        for (std::size_t at; (at = word.find("@DIR@")) != std::string::npos;)
            word.replace(at, 5, script.parent_path().string());
        options.push_back(word);
    }
    return options;
}

struct Play {
    fs::path script;
    fs::path trace;
    int status = -1;
};

// Plays the script headless on a data folder of its own, as `knife-game run --headless` does.
void RunScript(Play& play, const fs::path& work) {
    const fs::path data = work / "data";
    fs::create_directories(data);
    fs::path save = play.script;
    save.replace_extension(".save.json");
    if (fs::exists(save)) fs::copy_file(save, data / "GameData.json");
    play.trace = work / "run.trace";
    std::vector<std::string> args = {"knife-game",         "run",     "--headless",        "--script",
                                     play.script.string(), "--trace", play.trace.string(), "--data-dir",
                                     data.string()};
    for (const std::string& option : ScriptOptions(play.script)) args.push_back(option);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    play.status = app::RunCommandLine(int(args.size()), argv.data());
}

TEST(SideBySideTest, GamesOnThreadsOfOneProcessEachPlayTheTraceTheyPlayAlone) {
    const fs::path e2e = fs::path(KNIFE_TEST_DIR) / "e2e";
    // A level won in each mode, on the shipped and on the fixture content, a purchase, a lottery and a booster from a
    // save, a second chance through an advertisement, and the same script twice: what one game does must not reach
    // another.
    const char* const scripts[] = {
        "playfield/first_level_mark.script",
        "playfield/first_level_cube.script",
        "playfield/win_mark.script",
        "boosters/slow_mode_mid_level.script",
        "lottery/lottery_won_and_collected.script",
        "shop/shop_page_select_buy.script",
        "session/lost_second_chance_then_won.script",
        "playfield/first_level_mark.script",
    };
    ScratchFolder folder;
    std::vector<Play> plays;
    for (const char* script : scripts) plays.push_back({e2e / script, {}, -1});
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < plays.size(); ++i)
        threads.emplace_back(RunScript, std::ref(plays[i]), folder.Path() / std::to_string(i));
    for (std::thread& thread : threads) thread.join();

    for (const Play& play : plays) {
        SCOPED_TRACE(play.script.string());
        EXPECT_EQ(play.status, 0);
        fs::path expected = play.script;
        expected.replace_extension(".trace");
        const std::string trace = ReadAll(play.trace);
        EXPECT_FALSE(trace.empty());
        EXPECT_TRUE(trace == ReadAll(expected)) << "the run beside others wrote " << play.trace.string();
    }
}

// `host = std::make_unique<GameHost>(...)` makes the new game before the old one ends: the old one is taken down
// in its own game, and leaves the new one's services, save record and objects as they are.
TEST(SideBySideTest, AHostReplacedByOneMadeBeforeItEndsLeavesTheNewGameWhole) {
    ScratchFolder folder;
    auto startIn = [&](const std::string& name, int money) {
        GameData save = FirstPlayRecord(std::chrono::system_clock::now());
        save.PlayerData.Money = money;
        EXPECT_TRUE(platform::Storage(folder.Path() / name).Write("GameData.json", SerializeGameData(save)));
        app::HostOptions options;
        options.dataDir = folder.Path() / name;
        options.contentDir = KNIFE_SOURCE_DIR "/content";
        options.ads = "never";
        auto host = std::make_unique<app::GameHost>(options);
        std::ostringstream errors;
        EXPECT_TRUE(host->LoadContent(errors)) << errors.str();
        host->Start();
        for (int frame = 0; frame < 600 && !host->IsMainSceneUp(); ++frame) host->Step(1.0 / 60);
        EXPECT_TRUE(host->IsMainSceneUp());
        return host;
    };
    auto host = startIn("old", 5);
    EXPECT_EQ(DataManager::GameData().PlayerData.Money, 5);
    host = startIn("new", 250);

    ASSERT_NE(platform::Services::GetStorage(), nullptr) << "the old game's end took the new one's storage";
    EXPECT_EQ(platform::Services::GetStorage()->DataDir(), folder.Path() / "new");
    EXPECT_EQ(DataManager::GameData().PlayerData.Money, 250);
    for (int frame = 0; frame < 120; ++frame) host->Step(1.0 / 60);
    EXPECT_EQ(host->Engine().ActiveScene().Name(), "Main");
    EXPECT_NE(host->FindWidget(app::GameHost::PlayAreaName), nullptr) << "the new game's objects are all there";
    DataManager::GameData().PlayerData.Money += 1;
    DataManager::Save();
    host.reset();
    const auto saved = platform::Storage(folder.Path() / "new").Read("GameData.json");
    ASSERT_TRUE(saved);
    const auto record = ParseGameData(saved.Value());
    ASSERT_TRUE(record);
    EXPECT_EQ(record.Value().PlayerData.Money, 251) << "the new game saved to its own folder";
}

}  // namespace
