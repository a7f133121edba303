#include <gtest/gtest.h>

#include "ShopFixture.h"

namespace {

// A purchase from 250 coins on the first page (knives 1, 2 and 3 locked), price 100.
class ShopPurchaseSafetyTest : public ShopTest {
protected:
    void SetUp() override {
        DataManager::GameData().PlayerData.Money = 250;
        Build();
        Open();
    }
    std::vector<int> Unlocked(std::initializer_list<int> indexes) {
        std::vector<int> found;
        for (int index : indexes)
            if (Item(index).IsUnlock()) found.push_back(index);
        return found;
    }
};

// Whatever moment the game is stopped at, the file holds the coins and the knives of before the press, or those
// of after the purchase: never the coins spent without the knife.
TEST_F(ShopPurchaseSafetyTest, EverySaveFromThePressOnHoldsThePriceAndTheKnifeTogether) {
    const std::size_t savesBefore = setup.TraceRecords("save").size();
    ASSERT_TRUE(Press(scenes::names::ShopBuy));
    for (int frame = 0; frame < 150; ++frame) {
        if (frame == 40) setup.engine.NotifyQuit();  // a quit in the middle of the show saves too
        setup.Frames(1);
        const nlohmann::json onDisk = SavedFile();
        const int money = onDisk["PlayerData"]["Money"];
        const std::size_t owned = onDisk["ShopData"]["OpenedKnives"].size();
        EXPECT_TRUE((money == 250 && owned == 1) || (money == 150 && owned == 2))
            << "frame " << frame << ": " << onDisk;
    }
    const auto saves = setup.TraceRecords("save");
    ASSERT_GT(saves.size(), savesBefore);
    for (std::size_t i = savesBefore; i < saves.size(); ++i) {
        const nlohmann::json record = nlohmann::json::parse(saves[i]["json"].get<std::string>());
        EXPECT_EQ(record["PlayerData"]["Money"], 150) << record;
        EXPECT_EQ(record["ShopData"]["OpenedKnives"].size(), 2u) << record;
    }
    // The knife saved as owned is the one the show ends on.
    const std::vector<int> bought = Unlocked({1, 2, 3});
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(SavedFile()["ShopData"]["OpenedKnives"], (nlohmann::json{0, bought[0]}));
    EXPECT_EQ(SavedFile()["ShopData"]["CurrentKnifeIndex"], bought[0]);
}

TEST_F(ShopPurchaseSafetyTest, APageChangeDuringTheShowBuysFromThePageOfThePress) {
    ASSERT_TRUE(Press(scenes::names::ShopBuy));
    setup.Frames(20);
    Drag({-60, -60, -60});
    ASSERT_EQ(Swiper().CurrentPage(), 1);
    setup.Frames(150);
    const std::vector<int> bought = Unlocked({1, 2, 3});
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_TRUE(Unlocked({4, 5, 6}).empty());
    EXPECT_EQ(DataManager::GameData().ShopData.OpenedKnives, (std::vector<int>{0, bought[0]}));
    EXPECT_EQ(DataManager::GameData().ShopData.CurrentKnifeIndex, bought[0]);
    EXPECT_EQ(player->Money(), 150);
    // The page now in view still has all three locked, and the buyer offers them.
    EXPECT_EQ(Buyer().CurrentItems().size(), 3u);
    EXPECT_TRUE(BuyInteractable());
}

TEST_F(ShopPurchaseSafetyTest, AMoneyChangeDuringTheShowNeitherFreesTheButtonNorChangesTheKnife) {
    ASSERT_TRUE(Press(scenes::names::ShopBuy));
    setup.Frames(20);
    player->DepositMoney(500);
    EXPECT_FALSE(BuyInteractable());
    // A press now buys nothing more.
    Press(scenes::names::ShopBuy);
    EXPECT_EQ(player->Money(), 650);
    setup.Frames(150);
    const std::vector<int> bought = Unlocked({1, 2, 3});
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(DataManager::GameData().ShopData.OpenedKnives, (std::vector<int>{0, bought[0]}));
    EXPECT_EQ(player->Money(), 650);
    EXPECT_TRUE(BuyInteractable());
}

TEST_F(ShopPurchaseSafetyTest, ClosingTheShopDuringTheShowStillGivesTheKnife) {
    ASSERT_TRUE(Press(scenes::names::ShopBuy));
    setup.Frames(20);
    ASSERT_TRUE(Press(scenes::names::ShopClose));
    setup.Frames(150);
    ASSERT_EQ(DataManager::GameData().ShopData.OpenedKnives.size(), 2u);
    const int knife = DataManager::GameData().ShopData.OpenedKnives[1];
    EXPECT_EQ(DataManager::GameData().ShopData.CurrentKnifeIndex, knife);
    Open();
    EXPECT_EQ(Unlocked({1, 2, 3}), std::vector<int>{knife});
    EXPECT_TRUE(Marked(knife));
    EXPECT_EQ(TheShop().CurrentItem(), &Item(knife));
    EXPECT_EQ(player->Money(), 150);
    EXPECT_TRUE(BuyInteractable());
}

}  // namespace
