/*
 * Checks which level each mode stands on and what a change of mode does to the scene. The tests
 * start from three levels per mode, one with out-of-range saved indexes and one with a saved mode,
 * then call LevelManager or the scene's GamemodHandler directly instead of tapping. Results are
 * read from the live GameData, the file on disk, the captured log and the scene's components.
 * Saves reach the disk on another thread, so FinishWrites has to come before a file is read or
 * removed.
 */
#include "playfield/PlayfieldFixture.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "playfield/LevelManager.h"
#include "session/GamemodHandler.h"

namespace {

class LevelCatalogueAndModesTest : public PlayfieldFixture {
protected:
    // Three levels in every mode, told apart by their rewards.
    static void ThreeLevels(ContentData& content) {
        content.MarkLevels.clear();
        content.FlatLevels.clear();
        // Copied before the list is cleared; the three cube levels then differ only in Reward.
        CubeLevelData cube = content.CubeLevels.at(0);
        content.CubeLevels.clear();
        for (int i = 0; i < 3; ++i) {
            // The tens give the mode and the units the index: 12 is the last mark level, 20 the
            // first flat one, 31 the second cube one.
            content.MarkLevels.push_back({10 + i, 0, {Config("oakMark", 0, 2, 5)}});
            content.FlatLevels.push_back({20 + i, 0, {Config("logFlat", 0, 2, 5)}});
            cube.Reward = 30 + i;
            content.CubeLevels.push_back(cube);
        }
    }
};

TEST_F(LevelCatalogueAndModesTest, AdvancingMovesOneModeByOneAndStopsOnTheLastLevel) {
    Start(ThreeLevels);
    ASSERT_EQ(LevelManager::CurrentCubeLevel().Reward, 30);
    LevelManager::NextCubeLevel();
    // The reload happens inside the call: the current record is already the next level.
    EXPECT_EQ(LevelManager::CurrentCubeLevel().Reward, 31);
    // A reference, so the checks after later calls see the index as it then stands.
    const ProgressData& progress = DataManager::GameData().ProgressData;
    EXPECT_EQ(progress.CurrentCubeLevel, 1);
    EXPECT_EQ(progress.CurrentMarkLevel, 0);
    EXPECT_EQ(progress.CurrentFlatLevel, 0);
    // Saves are written by the host's writer thread: wait for it, as a pause does.
    DataManager::FinishWrites();
    const auto saved = platform::Storage(dataDir).Read("GameData.json");
    ASSERT_TRUE(saved);
    EXPECT_NE(saved.Value().find("\"CurrentCubeLevel\":1"), std::string::npos);

    LevelManager::NextCubeLevel();
    ASSERT_EQ(progress.CurrentCubeLevel, 2);
    // On the last level the index stays and nothing is written.
    DataManager::FinishWrites();
    // With the file gone, a write by the next call would show as the file coming back. A write
    // still pending here could bring it back too, hence the wait first.
    ASSERT_TRUE(platform::Storage(dataDir).Remove("GameData.json"));
    LevelManager::NextCubeLevel();
    EXPECT_EQ(progress.CurrentCubeLevel, 2);
    EXPECT_EQ(LevelManager::CurrentCubeLevel().Reward, 32);
    DataManager::FinishWrites();
    EXPECT_FALSE(platform::Storage(dataDir).Read("GameData.json"));
}

TEST_F(LevelCatalogueAndModesTest, SavedIndexOutsideItsListIsBroughtBackIntoIt) {
    Start(ThreeLevels, [](GameData& save) {
        // Past the end goes to the last index, 7 to 2, and below zero to the first, -3 to 0.
        save.ProgressData.CurrentMarkLevel = 7;
        save.ProgressData.CurrentFlatLevel = -3;
    });
    EXPECT_EQ(DataManager::GameData().ProgressData.CurrentMarkLevel, 2);
    EXPECT_EQ(DataManager::GameData().ProgressData.CurrentFlatLevel, 0);
    EXPECT_EQ(LevelManager::CurrentMarkLevel().Reward, 12);
    EXPECT_EQ(LevelManager::CurrentFlatLevel().Reward, 20);
    int lines = 0;
    // Each matching line adds one: one for the mark index, one for the flat.
    for (const std::string& line : logs) lines += line.find("outside the 3 levels") != std::string::npos;
    EXPECT_EQ(lines, 2);
    // The level on the field is the clamped one.
    EXPECT_EQ(Targets().Targets().size(), 1u);
}

TEST_F(LevelCatalogueAndModesTest, SavedModeIsShownAtStartWithoutSoundSaveOrRespawn) {
    Start(ThreeLevels, [](GameData& save) { save.ProgressData.CurrentGamemod = 2; });
    auto& modes = Find<GamemodHandler>("Modes");
    EXPECT_EQ(Find<platform::Image>("Background").sprite, "background_flat");
    for (std::size_t i = 0; i < modes._buttons.size(); ++i)
        EXPECT_FLOAT_EQ(modes._buttons[i]->Owner().LocalScale().x, i == 2 ? modes._selected.x : modes._unselected.x);
    EXPECT_EQ(Count("ButtonClick"), 0);
    EXPECT_TRUE(Find<platform::Animator>("Camera").fired.empty());
}

TEST_F(LevelCatalogueAndModesTest, ButtonIndexBeyondTheModesWrapsAndSwitchesTheCameraView) {
    Start(ThreeLevels);
    auto& modes = Find<GamemodHandler>("Modes");
    auto& camera = Find<platform::Animator>("Camera");
    // Three modes, so 4 wraps to 4 - 3 = 1, the cube mode.
    modes.SelectMod(4);
    EXPECT_EQ(DataManager::GameData().ProgressData.CurrentGamemod, 1);
    EXPECT_EQ(Find<platform::Image>("Background").sprite, "background_cube");
    EXPECT_EQ(camera.fired, (std::vector<std::string>{"EnableSecondView"}));
    modes.SelectMod(4);  // the view does not change, so no trigger
    modes.SelectMod(0);
    EXPECT_EQ(camera.fired, (std::vector<std::string>{"EnableSecondView", "EnableFirstView"}));
    // One click per call, the repeated choice of the same mode included.
    EXPECT_EQ(Count("ButtonClick"), 3);
}

}  // namespace
