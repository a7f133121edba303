#include <gtest/gtest.h>

#include <climits>

#include "playfield/PlayfieldFixture.h"
#include "session/LotteryRewarder.h"

namespace {

using R = RewardName;

// A booster count stops at the most an int holds, as the coin balance does: a lottery reward on a full count keeps it
// full in memory and on disk, where a wrap would leave a negative count that the next load resets to none.
class BoosterCountTest : public PlayfieldFixture {};

TEST_F(BoosterCountTest, ALotteryBoosterOnAFullCountKeepsItFull) {
    Start([](ContentData&) {},
          [](GameData& save) {
              save.PlayerData.SlowMode = INT_MAX;
              save.PlayerData.LevelPass = INT_MAX;
              save.PlayerData.SecondLife = INT_MAX - 1;
          });
    Find<LotteryRewarder>("Session").SendRewards({R::Slow, R::LevelPass, R::SecondChance, R::SecondChance});

    DataManager::FinishWrites();  // the host writes saves on a thread of its own
    const auto onDisk = ParseGameData(platform::Storage(dataDir).Read("GameData.json").Value());
    ASSERT_TRUE(onDisk);
    for (const PlayerData& held : {DataManager::GameData().PlayerData, onDisk.Value().PlayerData}) {
        EXPECT_EQ(held.SlowMode, INT_MAX);
        EXPECT_EQ(held.LevelPass, INT_MAX);
        EXPECT_EQ(held.SecondLife, INT_MAX);
    }
}

}  // namespace
