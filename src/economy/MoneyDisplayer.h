#pragma once

#include "economy/Player.h"
#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/Object.h"
#include "platform/ui/Text.h"

// Shows the player's balance, counting to a new balance in unit steps over about 0.3 s instead of jumping.
class MoneyDisplayer : public platform::Cloneable<MoneyDisplayer> {
public:
    // Set in the scene.
    platform::Ref<Player> _player;
    platform::Ref<platform::Text> _moneyText;

    // Shows the balance as it is now (a count still running when disabled ended with it), then listens.
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // Handler of the player's IsMoneyChanged: shows the count reached so far again, then starts a count to the new
    // balance beside any count still running.
    void OnMoneyChanged();

private:
    // Steps of one unit toward the balance, 0.3 / |change| seconds of scaled time apart (so at most one a frame for
    // a large change); ends as soon as the count shown equals the balance.
    platform::Routine AccrueReward();
    int Balance() const;
    void Show(int count);

    int _moneyCount = 0;
};
