#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "platform/ui/Text.h"
#include "shop/ShopHandler.h"

// The shop is built once a scene, but the wallet and the collection change under it: a daily gift pays coins or
// gives a knife while the shop is closed (or, here, while it is shown). Whatever changed, the shop shows the truth.

namespace {

std::vector<int> Indexes(const std::vector<platform::Ref<ShopItem>>& items) {
    std::vector<int> indexes;
    for (const auto& item : items) indexes.push_back(item->Index());
    return indexes;
}

struct GivenKnifeCase {
    const char* name;
    bool shopClosed;  // given while the shop is closed, and seen at the next opening
};

class ShopGivenKnifeTest : public ShopTest, public ::testing::WithParamInterface<GivenKnifeCase> {};

// Knives 0 and 1 owned, 100 coins, price 100: the first page has 2 and 3 locked, and a gift gives knife 2.
TEST_P(ShopGivenKnifeTest, AKnifeGivenByAGiftIsShownOwnedAndInUseAndIsNeverSoldAgain) {
    DataManager::GameData().PlayerData.Money = 100;
    DataManager::GameData().ShopData.OpenedKnives = {0, 1};
    Build();
    Open();
    ASSERT_EQ(Indexes(Buyer().CurrentItems()), (std::vector<int>{2, 3}));
    if (GetParam().shopClosed) {
        ASSERT_TRUE(Press(scenes::names::ShopClose));
    }

    KnifeStorage::AddKnife(2);  // as a claimed daily gift gives it
    const int savesAfterGift = Saves();
    const int changesAfterGift = knifeChanges;
    const std::size_t soundsAfterGift = Sounds().size();
    if (GetParam().shopClosed) Open();

    EXPECT_TRUE(Item(2).IsUnlock());
    EXPECT_FALSE(Locked(2));
    EXPECT_TRUE(Marked(2));
    EXPECT_FALSE(Marked(0));
    EXPECT_EQ(TheShop().CurrentItem(), &Item(2));
    const platform::GameObject* preview = Object(scenes::names::ShopPreview).GetComponent<ItemPreview>()->Item();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Name(), "KnifePreview2");
    // Showing it is no new choice: nothing saved, no knife change announced, no sound.
    EXPECT_EQ(Saves(), savesAfterGift);
    EXPECT_EQ(knifeChanges, changesAfterGift);
    EXPECT_EQ(Sounds().size(), soundsAfterGift);

    // Only knife 3 is for sale: the purchase gives it at once, and the gift's knife is not paid for again.
    EXPECT_EQ(Indexes(Buyer().CurrentItems()), std::vector<int>{3});
    ASSERT_TRUE(Press(scenes::names::ShopBuy));
    EXPECT_EQ(DataManager::GameData().ShopData.OpenedKnives, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(DataManager::GameData().ShopData.CurrentKnifeIndex, 3);
    EXPECT_TRUE(Marked(3));
    EXPECT_FALSE(Marked(2));
    EXPECT_EQ(player->Money(), 0);
    EXPECT_EQ(SavedFile()["PlayerData"]["Money"], 0);
}

INSTANTIATE_TEST_SUITE_P(Gifts, ShopGivenKnifeTest,
                         ::testing::Values(GivenKnifeCase{"WhileTheShopIsClosed", true},
                                           GivenKnifeCase{"WhileTheShopIsShown", false}),
                         [](const ::testing::TestParamInfo<GivenKnifeCase>& paramInfo) {
                             return paramInfo.param.name;
                         });

TEST_F(ShopTest, AKnifeGivenWhileTheShopIsClosedLeavesNothingToBuyOnAPageItCompletes) {
    DataManager::GameData().PlayerData.Money = 500;
    DataManager::GameData().ShopData.OpenedKnives = {0, 1, 2};
    Build();
    Open();
    ASSERT_TRUE(BuyInteractable());
    ASSERT_TRUE(Press(scenes::names::ShopClose));
    KnifeStorage::AddKnife(3);
    Open();
    EXPECT_TRUE(Buyer().CurrentItems().empty());
    EXPECT_FALSE(BuyInteractable());
    EXPECT_FALSE(Press(scenes::names::ShopBuy));
    setup.Frames(150);
    EXPECT_EQ(player->Money(), 500);
    EXPECT_EQ(DataManager::GameData().ShopData.OpenedKnives, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(SavedFile()["ShopData"]["OpenedKnives"], (nlohmann::json{0, 1, 2, 3}));
}

// The buy reads ownership from the collection itself: knives owned without the collection's announcement (the
// scene's ShopHandler adds them so) are not sold, even while their items still show a lock.
TEST_F(ShopTest, TheBuyNeverSellsAnOwnedKnifeWhoseItemStillShowsALock) {
    DataManager::GameData().PlayerData.Money = 100;
    DataManager::GameData().ShopData.OpenedKnives = {0, 1};
    Build();
    Open();
    ASSERT_EQ(Indexes(Buyer().CurrentItems()), (std::vector<int>{2, 3}));
    auto* handler = setup.engine.CreateObject("Handler").AddComponent<ShopHandler>();
    handler->AddKnife(2);
    handler->AddKnife(3);
    ASSERT_TRUE(Locked(2));
    ASSERT_TRUE(Locked(3));
    const std::size_t soundsBefore = Sounds().size();

    Press(scenes::names::ShopBuy);
    setup.Frames(150);
    EXPECT_EQ(player->Money(), 100);
    EXPECT_EQ(DataManager::GameData().ShopData.OpenedKnives, (std::vector<int>{0, 1, 2, 3}));
    // The press's click only: no show.
    EXPECT_EQ(Sounds().size(), soundsBefore + 1);
    EXPECT_TRUE(Buyer().CurrentItems().empty());
    EXPECT_FALSE(BuyInteractable());
}

// The knife in use changed elsewhere to one the shop does not sell: no item keeps the mark.
TEST_F(ShopTest, AKnifeInUseThatTheShopDoesNotSellLeavesNoItemMarked) {
    DataManager::GameData().ShopData.OpenedKnives = {0, 2};
    Build();
    Open();
    ASSERT_TRUE(Press(scenes::names::ShopClose));
    KnifeStorage::AddKnife(40);
    Open();
    EXPECT_EQ(TheShop().CurrentItem(), nullptr);
    EXPECT_FALSE(Marked(0));
    EXPECT_EQ(Object(scenes::names::ShopPreview).GetComponent<ItemPreview>()->Item(), nullptr);
    // A tap on an owned item still selects it.
    EXPECT_TRUE(Press(ItemName(2)));
    EXPECT_TRUE(Marked(2));
    EXPECT_EQ(DataManager::GameData().ShopData.CurrentKnifeIndex, 2);
}

struct CoinLabelCase {
    const char* name;
    int framesOpenAfterTheChange;  // the shop is closed this many frames after the coins change; -1: already closed
};

class ShopCoinLabelTest : public ShopTest, public ::testing::WithParamInterface<CoinLabelCase> {};

TEST_P(ShopCoinLabelTest, TheCoinLabelShowsTheBalanceAtEveryOpening) {
    DataManager::GameData().PlayerData.Money = 300;
    Build();
    Open();
    platform::Text& label = *Object("ShopCoinsText").GetComponent<platform::Text>();
    ASSERT_EQ(label.text, "300");
    const int frames = GetParam().framesOpenAfterTheChange;
    if (frames < 0) {
        ASSERT_TRUE(Press(scenes::names::ShopClose));
    }
    player->DepositMoney(50);
    if (frames >= 0) {
        setup.Frames(frames);
        ASSERT_NE(label.text, "350");  // still counting
        ASSERT_TRUE(Press(scenes::names::ShopClose));
    }
    setup.Frames(60);
    Open();
    EXPECT_EQ(label.text, "350");
    setup.Frames(60);
    EXPECT_EQ(label.text, "350");
    // And it counts the next change as before.
    player->WithdrawMoney(10);
    EXPECT_EQ(label.text, "349");
    setup.Frames(60);
    EXPECT_EQ(label.text, "340");
}

INSTANTIATE_TEST_SUITE_P(Changes, ShopCoinLabelTest,
                         ::testing::Values(CoinLabelCase{"ClosedDuringTheCount", 3},
                                           CoinLabelCase{"ChangedWhileClosed", -1}),
                         [](const ::testing::TestParamInfo<CoinLabelCase>& paramInfo) { return paramInfo.param.name; });

// 200 coins, price 250, and a daily gift of 50 while the shop is closed: the price is there at the next opening.
TEST_F(ShopTest, TheBuyButtonTurnsOnForCoinsThatArrivedWhileTheShopWasClosed) {
    content.Price = 250;
    DataManager::GameData().PlayerData.Money = 200;
    Build();
    Open();
    ASSERT_FALSE(BuyInteractable());
    ASSERT_TRUE(Press(scenes::names::ShopClose));
    player->DepositMoney(50);
    Open();
    EXPECT_TRUE(BuyInteractable());
    ASSERT_TRUE(Press(scenes::names::ShopBuy));
    setup.Frames(150);
    EXPECT_EQ(player->Money(), 0);
    EXPECT_EQ(DataManager::GameData().ShopData.OpenedKnives.size(), 2u);
    EXPECT_FALSE(BuyInteractable());
}

}  // namespace
