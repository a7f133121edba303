#pragma once

#include <vector>

#include "economy/DailyGift.h"
#include "economy/GiftTimer.h"
#include "economy/Player.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "screens/KnifeReveal.h"
#include "screens/UIScreen.h"

// The daily gifts in order and the save's two counters: the first UnlockedGifts gifts are unlocked, the first
// PickedGifts claimed. Gifts are claimed in order, the earliest unclaimed first, so the counters always say exactly
// which gifts were granted. Opens by itself when the main scene starts with a gift waiting.
class DailyGiftScreen : public platform::Cloneable<DailyGiftScreen, UIScreen> {
public:
    // Set in the scene.
    platform::Ref<Player> _player;
    platform::Ref<GiftTimer> _giftTimer;
    // Gift i is the (i+1)-th day; the list's length is the number of gifts there will ever be.
    std::vector<platform::Ref<DailyGift>> _gifts;
    // The badge on the start screen's daily-gift button, shown while an unlocked gift is unclaimed.
    platform::Ref<platform::GameObject> _giftNotification;
    // Set in the scene, may be empty: shows a knife gift as it is claimed.
    platform::Ref<KnifeReveal> _knifeReveal;

    // Looks up the panel and holds counters that do not fit the series to it (saved, logged once).
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Shows the screen with the gifts' states, then a click.
    void Enable() override;
    // Hides the screen, then a click.
    void Disable() override;

    // Shows every gift as the counters say.
    void CheckGiftsState();
    // On each expiry of the countdown: the next gift of the series, saved, and the badge. Nothing once the series is
    // over.
    void UnlockNextGift();
    // A claim of the gift at `position`: granted only when it is the earliest unclaimed unlocked gift.
    void GotReward(int position, bool isKnife, int value);

    int GiftCount() const { return static_cast<int>(_gifts.size()); }

private:
    void HoldCountersToTheSeries();
    void ShowNotification(bool shown);

    std::vector<platform::HeldSubscription> _rewardSubscriptions;
    bool _subscribed = false;
};
