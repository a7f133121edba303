#pragma once

#include "platform/Component.h"
#include "platform/Event.h"

// The wallet: the coin balance, and the only way coins are added or spent. The scene holds one Player, and every
// coin change goes through it, since it keeps its own copy of the balance.
class Player : public platform::Cloneable<Player> {
public:
    // Raised after every deposit or withdrawal, once the new balance is saved.
    platform::Event<Player> IsMoneyChanged;

    void Start() override { LoadMoney(); }

    // The balance. Taken from the save record when the player starts, or at the first read before that once the
    // record is loaded, so a component that starts earlier still reads the saved balance. 0 until then.
    int Money() const;

    // Adds count with its sign, saves, then raises IsMoneyChanged. The balance stops at the int range rather than
    // wrapping round.
    void DepositMoney(int count);
    // Takes count off without testing the balance (purchases are only offered when it covers them), saves, then
    // raises IsMoneyChanged.
    void WithdrawMoney(int count);

    // One more of a booster count of the save record (SlowMode, LevelPass, SecondLife). It stops at the int range
    // as the balance does, rather than wrapping round. Does not save: the caller saves with the rest of its change.
    static void AddBooster(int& count);

private:
    void LoadMoney() const;
    void SetMoney(long long money);

    mutable int _money = 0;
    mutable bool _moneyLoaded = false;
};
