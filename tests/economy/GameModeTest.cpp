/*
 * Checks how a save's stored mode integer leads to a mode, its names and its own saved level. The
 * first test goes through the whole file text, parsing and writing it back, while the other two
 * build the progress record directly. Together they cover reading, writing through the returned
 * level, and integers that match no mode.
 */
#include "economy/GameMode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each mode's saved level differs from the others', so a lookup that takes the wrong field shows.
std::string SaveText(int storedMode) {
    // Key order, spacing and number forms such as 1.0 matter here, because a test expects
    // serialising the parsed save to give back exactly this text.
    return R"({"ShopData":{"CurrentKnifeIndex":0,"OpenedKnives":[0]},)"
           R"("PlayerData":{"Money":0,"SlowMode":0,"LevelPass":0,"SecondLife":0,"Experience":0},)"
           R"("ProgressData":{"CurrentGamemod":)" +
           std::to_string(storedMode) +
           R"(,"CurrentMarkLevel":3,"CurrentCubeLevel":5,"CurrentFlatLevel":8},)"
           R"("SettingsData":{"SoundVolume":1.0,"MusicVolume":1.0},)"
           R"("DailyGiftsData":{"Timer":{"Hours":23,"Minutes":59,"Seconds":59},"Date":"2024-05-01 13:07:09Z",)"
           R"("UnlockedGifts":1,"PickedGifts":0}})";
}

TEST(GameModeTest, TheStoredIntegerNamesTheModeAndItsSavedLevel) {
    struct Case {
        int stored;
        GameMode mode;
        const char* name;
        const char* key;
        int savedLevel;
    };
    const Case cases[] = {
        {0, GameMode::Mark, "Mark", "mark", 3},
        {1, GameMode::Cube, "Cube", "cube", 5},
        {2, GameMode::Flat, "Flat", "flat", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = SaveText(c.stored);
        const auto parsed = ParseGameData(text);
        // A failed parse ends the test here, before Value() is read and with the remaining cases
        // not run.
        ASSERT_TRUE(parsed.HasValue()) << parsed.Error().message;
        const ProgressData& progress = parsed.Value().ProgressData;
        EXPECT_EQ(CurrentMode(progress), c.mode);
        EXPECT_TRUE(IsKnownMode(c.mode));
        EXPECT_EQ(ModeInfo(c.mode).Name, c.name);
        EXPECT_EQ(ModeInfo(c.mode).Key, c.key);
        EXPECT_EQ(CurrentSavedLevel(progress), c.savedLevel);
        // The file keeps its integers: the mode type is never what is written.
        EXPECT_EQ(SerializeGameData(parsed.Value()), text);
    }
}

TEST(GameModeTest, WritingAModesSavedLevelLeavesTheOthersAlone) {
    for (const GameMode mode : GameModes) {
        SCOPED_TRACE(std::string(ModeInfo(mode).Name));
        ProgressData progress{0, 3, 5, 8};
        SavedLevel(progress, mode) = 40;
        // An untouched record supplies the expected levels: after 40 goes to Mark, Mark must read
        // 40 and the other two their starting values.
        for (const GameMode other : GameModes)
            EXPECT_EQ(SavedLevel(progress, other), other == mode ? 40 : SavedLevel(ProgressData{0, 3, 5, 8}, other));
        EXPECT_EQ(progress.CurrentGamemod, 0) << "the mode itself is not touched";
    }
}

TEST(GameModeTest, AValueOutsideTheModesIsUnknownAndReadsMarksLevel) {
    // The known modes are 0 to 2, so -1 lies just below them and 3 just above.
    for (const int stored : {-1, 3, 7}) {
        SCOPED_TRACE(stored);
        const ProgressData progress{stored, 3, 5, 8};
        const GameMode mode = CurrentMode(progress);
        EXPECT_FALSE(IsKnownMode(mode));
        EXPECT_EQ(int(mode), stored) << "the value survives for each reader to judge";
        // The lookup falls back to Mark's entry although the mode itself keeps its odd value, so
        // callers must ask IsKnownMode to notice it.
        EXPECT_EQ(ModeInfo(mode).Mode, GameMode::Mark);
        EXPECT_EQ(CurrentSavedLevel(progress), 3);
    }
}

}  // namespace
