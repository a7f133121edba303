/*
 * Deposits and withdrawals start from the cached balance and meet in SetMoney, which updates cache
 * and record, saves, then notifies.
 */
#include "economy/Player.h"

#include <algorithm>
#include <limits>

#include "economy/DataManager.h"

int Player::Money() const {
    LoadMoney();
    return _money;
}

void Player::DepositMoney(int count) { SetMoney(static_cast<long long>(Money()) + count); }

void Player::WithdrawMoney(int count) { SetMoney(static_cast<long long>(Money()) - count); }

void Player::AddBooster(int& count) {
    if (count < std::numeric_limits<int>::max()) count += 1;
}

void Player::LoadMoney() const {
    // Before the record is loaded the flag stays false, so a later read tries again.
    if (_moneyLoaded || !DataManager::Loaded()) return;
    _money = DataManager::GameData().PlayerData.Money;
    _moneyLoaded = true;
}

void Player::SetMoney(long long money) {
    // The sum arrives as long long, so 2147483647 + 1 is still exact here and clamps to
    // 2147483647.
    _money = static_cast<int>(
        std::clamp<long long>(money, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    DataManager::GameData().PlayerData.Money = _money;
    DataManager::Save();
    IsMoneyChanged.Raise();
}
