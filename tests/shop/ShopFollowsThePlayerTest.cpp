#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "platform/ui/Text.h"
#include "shop/ShopHandler.h"

// The shop is built once a scene, but the wallet and the collection change under it: a daily gift pays coins or
// gives a knife while the shop is closed (or, here, while it is shown). Whatever changed, the shop shows the truth.

namespace {

struct CoinLabelCase {
    const char* name;
    int framesOpenAfterTheChange;  // the shop is closed this many frames after the coins change; -1: already closed
};

class ShopCoinLabelTest : public ShopTest, public ::testing::WithParamInterface<CoinLabelCase> {};

TEST_P(ShopCoinLabelTest, TheCoinLabelShowsTheBalanceAtEveryOpening) {
    DataManager::GameData.PlayerData.Money = 300;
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
                         [](const ::testing::TestParamInfo<CoinLabelCase>& info) { return info.param.name; });

// 200 coins, price 250, and a daily gift of 50 while the shop is closed: the price is there at the next opening.
TEST_F(ShopTest, TheBuyButtonTurnsOnForCoinsThatArrivedWhileTheShopWasClosed) {
    content.Price = 250;
    DataManager::GameData.PlayerData.Money = 200;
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
    EXPECT_EQ(DataManager::GameData.ShopData.OpenedKnives.size(), 2u);
    EXPECT_FALSE(BuyInteractable());
}

}  // namespace
