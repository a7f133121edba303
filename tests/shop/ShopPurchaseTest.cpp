#include <gtest/gtest.h>

#include <set>

#include "ShopFixture.h"

namespace {

int Count(const std::vector<std::string>& names, const std::string& name) {
    return int(std::count(names.begin(), names.end(), name));
}

// Watches the purchase frame by frame: which candidate is marked while the mark is shown.
struct Hops {
    std::vector<int> marked;  // one entry per showing, the knife index marked
    std::vector<int> starts;  // the frame each showing began in
};

TEST_F(ShopTest, APurchaseOnAPageOfThreeLockedHopsFourTimesThenBuysOneNotMarkedLast) {
    DataManager::GameData().PlayerData.Money = 250;
    Build();
    Open();
    ASSERT_TRUE(BuyInteractable());
    const std::size_t soundsBefore = Sounds().size();
    ASSERT_TRUE(Press(scenes::names::ShopBuy));
    Hops hops;
    int last = -1;
    for (int frame = 0; frame < 150; ++frame) {
        int now = -1;
        for (int index : {1, 2, 3})
            if (Marked(index) && !Item(index).IsUnlock()) now = index;
        if (now != -1 && now != last) {
            hops.marked.push_back(now);
            hops.starts.push_back(frame);
        }
        last = now;
        setup.Frames(1);
    }
    const std::vector<std::string> all = Sounds();
    const std::vector<std::string> sounds(all.begin() + std::ptrdiff_t(soundsBefore), all.end());
    EXPECT_EQ(Count(sounds, "RandomBuy"), 5);
    // Each showing lasts D / n = 0.5 s, 30 frames; the first began at the press, the frame before the watch.
    EXPECT_EQ(hops.starts, (std::vector<int>{0, 29, 59, 89}));
    ASSERT_EQ(hops.marked.size(), 4u);
    for (std::size_t i = 1; i < hops.marked.size(); ++i) EXPECT_NE(hops.marked[i], hops.marked[i - 1]);
    std::vector<int> unlocked;
    for (int index : {1, 2, 3})
        if (Item(index).IsUnlock()) unlocked.push_back(index);
    ASSERT_EQ(unlocked.size(), 1u);
    const int bought = unlocked[0];
    EXPECT_NE(bought, hops.marked.back());
    EXPECT_TRUE(Marked(bought));
    EXPECT_FALSE(Marked(0));
    EXPECT_EQ(DataManager::GameData().ShopData.CurrentKnifeIndex, bought);
    EXPECT_EQ(SavedFile()["ShopData"]["CurrentKnifeIndex"], bought);
    EXPECT_EQ(player->Money(), 150);
    EXPECT_EQ(SavedFile()["PlayerData"]["Money"], 150);
    EXPECT_EQ(Buyer().CurrentItems().size(), 2u);
    EXPECT_TRUE(BuyInteractable());
    const auto events = setup.AnalyticsNames();
    EXPECT_EQ(Count(events, "btn_buy"), 1);
}

TEST_F(ShopTest, TheOnlyLockedItemOfAPageIsBoughtAtOnceWithOneSound) {
    DataManager::GameData().PlayerData.Money = 100;
    DataManager::GameData().ShopData.OpenedKnives = {0, 1, 2};
    Build();
    Open();
    ASSERT_EQ(Buyer().CurrentItems().size(), 1u);
    const std::size_t soundsBefore = Sounds().size();
    ASSERT_TRUE(Press(scenes::names::ShopBuy));
    EXPECT_TRUE(Item(3).IsUnlock());
    EXPECT_TRUE(Marked(3));
    const std::vector<std::string> all = Sounds();
    const std::vector<std::string> sounds(all.begin() + std::ptrdiff_t(soundsBefore), all.end());
    EXPECT_EQ(sounds, (std::vector<std::string>{"ButtonClick", "RandomBuy", "ButtonClick"}));
    // The balance was exactly the price: none left, and the page has nothing more to buy.
    EXPECT_EQ(player->Money(), 0);
    EXPECT_FALSE(BuyInteractable());
    EXPECT_TRUE(Buyer().CurrentItems().empty());
}

TEST_F(ShopTest, TheBuyButtonWantsThePriceAndALockedItemOnThePage) {
    DataManager::GameData().PlayerData.Money = 99;
    Build();
    Open();
    EXPECT_FALSE(BuyInteractable());
    EXPECT_FALSE(Press(scenes::names::ShopBuy));
    player->DepositMoney(1);
    EXPECT_TRUE(BuyInteractable());
    EXPECT_EQ(DataManager::GameData().ShopData.OpenedKnives, std::vector<int>{0});
}

struct DragCase {
    const char* name;
    std::vector<float> moves;
    int startPage;
    int expectedPage;
};

class ShopDragTest : public ShopTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(ShopDragTest, TheLastMovementDecidesAFlickAndASlowReleaseSnapsToTheNearestPage) {
    const DragCase& drag = GetParam();
    content.Pages[0] = {{0, 1, 2}, {3, 4}, {5, 6}};
    Build();
    Open();
    for (int i = 0; i < drag.startPage; ++i) Drag({-40, -40});
    ASSERT_EQ(Swiper().CurrentPage(), drag.startPage);
    setup.Frames(30);
    int changes = 0;
    const platform::Subscription changed = Swiper().IsPageChanged.Subscribe([&] { ++changes; });
    Drag(drag.moves);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Swiper().CurrentPage(), drag.expectedPage);
    setup.Frames(30);  // the settle is over
    auto& strip = *Object("ShopSwipeCommonStrip").GetComponent<platform::HorizontalLayout>();
    EXPECT_NEAR(strip.position.x, -540.0f * float(drag.expectedPage - 1), 0.01f);
    // The buyer follows the page: its candidates are the locked items of the page in view.
    for (const auto& item : Buyer().CurrentItems())
        EXPECT_TRUE(item->Owner().IsDescendantOf(Object(("Page" + std::to_string(drag.expectedPage)).c_str())));
}

INSTANTIATE_TEST_SUITE_P(Drags, ShopDragTest,
                         ::testing::Values(
                             // Slow: the strip is left nearer the next page than its own, so it settles there.
                             DragCase{"SlowPastHalfway", {-100, -100, -100, -2}, 0, 1},
                             // Slow: not far enough; back to the page it came from.
                             DragCase{"SlowShort", {-60, -60, -2}, 1, 1},
                             DragCase{"TwoPixelsCountAsSlow", {-12, -2}, 1, 1},
                             DragCase{"TwoAndAHalfPixelsLeftGoToTheNextPage", {-12, -2.5f}, 1, 2},
                             DragCase{"ARightFlickGoesBack", {12, 3}, 1, 0},
                             DragCase{"AFlickPastTheLastPageStays", {-40, -40}, 2, 2},
                             DragCase{"AFlickBeforeTheFirstPageStays", {40, 40}, 0, 0}),
                         [](const ::testing::TestParamInfo<DragCase>& paramInfo) { return paramInfo.param.name; });

TEST_F(ShopTest, TheStripFollowsTheFingerWhileItDrags) {
    Build();
    Open();
    auto& strip = *Object("ShopSwipeCommonStrip").GetComponent<platform::HorizontalLayout>();
    const float before = strip.position.x;
    router.ArrangeLayouts();
    platform::Vec2 point = Object(scenes::names::ShopSwipeAreas[0]).GetComponent<platform::Widget>()->Bounds().Center();
    router.PointerDown(point);
    for (int i = 0; i < 4; ++i) {
        point.x -= 30;
        router.PointerMove(point);
    }
    // The first movement past the press threshold begins the drag and already moves the strip.
    EXPECT_NEAR(strip.position.x, before - 120, 0.01f);
    router.PointerUp(point);
}

}  // namespace
