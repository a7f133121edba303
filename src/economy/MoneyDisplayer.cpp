#include "economy/MoneyDisplayer.h"

#include <cstdlib>
#include <string>

void MoneyDisplayer::OnEnable() {
    if (_player) _player->IsMoneyChanged.Add(this, &MoneyDisplayer::OnMoneyChanged);
    // A count cut short by a deactivation, or a change made meanwhile, must not leave a stale balance shown.
    _moneyCount = Balance();
    Show(_moneyCount);
}

void MoneyDisplayer::Start() {
    _moneyCount = Balance();
    Show(_moneyCount);
}

void MoneyDisplayer::OnDisable() {
    if (_player) _player->IsMoneyChanged.Remove(this, &MoneyDisplayer::OnMoneyChanged);
}

void MoneyDisplayer::OnMoneyChanged() {
    Show(_moneyCount);
    StartCoroutine(AccrueReward());
}

platform::Routine MoneyDisplayer::AccrueReward() {
    const long long delta = static_cast<long long>(Balance()) - _moneyCount;
    const double stepSeconds = delta == 0 ? 0.0 : 0.3 / static_cast<double>(std::llabs(delta));
    while (_moneyCount != Balance()) {
        // Toward the balance as it is now: a count started for a deposit must not run away from a withdrawal made
        // while it runs.
        _moneyCount += Balance() > _moneyCount ? 1 : -1;
        Show(_moneyCount);
        co_await platform::WaitForSeconds(stepSeconds);
    }
}

int MoneyDisplayer::Balance() const { return _player ? _player->Money() : _moneyCount; }

void MoneyDisplayer::Show(int count) {
    if (_moneyText) _moneyText->text = std::to_string(count);
}
