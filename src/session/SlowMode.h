#pragma once

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// The slow-mode booster's button: one press halves the game's time scale for five real seconds,
// counted down on the button, and spends one stored booster.
class SlowMode : public platform::Cloneable<SlowMode> {
public:
    static constexpr float SlowTimeScale = 0.5f;
    static constexpr double Duration = 5;  // seconds of real time

    // Set in the scene.
    platform::Ref<platform::Button> _button;
    // The caption, emptied while the slow mode runs.
    platform::Ref<platform::Text> _text;
    // The countdown, in seconds.
    platform::Ref<platform::Text> _timer;
    // Looks: the stored count on the button's badge, and a tint over the play field, seen (at
    // `_tintAlpha`) while the slow mode runs.
    platform::Ref<platform::Text> _count;
    platform::Ref<platform::Image> _tint;
    float _tintAlpha = 0.22f;

    void OnEnable() override;
    void OnDisable() override;

    // Bound to the button.
    void ActiveSlowMode();
    platform::Routine SlowGame();

    bool IsRunning() const { return _isRunning; }
    double Remaining() const { return _remaining; }

private:
    // Puts the time scale back; also when the countdown cannot finish because the button is hidden or
    // destroyed under it (the panel hidden, the scene reloaded): the time scale outlives the scene.
    void EndSlowMode();

    bool _isRunning = false;
    bool _isUsed = false;
    double _remaining = 0;
};
