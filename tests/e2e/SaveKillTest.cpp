// Kills a real game process at every save it makes while it plays a driver script, loads what it left on disk as
// the next start would, and checks that the coins, knives, boosters, experience, levels and claimed daily gifts
// are those of a moment between two frames of the uninterrupted run: every player action landed whole or not at
// all. The process kills itself through a preloaded shim, just before its Nth save replaces "GameData.json".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/SaveFile.h"
#include "platform/GameProcess.h"
#include "platform/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path E2eDir = fs::path(KNIFE_TEST_DIR) / "e2e";
constexpr int KilledStatus = 128 + 9;  // SIGKILL
constexpr int MostSaves = 60;          // more means the script no longer stops

std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// What a save holds of the player's goods, in the names of the driver's state record.
json Goods(const GameData& data) {
    return {
        {"coins", data.PlayerData.Money},
        {"boosters",
         {{"slowMode", data.PlayerData.SlowMode},
          {"levelPass", data.PlayerData.LevelPass},
          {"secondLife", data.PlayerData.SecondLife}}},
        {"experience", data.PlayerData.Experience},
        {"levels",
         {data.ProgressData.CurrentMarkLevel, data.ProgressData.CurrentCubeLevel, data.ProgressData.CurrentFlatLevel}},
        {"mode", data.ProgressData.CurrentGamemod},
        {"knife", data.ShopData.CurrentKnifeIndex},
        {"ownedKnives", data.ShopData.OpenedKnives},
        {"picked", data.DailyGiftsData.PickedGifts}};
}

// The same from a state record. The daily-gift counters are in it only while the main scene is up; claims happen
// only there, so the last count seen (or the starting save's) holds in between.
json Goods(const json& state, int& picked) {
    if (state.contains("dailyGifts")) picked = state["dailyGifts"]["picked"].get<int>();
    return {{"coins", state["coins"]},
            {"boosters", state["boosters"]},
            {"experience", state["experience"]},
            {"levels", state["levels"]},
            {"mode", state["mode"]},
            {"knife", state["knife"]},
            {"ownedKnives", state["ownedKnives"]},
            {"picked", picked}};
}

// The script with a state record after every frame, so that every moment between two frames is on record. Its
// "#!" line gives the run's options, as for the end-to-end scripts.
struct FramedScript {
    std::string text;
    std::string options;
};

FramedScript EveryFrameDumped(const fs::path& script) {
    FramedScript framed;
    std::istringstream lines(ReadText(script));
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        if (first && line.rfind("#!", 0) == 0) {
            framed.options = line.substr(2);
            for (std::size_t at; (at = framed.options.find("@DIR@")) != std::string::npos;)
                framed.options.replace(at, 5, script.parent_path().string());
        }
        first = false;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string command;
        double number = 0;
        if (!(words >> command)) continue;
        if (command == "wait" || command == "frames") {
            words >> number;
            const long frames = command == "wait" ? std::lround(number * 60) : std::lround(number);
            for (long i = 0; i < frames; ++i) framed.text += "frames 1\ndump\n";
        } else if (command == "seed" || command == "ads" || command == "start" || command == "load-stages" ||
                   command == "save" || command == "quit" || command == "dump") {
            framed.text += line + "\n";
        } else {
            framed.text += line + "\ndump\n";
        }
    }
    return framed;
}

struct Figures {
    int actions = 0;
    int kills = 0;
    int restarts = 0;
    int checked = 0;
    int wrong = 0;
};

struct Scenario {
    const char* script;  // under tests/e2e; a NAME.save.json beside it is the save the run starts from
    const char* actions;
    int actionCount;
    const char* expected;  // what the player has at the end (fields of the goods)
};

void KillAtEverySave(const Scenario& scenario, Figures& figures) {
    const fs::path script = E2eDir / scenario.script;
    const fs::path save = fs::path(script).replace_extension(".save.json");
    const FramedScript framed = EveryFrameDumped(script);
    ScratchFolder work;
    work.Put("framed.script", framed.text);
    // Up to the main scene, whatever screen opens first, and what the player has there.
    work.Put("restart.script", "wait 6\ndump\nquit\n");
    int startPicked = 0;
    if (fs::exists(save)) startPicked = json::parse(ReadText(save))["DailyGiftsData"]["PickedGifts"].get<int>();

    std::vector<std::pair<int, json>> landed;  // the goods each kill left, by the save it struck
    fs::path finished;
    for (int at = 1; at <= MostSaves && finished.empty(); ++at) {
        const fs::path data = work.Path() / ("data-" + std::to_string(at));
        fs::create_directory(data);
        if (fs::exists(save)) fs::copy_file(save, data / "GameData.json");
        const fs::path trace = work.Path() / ("run-" + std::to_string(at) + ".trace");
        const std::string prefix = "env LD_PRELOAD=" + std::string(KNIFE_SAVE_KILL_SHIM) +
                                   " KNIFE_KILL_AT_SAVE=" + std::to_string(at) + " ASAN_OPTIONS=\"${ASAN_OPTIONS}" +
                                   ":verify_asan_link_order=0\" ";
        const GameProcessResult run =
            RunGameProcess("run --headless --script " + (work.Path() / "framed.script").string() + " --trace " +
                               trace.string() + " --data-dir " + data.string() + " " + framed.options,
                           prefix);
        if (run.status == 0) {
            finished = trace;
        } else {
            ASSERT_EQ(run.status, KilledStatus) << scenario.script << ", save " << at << ":\n" << run.output;
            ++figures.kills;
        }
        SaveFile::LoadResult loaded = SaveFile{platform::Storage(data)}.Load(std::chrono::system_clock::now());
        ASSERT_NE(loaded.Source, SaveFile::Source::FirstPlayAllBroken) << scenario.script << ", save " << at;
        landed.emplace_back(at, Goods(loaded.Data));
        if (run.status == 0) continue;
        // The game started again on what the kill left plays with exactly those goods.
        const fs::path restartTrace = work.Path() / ("restart-" + std::to_string(at) + ".trace");
        const GameProcessResult restart =
            RunGameProcess("run --headless --script " + (work.Path() / "restart.script").string() + " --trace " +
                           restartTrace.string() + " --data-dir " + data.string() + " --ads never");
        ASSERT_EQ(restart.status, 0) << scenario.script << ", restart after save " << at << ":\n" << restart.output;
        json restarted;
        int restartPicked = loaded.Data.DailyGiftsData.PickedGifts;
        std::istringstream restartRecords(ReadText(restartTrace));
        for (std::string line; std::getline(restartRecords, line);) {
            const json record = json::parse(line);
            if (record["kind"] == "state") restarted = Goods(record, restartPicked);
        }
        EXPECT_EQ(restarted, landed.back().second)
            << scenario.script << ": the restart after save " << at << " plays with other goods than its save holds";
        ++figures.restarts;
    }
    ASSERT_FALSE(finished.empty()) << scenario.script << " made more than " << MostSaves << " saves";
    ASSERT_GT(landed.size(), 1u) << scenario.script << ": no save was struck";

    std::set<json> between;
    json last;
    int picked = startPicked;
    std::istringstream records(ReadText(finished));
    for (std::string line; std::getline(records, line);) {
        const json record = json::parse(line);
        if (record["kind"] == "state") between.insert(last = Goods(record, picked));
    }
    ASSERT_FALSE(last.is_null()) << scenario.script << ": no state record";
    const json expected = json::parse(scenario.expected);
    for (auto field = expected.begin(); field != expected.end(); ++field)
        EXPECT_EQ(last[field.key()], field.value()) << scenario.script << ": the run did not give what it plays for";
    EXPECT_EQ(landed.back().second, last) << scenario.script << ": the finished run's save";

    for (const auto& [at, goods] : landed) {
        ++figures.checked;
        if (between.count(goods)) continue;
        ++figures.wrong;
        ADD_FAILURE() << scenario.script << ": killed at save " << at << ", the save holds half an action:\n"
                      << goods.dump();
    }
    figures.actions += scenario.actionCount;
    std::cout << scenario.script << " (" << scenario.actions << "): " << landed.size() - 1 << " kills\n";
}

TEST(SaveKillTest, EveryActionLandsWholeOrNotAtAllWhereverTheGameIsKilled) {
    const Scenario scenarios[] = {
        {"dailygifts/gift_claimed_then_the_next_a_day_later.script", "two coin gifts claimed", 2,
         R"({"coins":125,"picked":2})"},
        {"dailygifts/knife_gift_owned_and_not.script", "a knife gift, an owned knife gift", 2,
         R"({"coins":500,"picked":6,"ownedKnives":[0,16,6],"knife":6})"},
        {"lottery/lottery_won_and_collected.script", "a lottery collected, a skin among its rewards", 1,
         R"({"coins":20,"boosters":{"slowMode":0,"levelPass":0,"secondLife":1},"knife":60})"},
        {"lottery/lottery_continued_after_an_advertisement.script", "a longer lottery list with a skin collected", 1,
         R"({"knife":49})"},
        {"lottery/lottery_lost_on_death.script", "a lottery lost on its Death section", 1,
         R"({"coins":0,"boosters":{"slowMode":0,"levelPass":0,"secondLife":0}})"},
        {"session/lost_second_chance_then_won.script", "a level lost, a second chance, the level won", 2,
         R"({"levels":[1,0,0]})"},
        {"gifts/gift_cut_and_opened_in_a_won_level.script", "a gift box opened", 1, R"({"ownedKnives":[0,29]})"},
        {"saves/experience_gift_level_knife_double.script",
         "the experience reward, a gift box opened, a level won with its knife, the double reward", 4,
         R"({"ownedKnives":[0,29,30,5],"knife":5,"levels":[1,0,0],"coins":20})"},
        {"boosters/skip_last_target_wins.script", "a skip used", 1,
         R"({"boosters":{"slowMode":0,"levelPass":0,"secondLife":0}})"},
        {"boosters/slow_mode_mid_level.script", "a slow mode used", 1,
         R"({"boosters":{"slowMode":1,"levelPass":0,"secondLife":0}})"},
        {"shop/shop_page_select_buy.script", "a knife bought", 1, R"({"coins":50})"},
    };
    Figures figures;
    for (const Scenario& scenario : scenarios) KillAtEverySave(scenario, figures);
    std::cout << "actions covered " << figures.actions << ", kills made " << figures.kills << ", restarts "
              << figures.restarts << ", records checked " << figures.checked << ", wrong: " << figures.wrong << "\n";
    EXPECT_EQ(figures.wrong, 0);
}

}  // namespace
