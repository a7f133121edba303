/*
 * Drives a MoneyDisplayer and a Player frame by frame and reads the label after each step. Build
 * writes a balance to disk, loads it and wires the two components; the tests then change the
 * balance through the player, whose event starts the count in the displayer. The count runs as a
 * coroutine, so the tests also check that none is left running once the label has reached the
 * balance.
 */
#include "economy/MoneyDisplayer.h"

#include <gtest/gtest.h>

#include "economy/DataManager.h"
#include "economy/Player.h"
#include "economy/ServiceSetup.h"
#include "platform/ui/Text.h"

namespace {

class MoneyDisplayerTest : public ::testing::Test {
protected:
    // The displayer is placed before the player, so it starts first: it must still show the saved balance.
    void Build(int savedMoney) {
        GameData data = FirstPlayRecord(ServiceSetup::Start);
        data.PlayerData.Money = savedMoney;
        setup.folder.Put("GameData.json", SerializeGameData(data));
        setup.CreateDataManager();

        platform::GameObject& label = setup.engine.CreateObject("Money");
        text = label.AddComponent<platform::Text>();
        // The displayer must not wake before its player and label are set, so it waits under an
        // inactive parent.
        platform::GameObject& holder = setup.engine.CreateObject("Holder");
        holder.SetActive(false);
        platform::GameObject& displayerObject = setup.engine.CreateObject("MoneyDisplayer", &holder);
        displayer = displayerObject.AddComponent<MoneyDisplayer>();
        player = setup.engine.CreateObject("Player").AddComponent<Player>();
        displayer->_player = player;
        displayer->_moneyText = text;
        holder.SetActive(true);
        setup.Frames(1);
    }
    // Counts the coroutines of the whole engine, not just those of the displayer.
    std::size_t Running() { return setup.engine.Coroutines().RunningCount(); }

    ServiceSetup setup;
    // These point to components owned by the engine in setup, and are null until Build has run.
    platform::Text* text = nullptr;
    MoneyDisplayer* displayer = nullptr;
    Player* player = nullptr;
};

TEST_F(MoneyDisplayerTest, ShowsTheSavedBalanceWhenStartedBeforeThePlayer) {
    Build(250);
    EXPECT_EQ(text->text, "250");
}

struct CountCase {
    std::string label;
    int start;
    int change;         // deposited with its sign
    // For a change of 10 the wait is 0.03 s, or 1.8 frames, so 2; for 50 it is 0.36 frames, so 1;
    // for 3 it is exactly 6.
    int framesPerStep;  // 0.3 / |change| seconds, rounded up to whole frames of 1/60 s
};

void PrintTo(const CountCase& example, std::ostream* out) { *out << example.label; }

class MoneyCountTest : public MoneyDisplayerTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(MoneyCountTest, CountsInUnitStepsToTheNewBalance) {
    const CountCase& example = GetParam();
    Build(example.start);
    ASSERT_EQ(text->text, std::to_string(example.start));

    player->DepositMoney(example.change);
    const int direction = example.change > 0 ? 1 : -1;
    const int end = example.start + example.change;
    // The first step is shown at once; each later one when its wait is over.
    for (int frame = 0; frame <= std::abs(example.change) * example.framesPerStep + 3; ++frame) {
        // With 10 steps of 2 frames, frame 0 shows step 1, frame 2 step 2 and frame 18 step 10;
        // the minimum then holds the label at the end for the frames left.
        const int steps = std::min(1 + frame / example.framesPerStep, std::abs(example.change));
        ASSERT_EQ(text->text, std::to_string(example.start + direction * steps)) << "frame " << frame;
        setup.Frames(1);
    }
    EXPECT_EQ(text->text, std::to_string(end));
    EXPECT_EQ(Running(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoneyCountTest,
                         ::testing::Values(CountCase{"TenUpEveryThreeHundredths", 100, 10, 2},
                                           CountCase{"FiftyDownOnePerFrame", 120, -50, 1},
                                           CountCase{"ThreeUpEveryTenth", 0, 3, 6}),
                         [](const ::testing::TestParamInfo<CountCase>& paramInfo) { return paramInfo.param.label; });

TEST_F(MoneyDisplayerTest, ADepositOfNothingLeavesTheLabelAndEndsAtOnce) {
    Build(100);
    const std::size_t before = Running();
    const std::size_t savesBefore = setup.TraceRecords("save").size();
    player->DepositMoney(0);
    EXPECT_EQ(text->text, "100");
    EXPECT_EQ(Running(), before);
    // A change of 0 still saves, though there is nothing to count.
    EXPECT_EQ(setup.TraceRecords("save").size(), savesBefore + 1);
}

TEST_F(MoneyDisplayerTest, AWithdrawalDuringACountUpStillEndsOnTheBalance) {
    Build(100);
    player->DepositMoney(100);
    setup.Frames(20);
    player->WithdrawMoney(150);  // below the count shown
    // The label stands near 121 here, so the count must turn round and go down some 70 steps; at
    // one a frame, 120 frames are enough.
    setup.Frames(120);
    EXPECT_EQ(text->text, "50");
    EXPECT_EQ(Running(), 0u);
}

TEST_F(MoneyDisplayerTest, ADisabledDisplayerNoLongerFollowsThePlayer) {
    Build(100);
    displayer->SetEnabled(false);
    player->DepositMoney(5);
    setup.Frames(30);
    EXPECT_EQ(text->text, "100");

    displayer->SetEnabled(true);
    player->DepositMoney(5);
    setup.Frames(30);
    // Both deposits show, 100 + 5 + 5: the count ends on the player's balance and does not just
    // add the last change to the old label.
    EXPECT_EQ(text->text, "110");
}

}  // namespace
