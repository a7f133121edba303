/*
 * Drives the shop screen by pressing its items, tabs and close button, then checks which knives
 * are locked, marked and previewed, and which section is visible. Each case builds the shop, opens
 * it and presses objects by name; a case that needs owned knives writes them into the shared game
 * data before building. Effects are read back from the scene objects, the game data, the saved
 * file, and the records of sounds, saves, knife changes and screens. Those records keep growing,
 * so most cases take a count first and compare the difference.
 */
#include <gtest/gtest.h>

#include "ShopFixture.h"

using Strings = std::vector<std::string>;

namespace {

TEST_F(ShopTest, FirstPlayUnlocksAndSelectsTheStartingKnifeAndLocksTheRest) {
    Build();
    Open();
    EXPECT_TRUE(Item(0).IsUnlock());
    EXPECT_FALSE(Locked(0));
    EXPECT_TRUE(Marked(0));
    // Compared by address: the current item has to be the very object in the list, not an equal
    // copy.
    EXPECT_EQ(TheShop().CurrentItem(), &Item(0));
    ASSERT_NE(Object(scenes::names::ShopPreview).GetComponent<ItemPreview>()->Item(), nullptr);
    for (int index : {1, 2, 3, 4, 5, 6}) {
        EXPECT_FALSE(Item(index).IsUnlock()) << index;
        EXPECT_TRUE(Locked(index)) << index;
        EXPECT_FALSE(Marked(index)) << index;
    }
    // The common tab is the one shown; the others are asleep.
    EXPECT_TRUE(Object("ShopSectionCOMMON").ActiveSelf());
    EXPECT_FALSE(Object("ShopSectionREWARD").ActiveSelf());
    EXPECT_FALSE(Object("ShopSectionLOTTERY").ActiveSelf());
}

TEST_F(ShopTest, ATapOnALockedItemDoesNothingAndOneOnAnOwnedItemSelectsItOnce) {
    // Set before Build so the shop starts with knives 0 and 2 owned; knife 1 stays locked for the
    // first tap.
    DataManager::GameData().ShopData.OpenedKnives = {0, 2};
    Build();
    Open();
    // Counted after opening, so anything saved, announced or played while the shop came up is left
    // out.
    const int savesBefore = Saves();
    const int changesBefore = knifeChanges;
    const std::size_t soundsBefore = Sounds().size();
    Press(ItemName(1));
    EXPECT_EQ(Sounds().size(), soundsBefore);
    EXPECT_EQ(Saves(), savesBefore);
    EXPECT_TRUE(Marked(0));

    // Kept only to compare addresses after the selection; it must not be dereferenced then, as the
    // preview may have replaced the object.
    const platform::GameObject* oldPreview = Object(scenes::names::ShopPreview).GetComponent<ItemPreview>()->Item();
    EXPECT_TRUE(Press(ItemName(2)));
    EXPECT_EQ(Sounds().size(), soundsBefore + 1);
    EXPECT_EQ(Sounds().back(), "ButtonClick");
    EXPECT_FALSE(Marked(0));
    EXPECT_TRUE(Marked(2));
    EXPECT_NE(Object(scenes::names::ShopPreview).GetComponent<ItemPreview>()->Item(), oldPreview);
    EXPECT_EQ(DataManager::GameData().ShopData.CurrentKnifeIndex, 2);
    // Read from the file as well as from memory, since a selection held only in memory would be
    // lost on restart.
    EXPECT_EQ(SavedFile()["ShopData"]["CurrentKnifeIndex"], 2);
    EXPECT_EQ(Saves(), savesBefore + 1);
    EXPECT_EQ(knifeChanges, changesBefore + 1);
}

TEST_F(ShopTest, OpeningAndClosingTheShopSeveralTimesLeavesOneTapOneSelection) {
    DataManager::GameData().ShopData.OpenedKnives = {0, 3};
    Build();
    // A press handler added again on each opening would show here: after five openings, one tap
    // would sound and change the knife five times.
    for (int i = 0; i < 4; ++i) {
        Open();
        EXPECT_TRUE(Press(scenes::names::ShopClose));
        EXPECT_FALSE(screen->Owner().ActiveSelf());
    }
    Open();
    const std::size_t soundsBefore = Sounds().size();
    const int changesBefore = knifeChanges;
    EXPECT_TRUE(Press(ItemName(3)));
    EXPECT_EQ(Sounds().size(), soundsBefore + 1);
    EXPECT_EQ(knifeChanges, changesBefore + 1);
    const auto screens = setup.TraceRecords("screen");
    // Four rounds of opening and closing give 8 records, and the last opening makes 9.
    ASSERT_EQ(screens.size(), 9u);
    EXPECT_EQ(screens.back()["name"], "ShopScreen");
    EXPECT_EQ(screens.back()["shown"], true);
}

TEST_F(ShopTest, ATabShowsOnlyItsSectionLooksShownAndIsDrawnOverTheOthers) {
    Build();
    Open();
    platform::GameObject& bar = Object("ShopTabs");
    auto colourOf = [&](const char* tab) { return Object(tab).GetComponent<platform::Button>()->color; };
    const platform::Color shown = Object(scenes::names::ShopTabs[0]).GetComponent<NavigationButton>()->_enableColor;
    const platform::Color hidden = Object(scenes::names::ShopTabs[0]).GetComponent<NavigationButton>()->_disableColor;

    EXPECT_TRUE(Press(scenes::names::ShopTabs[1]));
    EXPECT_EQ(Sounds().back(), "ButtonClick");
    EXPECT_FALSE(Object("ShopSectionCOMMON").ActiveSelf());
    EXPECT_TRUE(Object("ShopSectionREWARD").ActiveSelf());
    EXPECT_FALSE(Object("ShopSectionLOTTERY").ActiveSelf());
    // The last child is drawn on top, so the pressed tab moves to the end and the order becomes 0,
    // 2, 1.
    EXPECT_EQ(bar.Child(2)->Name(), scenes::names::ShopTabs[1]);
    EXPECT_EQ(bar.Child(0)->Name(), scenes::names::ShopTabs[0]);
    EXPECT_EQ(bar.Child(1)->Name(), scenes::names::ShopTabs[2]);
    EXPECT_EQ(colourOf(scenes::names::ShopTabs[1]), shown);
    EXPECT_EQ(colourOf(scenes::names::ShopTabs[0]), hidden);
    EXPECT_EQ(colourOf(scenes::names::ShopTabs[2]), hidden);

    // The next tab takes the top, and the one before goes back to its place in tab order.
    EXPECT_TRUE(Press(scenes::names::ShopTabs[2]));
    EXPECT_TRUE(Object("ShopSectionLOTTERY").ActiveSelf());
    EXPECT_FALSE(Object("ShopSectionREWARD").ActiveSelf());
    EXPECT_EQ(bar.Child(0)->Name(), scenes::names::ShopTabs[0]);
    EXPECT_EQ(bar.Child(1)->Name(), scenes::names::ShopTabs[1]);
    EXPECT_EQ(bar.Child(2)->Name(), scenes::names::ShopTabs[2]);
    EXPECT_EQ(colourOf(scenes::names::ShopTabs[1]), hidden);
    // A reward knife is on its own tab and is not for sale.
    EXPECT_TRUE(Locked(8));
    // The search starts at the lottery section, so a buy button in another section does not affect
    // it.
    EXPECT_EQ(screen->Owner().FindInDescendants("ShopSectionLOTTERY")->FindInDescendants(scenes::names::ShopBuy),
              nullptr);
}

}  // namespace
