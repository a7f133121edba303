/*
 * A press spends one booster and starts a coroutine that slows the global time scale, counts down
 * frame by frame and restores it. If the component is disabled first, OnDisable does the
 * restoring, with _isRunning telling whether any is due.
 */
#include "session/SlowMode.h"

#include <string>

#include "economy/DataManager.h"
#include "platform/GameObject.h"
#include "platform/NumberFormat.h"
#include "platform/Time.h"

using namespace platform;

void SlowMode::OnEnable() {
    if (Text* count = _count.Get()) count->text = std::to_string(DataManager::GameData().PlayerData.SlowMode);
}

void SlowMode::OnDisable() {
    if (_isRunning) EndSlowMode();
}

void SlowMode::ActiveSlowMode() {
    // Once a session, and only with a booster in store.
    PlayerData& player = DataManager::GameData().PlayerData;
    // With 3 stored, the first press leaves 2 and a second returns here because of _isUsed.
    if (_isUsed || player.SlowMode <= 0) return;
    _isUsed = true;
    StartCoroutine(SlowGame());
    player.SlowMode -= 1;
    DataManager::Save();
    if (Text* count = _count.Get()) count->text = std::to_string(player.SlowMode);
}

Routine SlowMode::SlowGame() {
    Time::SetTimeScale(SlowTimeScale);
    _isRunning = true;
    if (Button* button = _button.Get()) button->interactable = false;
    _remaining = Duration;
    if (Text* text = _text.Get()) text->text.clear();
    if (Image* tint = _tint.Get()) tint->color.a = _tintAlpha;
    while (_remaining > 0) {
        // Real time, so the five seconds stay five whatever the scale.
        _remaining -= Time::UnscaledDeltaTime();
        // The last frame can overshoot: 0.01 left less a frame of 0.016 gives -0.006, shown as 0.
        if (Text* timer = _timer.Get()) timer->text = FormatNumberHashDotHash(_remaining > 0 ? _remaining : 0);
        co_await NextFrame{};
    }
    // Comes before the deactivation, so that OnDisable finds _isRunning false and does not end the
    // mode again.
    EndSlowMode();
    Owner().SetActive(false);
}

void SlowMode::EndSlowMode() {
    _isRunning = false;
    Time::SetTimeScale(1);
    if (Image* tint = _tint.Get()) tint->color.a = 0;
}
