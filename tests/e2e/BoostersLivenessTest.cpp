/*
 * Plays the game with random input from a save that holds 50 of each booster, and fails if a run
 * gets stuck or reports errors. Nine runs cover three advertisement settings with three seeds
 * each. After a run the save is read back to count the boosters spent, and the totals must show
 * that both kinds were really used.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "e2e/LivenessHarness.h"
#include "platform/ScratchFolder.h"

namespace {

// A returning player with boosters to spare, so that both booster buttons are up in every session and the
// random player presses them at any moment: mid-throw, during moves, in the end pause, under advertisements.
constexpr const char* SaveWithBoosters =
    R"({"ShopData":{"CurrentKnifeIndex":0,"OpenedKnives":[0]},"PlayerData":{"Money":0,"SlowMode":50,"LevelPass":50,)"
    R"("SecondLife":1,"Experience":0},"ProgressData":{"CurrentGamemod":0,"CurrentMarkLevel":0,"CurrentCubeLevel":0,)"
    R"("CurrentFlatLevel":0},"SettingsData":{"SoundVolume":1.0,"MusicVolume":1.0},"DailyGiftsData":{"Timer":)"
    R"({"Hours":23,"Minutes":59,"Seconds":59},"Date":"2025-01-01 12:00:00Z","UnlockedGifts":1,"PickedGifts":0}})";

TEST(BoostersLivenessTest, RandomPressesOfTheBoostersNeverLeaveTheGameStuck) {
    const std::vector<std::string> names = liveness::DocumentedNames(KNIFE_SOURCE_DIR "/docs/driver.md");
    // The random player is given these documented names, so a button missing from the list would
    // leave its booster untested.
    ASSERT_NE(std::find(names.begin(), names.end(), "SlowModeButton"), names.end());
    ASSERT_NE(std::find(names.begin(), names.end(), "SkipTargetButton"), names.end());
    int slowModesUsed = 0, skipsUsed = 0;
    for (const char* ads : {"auto", "never", "manual"})
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string("--ads ") + ads + " --seed " + std::to_string(seed));
            // A new folder for each run, so that each starts from the full 50.
            ScratchFolder folder;
            // The temporary stream closes at the end of the statement, so the save is complete on
            // disk before the game starts.
            std::ofstream(folder.Path() / "GameData.json") << SaveWithBoosters;
            liveness::RunSettings settings;
            settings.contentDir = KNIFE_TEST_DIR "/e2e/fixtures/playfield";
            settings.dataDir = folder.Path();
            settings.ads = ads;
            settings.seed = seed;
            const liveness::RunReport report = liveness::Run(settings, names);
            EXPECT_TRUE(report.stuck.empty()) << report.stuck.front();
            EXPECT_TRUE(report.errors.empty()) << report.errors.front();
            EXPECT_GE(report.sessions, 1);
            std::ifstream saved(folder.Path() / "GameData.json");
            // The last argument turns exceptions off: broken JSON gives a discarded value, which
            // must be ruled out before it is indexed.
            const nlohmann::json data = nlohmann::json::parse(saved, nullptr, false);
            ASSERT_FALSE(data.is_discarded());
            // The save holds what is left, so 47 left adds 3.
            slowModesUsed += 50 - data["PlayerData"]["SlowMode"].get<int>();
            skipsUsed += 50 - data["PlayerData"]["LevelPass"].get<int>();
            if (!report.stuck.empty() || !report.errors.empty()) {
                // The name carries the settings, as in liveness-boosters-never-2.script, so
                // failing runs do not overwrite each other's script.
                const std::string path =
                    std::string("liveness-boosters-") + ads + "-" + std::to_string(seed) + ".script";
                std::ofstream(path) << report.script;
                ADD_FAILURE() << "script kept as " << std::filesystem::absolute(path) << " (start from the save above)";
            }
        }
    // The runs did reach the boosters: a stored booster is spent only by a press that used it.
    EXPECT_GT(slowModesUsed, 0);
    EXPECT_GT(skipsUsed, 0);
    std::cout << "boosters liveness: " << slowModesUsed << " slow modes and " << skipsUsed << " skips used\n";
}

}  // namespace
