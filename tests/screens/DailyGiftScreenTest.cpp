/*
 * Drives the daily gift screen through a scripted clock and button presses, and checks the result
 * in the live save data, the written GameData.json, the recorded events and what the buttons show.
 * Two counters, UnlockedGifts and PickedGifts, decide the state of a gift: up to the picked count
 * it is claimed, the next one is claimable if unlocked, further unlocked ones wait, and the rest
 * are locked. A test sets the counters, builds the screens, then presses or moves the clock and
 * runs frames so the timer can act on the new time.
 */
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "economy/DailyGift.h"
#include "economy/GameData.h"
#include "economy/GiftTimer.h"
#include "scenes/DailyGiftBuilder.h"
#include "screens/DailyGiftScreen.h"

using Strings = std::vector<std::string>;

namespace {

using namespace std::chrono_literals;

// The screens of the fixture and the daily gifts of a three-day series: 50 coins, knife 2, 30 coins.
class DailyGiftsTest : public ScreensTest {
protected:
    // The counters must be in place before the screen is built, because the build reads them to
    // choose the gift states and whether to open by itself. For example, (2, 1) leaves gift 2
    // claimable, while (1, 1) leaves nothing to claim and the screen stays closed.
    void BuildGifts(int unlocked, int picked) {
        DataManager::GameData().DailyGiftsData.UnlockedGifts = unlocked;
        DataManager::GameData().DailyGiftsData.PickedGifts = picked;
        DataManager::Save();
        BuildGifts();
    }
    // Called directly, this keeps the counters as the fixture left them, which is the first-play
    // case. Build() comes first because the gift builder needs the screens and the player.
    void BuildGifts() {
        Build();
        ContentData content;
        content.DailyGifts = {
            {DailyGiftKind::Coins, 50, 0}, {DailyGiftKind::Knife, 0, 2}, {DailyGiftKind::Coins, 30, 0}};
        daily = &scenes::BuildDailyGifts(setup.engine.ActiveScene(), screens, *player, content);
        setup.Frames(1);
    }
    // Days count from 1, as in the object names, so the three-day series accepts 1 to 3. The
    // component is dereferenced unchecked, so BuildGifts must have run.
    DailyGift& Gift(int day) { return *Object(("DailyGift" + std::to_string(day)).c_str()).GetComponent<DailyGift>(); }
    std::vector<DailyGift::State> States() {
        return {Gift(1).CurrentState(), Gift(2).CurrentState(), Gift(3).CurrentState()};
    }
    bool BadgeShown() { return Object("DailyGiftBadge").ActiveSelf(); }
    const DailyGiftsData& Counters() const { return DataManager::GameData().DailyGiftsData; }
    // Gives tests the running countdown, so they can set it close to zero instead of waiting out a
    // day.
    GiftTimer& Timer() { return *daily->_giftTimer.Get(); }

    // Null until BuildGifts runs; the fixture does not delete it.
    DailyGiftScreen* daily = nullptr;
};

using State = DailyGift::State;

TEST_F(DailyGiftsTest, AFirstPlayOpensTheScreenWithTheFirstGiftClaimableAndTheFullDayToGo) {
    BuildGifts();
    EXPECT_TRUE(daily->IsShown());
    // The click sound is expected although nothing was pressed: opening by itself records the same
    // pair as opening by the button.
    EXPECT_EQ(Records({"screen", "sound"}), (Strings{"screen:DailyGiftScreen=1", "sound:ButtonClick"}));
    EXPECT_EQ(States(), (std::vector<State>{State::Claimable, State::Locked, State::Locked}));
    EXPECT_TRUE(BadgeShown());
    EXPECT_EQ(Object("DailyGiftHours").GetComponent<platform::Text>()->text, "23");
    EXPECT_EQ(Object("DailyGiftMinutes").GetComponent<platform::Text>()->text, "59");
    EXPECT_EQ(Object("DailyGiftSeconds").GetComponent<platform::Text>()->text, "59");
    setup.clock.Advance(1s);
    setup.Frames(1);
    EXPECT_EQ(Timer().TimeText(), "23:59:58");
    // The locked gifts take no press.
    EXPECT_FALSE(Press("DailyGift2"));
    EXPECT_EQ(Counters().PickedGifts, 0);
}

TEST_F(DailyGiftsTest, ClaimingTheMoneyGiftPaysItMarksItClaimedReportsItAndHidesTheBadge) {
    BuildGifts();
    // Taken after the build, so the difference below counts just the writes that the press causes.
    const int savesBefore = CountRecords("save:");
    ASSERT_TRUE(Press("DailyGift1"));
    EXPECT_EQ(player->Money(), 50);
    EXPECT_EQ(Counters().PickedGifts, 1);
    // Parsed back from the written file, since the counters in memory would look right even if the
    // claim were never saved.
    EXPECT_EQ(ParseGameData(setup.folder.Get("GameData.json")).Value().DailyGiftsData.PickedGifts, 1);
    EXPECT_EQ(ParseGameData(setup.folder.Get("GameData.json")).Value().PlayerData.Money, 50);
    EXPECT_EQ(CountRecords("save:") - savesBefore, 1);  // the coins and the counter in one write
    EXPECT_EQ(Gift(1).CurrentState(), State::Claimed);
    EXPECT_EQ(Object("DailyGift1").GetComponent<platform::Button>()->sprite, "check");
    EXPECT_EQ(Object("DailyGiftText1").GetComponent<platform::Text>()->text, "");
    EXPECT_FALSE(Interactable("DailyGift1"));
    EXPECT_FALSE(BadgeShown());
    const Strings events = setup.AnalyticsNames();
    EXPECT_EQ(std::count(events.begin(), events.end(), "day_gift"), 1);
    // A second press on the claimed gift gives nothing.
    EXPECT_FALSE(Press("DailyGift1"));
    EXPECT_EQ(player->Money(), 50);
    EXPECT_EQ(Counters().PickedGifts, 1);
}

TEST_F(DailyGiftsTest, ClaimingTheKnifeGiftOwnsItAndMakesItTheKnifeInUse) {
    BuildGifts(2, 1);
    ASSERT_TRUE(Press("DailyGift2"));
    // Knife 0 is owned from the start, so the gift adds 2 to the list rather than replacing it.
    EXPECT_EQ(DataManager::GameData().ShopData.OpenedKnives, (std::vector<int>{0, 2}));
    EXPECT_EQ(DataManager::GameData().ShopData.CurrentKnifeIndex, 2);
    EXPECT_EQ(player->Money(), 0);
    EXPECT_EQ(Counters().PickedGifts, 2);
}

// A knife gift already in the collection pays what a knife costs in the shop, and says so on its button, whether
// the knife was owned before the screen was built or got while it was closed.
class OwnedKnifeGiftTest : public DailyGiftsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OwnedKnifeGiftTest, AKnifeGiftAlreadyOwnedPaysTheShopPriceShownOnTheGift) {
    const bool ownedAtBuild = GetParam();
    // Set before BuildGifts, whose save and build then already see the knife as owned.
    if (ownedAtBuild) DataManager::GameData().ShopData.OpenedKnives = {0, 2};
    BuildGifts(2, 1);
    daily->Disable();
    if (!ownedAtBuild) {
        EXPECT_EQ(Object("DailyGiftText2").GetComponent<platform::Text>()->text, "KNIFE");
        DataManager::GameData().ShopData.OpenedKnives = {0, 2};
    }
    // Showing the screen again must work out the gift's label afresh: in the second case it still
    // read KNIFE when the screen closed.
    daily->Enable();
    EXPECT_EQ(Object("DailyGiftText2").GetComponent<platform::Text>()->text, "250");
    EXPECT_EQ(Object("DailyGift2").GetComponent<platform::Button>()->sprite, "coin");
    const int savesBefore = CountRecords("save:");
    ASSERT_TRUE(Press("DailyGift2"));
    EXPECT_EQ(player->Money(), 250);
    EXPECT_EQ(DataManager::GameData().ShopData.OpenedKnives, (std::vector<int>{0, 2}));
    // A duplicate pays coins and leaves the knife in use alone, unlike a newly won knife, which is
    // put in use.
    EXPECT_EQ(DataManager::GameData().ShopData.CurrentKnifeIndex, 0);
    EXPECT_EQ(Counters().PickedGifts, 2);
    EXPECT_EQ(CountRecords("save:") - savesBefore, 1);
    EXPECT_EQ(ParseGameData(setup.folder.Get("GameData.json")).Value().PlayerData.Money, 250);
    EXPECT_EQ(Object("DailyGiftText2").GetComponent<platform::Text>()->text, "");
}

INSTANTIATE_TEST_SUITE_P(WhenOwned, OwnedKnifeGiftTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& paramInfo) {
                             return paramInfo.param ? "BeforeTheScreenWasBuilt" : "WhileTheScreenWasClosed";
                         });

// Two counters cannot say that a later gift was claimed and an earlier one was not, so gifts are claimed in order:
// every claim grants exactly the gift shown claimed after it.
TEST_F(DailyGiftsTest, WithSeveralGiftsWaitingOnlyTheEarliestCanBeClaimedAndEachIsGrantedOnce) {
    BuildGifts(3, 0);
    EXPECT_EQ(States(), (std::vector<State>{State::Claimable, State::Waiting, State::Waiting}));
    EXPECT_FALSE(Press("DailyGift3"));
    // Even a claim that reaches the screen some other way is refused and shown as it stands.
    Gift(3).ShowState(State::Claimable);
    // Were this claim granted, PickedGifts would become 1 and the screen would show gift 1 as
    // claimed although gift 3 had been paid.
    Gift(3).Get(true);
    EXPECT_EQ(player->Money(), 0);
    EXPECT_EQ(Counters().PickedGifts, 0);
    EXPECT_EQ(States(), (std::vector<State>{State::Claimable, State::Waiting, State::Waiting}));

    ASSERT_TRUE(Press("DailyGift1"));
    // Claiming gift 1 turns gift 2 from waiting to claimable at once, which is what lets the next
    // two presses succeed in this order.
    EXPECT_EQ(States(), (std::vector<State>{State::Claimed, State::Claimable, State::Waiting}));
    ASSERT_TRUE(Press("DailyGift2"));
    ASSERT_TRUE(Press("DailyGift3"));
    // Gifts 1 and 3 pay 50 + 30; the knife between them adds no coins because it was not owned.
    EXPECT_EQ(player->Money(), 80);
    EXPECT_EQ(DataManager::GameData().ShopData.OpenedKnives, (std::vector<int>{0, 2}));
    EXPECT_EQ(Counters().PickedGifts, 3);
    EXPECT_EQ(States(), (std::vector<State>{State::Claimed, State::Claimed, State::Claimed}));
    const Strings events = setup.AnalyticsNames();
    EXPECT_EQ(std::count(events.begin(), events.end(), "day_gift"), 3);
    // Reopened, the screen shows the same from the counters.
    daily->Disable();
    daily->Enable();
    EXPECT_EQ(States(), (std::vector<State>{State::Claimed, State::Claimed, State::Claimed}));
}

TEST_F(DailyGiftsTest, AnExpiryUnlocksTheNextGiftSavesItAndShowsTheBadge) {
    BuildGifts(1, 1);
    EXPECT_FALSE(daily->IsShown()) << "nothing waits, so it does not open by itself";
    // One second is left, so advancing the clock by one second brings the expiry.
    Timer()._timer = {0, 0, 1};
    setup.clock.Advance(1s);
    setup.Frames(2);
    EXPECT_EQ(Counters().UnlockedGifts, 2);
    EXPECT_EQ(ParseGameData(setup.folder.Get("GameData.json")).Value().DailyGiftsData.UnlockedGifts, 2);
    EXPECT_TRUE(BadgeShown());
    EXPECT_EQ(Gift(2).CurrentState(), State::Claimable);
    // The countdown starts over from a full day after the expiry instead of stopping at zero.
    EXPECT_EQ(Timer().TimeText(), "23:59:59");
}

TEST_F(DailyGiftsTest, OnceEveryGiftIsClaimedExpiriesChangeNothing) {
    BuildGifts(3, 3);
    const int savesBefore = CountRecords("save:");
    // Three expiries in a row, with 3 of 3 gifts unlocked throughout: the count must not pass the
    // series, and no save may be written for a change that did not happen.
    for (int day = 0; day < 3; ++day) {
        Timer()._timer = {0, 0, 1};
        setup.clock.Advance(1s);
        setup.Frames(2);
    }
    EXPECT_EQ(Counters().UnlockedGifts, 3);
    EXPECT_EQ(CountRecords("save:"), savesBefore);
    EXPECT_FALSE(BadgeShown());
    EXPECT_FALSE(daily->IsShown());
}

TEST_F(DailyGiftsTest, AClockMovedOnAYearUnlocksNoMoreThanTheSeriesHolds) {
    BuildGifts(1, 1);
    // The whole year passes within a single frame. It holds far more expiries than the two gifts
    // still locked, so the count must stop at 3.
    setup.clock.Advance(std::chrono::hours(24 * 365));
    setup.Frames(1);
    EXPECT_EQ(Counters().UnlockedGifts, 3);
    EXPECT_EQ(States(), (std::vector<State>{State::Claimed, State::Claimable, State::Waiting}));
}

TEST_F(DailyGiftsTest, TheStartScreensButtonOpensTheScreenAfterItsClickAndTheCloseButtonHidesIt) {
    // With nothing to claim the screen stays closed after the build, so the records below come
    // from the two presses alone.
    BuildGifts(1, 1);
    ASSERT_TRUE(Press("DailyGiftButton"));
    EXPECT_TRUE(daily->IsShown());
    ASSERT_TRUE(Press("DailyGiftClose"));
    EXPECT_FALSE(daily->IsShown());
    // The order matters here: the screen change is recorded ahead of the click sound, both on
    // opening and on closing.
    EXPECT_EQ(Records({"screen", "sound"}), (Strings{"screen:DailyGiftScreen=1", "sound:ButtonClick",
                                                     "screen:DailyGiftScreen=0", "sound:ButtonClick"}));
}

}  // namespace
