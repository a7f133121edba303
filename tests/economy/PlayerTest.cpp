/*
 * Checks how Player changes, saves and announces the balance. The table test sets a balance in the
 * loaded record, lets a player start from it, makes one change and compares the player, the record
 * in memory and the file as seen from inside the event handler. The last test follows when the
 * player takes its balance from the record and when it stops looking there.
 */
#include "economy/Player.h"

#include <gtest/gtest.h>

#include <climits>

#include "economy/DataManager.h"
#include "economy/ServiceSetup.h"

namespace {

GameData WithMoney(int money) {
    GameData data = FirstPlayRecord(ServiceSetup::Start);
    data.PlayerData.Money = money;
    return data;
}

// Parses the file without the loader's range check, so a balance below 0, such as the -20 of one
// case, comes back as it was written.
int MoneyOnDisk(const ServiceSetup& setup) {
    return ParseGameData(setup.folder.Get("GameData.json")).Value().PlayerData.Money;
}

enum class Change { Deposit, Withdraw };

struct MoneyCase {
    // Also becomes part of the test's name, so it may hold only letters and digits.
    std::string label;
    int start;
    Change change;
    int count;
    int expected;
};

void PrintTo(const MoneyCase& example, std::ostream* out) { *out << example.label; }

class PlayerMoneyTest : public ::testing::TestWithParam<MoneyCase> {
protected:
    ServiceSetup setup;
};

TEST_P(PlayerMoneyTest, SavesTheNewBalanceThenRaisesIsMoneyChangedOnce) {
    const MoneyCase& example = GetParam();
    setup.folder.Put("GameData.json", SerializeGameData(WithMoney(0)));
    setup.CreateDataManager();
    // Set in memory, not on disk: a saved balance below 0 would be held at 0 by the loader.
    DataManager::GameData().PlayerData.Money = example.start;
    Player& player = *setup.engine.CreateObject("Player").AddComponent<Player>();
    setup.Frames(1);
    ASSERT_EQ(player.Money(), example.start);

    std::vector<int> seenOnDisk;
    const platform::Subscription seen =
        player.IsMoneyChanged.Subscribe([&] { seenOnDisk.push_back(MoneyOnDisk(setup)); });
    if (example.change == Change::Deposit)
        player.DepositMoney(example.count);
    else
        player.WithdrawMoney(example.count);

    EXPECT_EQ(player.Money(), example.expected);
    EXPECT_EQ(DataManager::GameData().PlayerData.Money, example.expected);
    // A single element proves a single event, even for a deposit of 0 that leaves the balance as
    // it was.
    EXPECT_EQ(seenOnDisk, std::vector<int>{example.expected});  // saved before the event
}

// The two range cases would overflow an int: INT_MAX - 1 + 5 must stop at INT_MAX, and INT_MIN + 1
// - 5 at INT_MIN. A withdrawal larger than the balance goes through, so a caller has to compare
// with Money() first.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerMoneyTest,
    ::testing::Values(MoneyCase{"DepositTen", 100, Change::Deposit, 10, 110},
                      MoneyCase{"WithdrawFifty", 120, Change::Withdraw, 50, 70},
                      MoneyCase{"DepositZero", 100, Change::Deposit, 0, 100},
                      MoneyCase{"NegativeDepositTakesOff", 5, Change::Deposit, -3, 2},
                      MoneyCase{"WithdrawIsNotTested", 10, Change::Withdraw, 30, -20},
                      MoneyCase{"StopsAtTheTopOfTheRange", INT_MAX - 1, Change::Deposit, 5, INT_MAX},
                      MoneyCase{"StopsAtTheBottomOfTheRange", INT_MIN + 1, Change::Withdraw, 5, INT_MIN}),
    [](const ::testing::TestParamInfo<MoneyCase>& paramInfo) { return paramInfo.param.label; });

TEST(PlayerTest, ReadsTheSavedBalanceBeforeItHasStartedButNotBeforeTheRecordIsLoaded) {
    ServiceSetup setup;
    setup.folder.Put("GameData.json", SerializeGameData(WithMoney(250)));
    Player& early = *setup.engine.CreateObject("Early").AddComponent<Player>();
    EXPECT_EQ(early.Money(), 0);  // nothing loaded yet

    setup.CreateDataManager();
    Player& player = *setup.engine.CreateObject("Player").AddComponent<Player>();
    EXPECT_EQ(player.Money(), 250);
    EXPECT_EQ(early.Money(), 250);

    // From then on the player keeps its own balance, as every coin change goes through it.
    DataManager::GameData().PlayerData.Money = 7;
    setup.Frames(1);
    EXPECT_EQ(player.Money(), 250);
    player.DepositMoney(1);
    // 250 + 1 and not 7 + 1: the player's own balance wins and replaces the 7 put into the record.
    EXPECT_EQ(MoneyOnDisk(setup), 251);
}

}  // namespace
