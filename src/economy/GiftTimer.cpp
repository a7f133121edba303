#include "economy/GiftTimer.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "economy/DataManager.h"
#include "platform/Engine.h"
#include "platform/Services.h"

namespace {

platform::Clock::TimePoint UtcNow() {
    if (const platform::Clock* clock = platform::Services::GetClock()) return clock->UtcNow();
    return std::chrono::system_clock::now();
}

long long WholeSecondsBetween(platform::Clock::TimePoint from, platform::Clock::TimePoint to) {
    // Two moments near the ends of the clock's range lie further apart than its ticks can count (about 292 years),
    // so the whole seconds and the parts below a second are taken apart. Fraction dropped towards zero, as the
    // countdown counts whole seconds only.
    using std::chrono::seconds;
    const auto toSince = to.time_since_epoch();
    const auto fromSince = from.time_since_epoch();
    long long whole =
        (std::chrono::duration_cast<seconds>(toSince) - std::chrono::duration_cast<seconds>(fromSince)).count();
    auto rest = toSince % seconds(1) - fromSince % seconds(1);  // within two seconds either way
    if (rest >= seconds(1)) {
        whole += 1;
        rest -= seconds(1);
    } else if (rest <= -seconds(1)) {
        whole -= 1;
        rest += seconds(1);
    }
    if (whole > 0 && rest.count() < 0) whole -= 1;
    if (whole < 0 && rest.count() > 0) whole += 1;
    return whole;
}

long long TotalSeconds(const ::Timer& timer) {
    return static_cast<long long>(timer.Hours) * 3600 + static_cast<long long>(timer.Minutes) * 60 + timer.Seconds;
}

std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    if (value >= 0 && value < 10) text.insert(text.begin(), '0');
    return text;
}

}  // namespace

void GiftTimer::LoadTimer() {
    _timer = DataManager::GameData().DailyGiftsData.Timer;
    _lastDate = UtcNow();
    // An edited save may hold a negative or unnormalised countdown; it is read as its total, never below zero,
    // so a small clock change cannot unlock more than one gift.
    SetFromSeconds(std::max(0LL, TotalSeconds(_timer)));
    _loaded = true;
    CatchUp(WholeSecondsBetween(DataManager::LoadDate(), _lastDate));
}

void GiftTimer::SaveTimer() {
    if (!_loaded) return;
    StorePair();
    DataManager::Save();
}

void GiftTimer::Countdown() {
    if (!_loaded) return;
    if (_timer.Hours == 0 && _timer.Minutes == 0 && _timer.Seconds == 0) {
        _timer = {24, 0, 0};
        StorePair();
        CanGiveGift.Raise();
        if (platform::Engine::HasCurrent()) platform::Engine::Current().Log("Work1");
    }
    if (_timer.Minutes != 0 && _timer.Seconds == 0) {
        _timer.Minutes -= 1;
        _timer.Seconds = 59;
    } else if (_timer.Minutes == 0 && _timer.Seconds == 0) {
        _timer.Hours -= 1;
        _timer.Minutes = 59;
        _timer.Seconds = 59;
    }
    const platform::Clock::TimePoint now = UtcNow();
    const long long passed = WholeSecondsBetween(_lastDate, now);
    if (passed == 1) {
        _timer.Seconds -= 1;
        _lastDate = now;
    } else if (passed > 1) {
        // Frames stopped (the game in the background) or the clock jumped: count the real time, as a restart would.
        _lastDate = now;
        CatchUp(passed);
    }
    // A clock set back leaves the countdown standing until real time reaches the last step again.
}

void GiftTimer::ShowTime() {
    // The fields hold two digits: a countdown of 100 hours or more (the clock set back) reads as the longest one
    // they can show until it is below that.
    const bool tooLong = _timer.Hours > MostShownHours;
    if (platform::Text* hours = _hours.Get()) hours->text = TwoDigits(tooLong ? MostShownHours : _timer.Hours);
    if (platform::Text* minutes = _minutes.Get()) minutes->text = TwoDigits(tooLong ? 59 : _timer.Minutes);
    if (platform::Text* seconds = _seconds.Get()) seconds->text = TwoDigits(tooLong ? 59 : _timer.Seconds);
}

std::string GiftTimer::TimeText() const {
    return TwoDigits(_timer.Hours) + ":" + TwoDigits(_timer.Minutes) + ":" + TwoDigits(_timer.Seconds);
}

void GiftTimer::CatchUp(long long elapsedSeconds) {
    long long total = TotalSeconds(_timer) - elapsedSeconds;
    long long expiries = 0;
    if (total < 0) {
        // Every expiry in the elapsed time unlocks one gift: one a day of it, however long.
        expiries = (-total + SecondsPerDay - 1) / SecondsPerDay;
        total += expiries * SecondsPerDay;
    }
    SetFromSeconds(total);
    if (expiries == 0) return;
    StorePair();
    for (long long i = 0; i < expiries; ++i) CanGiveGift.Raise();
}

void GiftTimer::StorePair() const {
    if (!DataManager::Loaded()) return;
    DataManager::GameData().DailyGiftsData.Timer = _timer;
    DataManager::SaveDate(_lastDate);
}

void GiftTimer::SetFromSeconds(long long total) {
    const long long hours = total / 3600;
    _timer.Hours = static_cast<int>(std::min<long long>(hours, INT_MAX));
    _timer.Minutes = static_cast<int>(total % 3600 / 60);
    _timer.Seconds = static_cast<int>(total % 60);
}
