#pragma once

#include <string>

#include "economy/GameData.h"
#include "platform/Clock.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/Text.h"

// The 24-hour countdown to the next daily gift and its display. It steps once a second while it runs, and catches
// up the real time that passed while it could not step (the game closed, killed or in the background) from the
// pair of countdown and moment stored in the save.
class GiftTimer : public platform::Cloneable<GiftTimer> {
public:
    static constexpr long long SecondsPerDay = 24 * 60 * 60;
    // The most hours the two-digit field shows; a longer countdown is shown as 99:59:59.
    static constexpr int MostShownHours = 99;

    // Set in the scene: the three two-digit fields of the display. Each may be empty.
    platform::Ref<platform::Text> _hours;
    platform::Ref<platform::Text> _minutes;
    platform::Ref<platform::Text> _seconds;

    // Time left until the next gift. Hours may exceed 23 when the clock was set back.
    ::Timer _timer;
    // The moment of the last whole-second step (or of loading), UTC.
    platform::Clock::TimePoint _lastDate{};

    // Raised once for each expiry of the countdown, also for every expiry that fell into time caught up.
    platform::Event<GiftTimer> CanGiveGift;

    void Start() override { LoadTimer(); }
    void Update() override {
        Countdown();
        ShowTime();
    }
    void OnDisable() override { SaveTimer(); }

    // Takes the stored countdown and takes off the whole seconds since its stored moment. A moment in the future
    // (the clock was set back) lengthens the countdown by as much and unlocks nothing.
    void LoadTimer();
    // Stores the pair and writes the save. Does nothing before LoadTimer, so a timer that never ran keeps the pair
    // on disk.
    void SaveTimer();
    // One frame of the countdown: the expiry at 00:00:00, the borrow, and at most one second's step; a gap of
    // several seconds since the last step is caught up whole.
    void Countdown();
    // "05", "09", "59": each field in two digits; from 100 hours on, "99", "59", "59".
    void ShowTime();

    // "HH:MM:SS" with all the hours, for the driver's state record and messages.
    std::string TimeText() const;
    bool Loaded() const { return _loaded; }

private:
    // Takes elapsed seconds off the countdown (adds them when negative), raising CanGiveGift once per expiry.
    void CatchUp(long long elapsedSeconds);
    // Puts the pair into the save record without writing it: an unlock's own save then carries the countdown it
    // came from, so a game killed right after counts the same time only once.
    void StorePair() const;
    void SetFromSeconds(long long total);

    bool _loaded = false;
};
