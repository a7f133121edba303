#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// One daily gift's button: a sum of coins or a knife. The screen that lists the gifts decides its state from the
// save's counters; the button only shows it and reports a claim.
class DailyGift : public platform::Cloneable<DailyGift> {
public:
    enum class Reward { Money, Knife };
    // Locked: not yet unlocked. Waiting: unlocked, but an earlier gift is to be claimed first. Claimable: the next
    // gift to claim. Claimed: granted.
    enum class State { Locked, Waiting, Claimable, Claimed };

    // Set in the scene.
    platform::Ref<platform::Button> _button;
    int _moneyReward = 0;
    int _knifeRewardIndex = 0;
    // The button's look once claimed.
    std::string _picked;
    platform::Ref<platform::Text> _buttonText;
    // The argument the scene binds to the button's Get.
    Reward _reward = Reward::Money;
    // Optional: the tile behind the button, which tells an unlocked gift (waiting or not) from a locked one.
    platform::Ref<platform::Image> _tile;
    platform::Color _lockedTileColor{0.16f, 0.18f, 0.26f, 1};
    platform::Color _unlockedTileColor{0.30f, 0.34f, 0.52f, 1};

    // A knife gift the player already owns pays these coins instead (the shop's price of a knife), and shows them
    // on its button with this sprite.
    int _ownedKnifeCoins = 0;
    std::string _ownedKnifeSprite;

    // Raised when the gift is claimed: (false, coins) or (true, knife index).
    platform::Event<DailyGift, bool, int> IsGotReward;

    // Remembers the authored look, which the locked, waiting and claimable states show.
    void Awake() override;

    // Makes the button pressable.
    void Unlock() { ShowState(State::Claimable); }
    // Shows the gift as claimed: not pressable, no caption, the claimed sprite.
    void Pick() { ShowState(State::Claimed); }
    void ShowState(State state);
    State CurrentState() const { return _state; }

    // Bound to the button: a click, the claim (which the screen may refuse), then the claimed look unless the
    // screen has shown otherwise meanwhile. A gift that is not claimable does nothing.
    void Get(bool isMoney);

    // A knife gift whose knife is already in the collection: it gives coins instead.
    bool GivesCoinsForOwnedKnife() const;

private:
    void RememberLook();
    bool KnifeIsOwned() const;

    State _state = State::Locked;
    bool _lookKnown = false;
    std::string _sprite;
    std::string _caption;
};
