/*
 * Keeps the saved gift counters, the gifts' looks and the badge in step. The timer's CanGiveGift
 * event leads to UnlockNextGift, which raises UnlockedGifts; a gift's IsGotReward event leads to
 * GotReward, which pays and raises PickedGifts. Both save, then call CheckGiftsState, which
 * derives each gift's look from the counters alone. All of this relies on 0 <= PickedGifts <=
 * UnlockedGifts <= GiftCount(), which Awake restores when a loaded save breaks it.
 */
#include "screens/DailyGiftScreen.h"

#include <algorithm>
#include <string>

#include "economy/DataManager.h"
#include "economy/KnifeStorage.h"
#include "game/MetricaManager.h"
#include "game/SoundManager.h"
#include "platform/Engine.h"

using namespace platform;

void DailyGiftScreen::Awake() {
    LookUpPanel();
    HoldCountersToTheSeries();
}

// An edited save, or one from a longer series, may count more gifts than there are; every reader of the counters
// then stays inside the list.
void DailyGiftScreen::HoldCountersToTheSeries() {
    if (!DataManager::Loaded()) return;
    DailyGiftsData& data = DataManager::GameData().DailyGiftsData;
    const int count = GiftCount();
    const int unlocked = std::clamp(data.UnlockedGifts, 0, count);
    // Clamped to the corrected unlocked count, not the saved one, so claimed can never exceed
    // unlocked. With 7 gifts, a saved 9 and 8 become 7 and 7, and a saved 3 and 5 become 3 and 3.
    const int picked = std::clamp(data.PickedGifts, 0, unlocked);
    if (unlocked == data.UnlockedGifts && picked == data.PickedGifts) return;
    // Logged before the assignments below: data refers to the save itself, so afterwards the old
    // numbers would be gone.
    Engine::Current().Log("save: daily gifts unlocked " + std::to_string(data.UnlockedGifts) + ", claimed " +
                          std::to_string(data.PickedGifts) + " do not fit the " + std::to_string(count) +
                          " gifts; using " + std::to_string(unlocked) + " and " + std::to_string(picked));
    data.UnlockedGifts = unlocked;
    data.PickedGifts = picked;
    DataManager::Save();
}

void DailyGiftScreen::OnEnable() {
    // A second subscription to the timer would unlock two gifts for one expiry.
    if (_subscribed) return;
    if (GiftTimer* timer = _giftTimer.Get()) timer->CanGiveGift.Add(this, &DailyGiftScreen::UnlockNextGift);
    for (int position = 0; position < GiftCount(); ++position) {
        DailyGift* gift = _gifts[static_cast<std::size_t>(position)].Get();
        if (!gift) continue;
        // The event carries only the kind and value of the reward, so the lambda adds the gift's
        // place in the list, which GotReward checks against the counters.
        _rewardSubscriptions.emplace_back(gift->IsGotReward.Subscribe(
            *this, [this, position](bool isKnife, int value) { GotReward(position, isKnife, value); }));
    }
    _subscribed = true;
}

void DailyGiftScreen::OnDisable() {
    if (!_subscribed) return;
    if (GiftTimer* timer = _giftTimer.Get()) timer->CanGiveGift.Remove(this, &DailyGiftScreen::UnlockNextGift);
    _rewardSubscriptions.clear();
    _subscribed = false;
}

void DailyGiftScreen::Start() {
    const DailyGiftsData& data = DataManager::GameData().DailyGiftsData;
    CheckGiftsState();
    // Claimed never exceeds unlocked, so unequal counters mean at least one gift is waiting.
    if (data.UnlockedGifts != data.PickedGifts) {
        ShowNotification(true);
        Enable();
    }
}

void DailyGiftScreen::Enable() {
    UIScreen::Enable();
    CheckGiftsState();
    SoundManager::PlaySound(SoundNames::ButtonClick);
}

void DailyGiftScreen::Disable() {
    UIScreen::Disable();
    SoundManager::PlaySound(SoundNames::ButtonClick);
}

void DailyGiftScreen::CheckGiftsState() {
    const DailyGiftsData& data = DataManager::GameData().DailyGiftsData;
    for (int position = 0; position < GiftCount(); ++position) {
        DailyGift* gift = _gifts[static_cast<std::size_t>(position)].Get();
        if (!gift) continue;
        // The order of the tests matters, as each relies on the ones before it having failed. With
        // 2 claimed and 4 unlocked out of 7, positions 0 and 1 are Claimed, 2 is Claimable, 3 is
        // Waiting and 4 to 6 are Locked.
        if (position < data.PickedGifts)
            gift->ShowState(DailyGift::State::Claimed);
        else if (position == data.PickedGifts && position < data.UnlockedGifts)
            gift->ShowState(DailyGift::State::Claimable);
        else if (position < data.UnlockedGifts)
            gift->ShowState(DailyGift::State::Waiting);
        else
            gift->ShowState(DailyGift::State::Locked);
    }
}

void DailyGiftScreen::UnlockNextGift() {
    DailyGiftsData& data = DataManager::GameData().DailyGiftsData;
    if (data.UnlockedGifts >= GiftCount()) return;  // the series is over
    data.UnlockedGifts += 1;
    DataManager::Save();
    ShowNotification(true);
    CheckGiftsState();
}

void DailyGiftScreen::GotReward(int position, bool isKnife, int value) {
    DailyGiftsData& data = DataManager::GameData().DailyGiftsData;
    // Only the earliest unclaimed gift can be granted: the counters could not tell a later one apart.
    if (position != data.PickedGifts || position >= data.UnlockedGifts) {
        // A refused claim pays nothing and leaves the save alone; the gifts are only redrawn to
        // match the counters.
        CheckGiftsState();
        return;
    }
    {
        // The reward and the claim in one write: a gift is never paid twice, nor claimed unpaid.
        DataManager::SaveGroup claim;
        if (isKnife)
            KnifeStorage::AddKnife(value);
        else
            Need(_player, "_player").DepositMoney(value);
        data.PickedGifts += 1;
        DataManager::Save();
    }
    // Reads the count just raised, since data is a reference. A third claim with 3 unlocked hides
    // the badge; with 4 unlocked it stays for the next gift.
    if (data.UnlockedGifts == data.PickedGifts) ShowNotification(false);
    CheckGiftsState();
    MetricaManager::SendEvent("day_gift");
    if (isKnife)
        if (KnifeReveal* reveal = _knifeReveal.Get()) reveal->Reveal(value);
}

void DailyGiftScreen::ShowNotification(bool shown) {
    if (GameObject* badge = _giftNotification.Get()) badge->SetActive(shown);
}
