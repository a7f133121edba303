#pragma once

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/Tween.h"

namespace platform {
class Panel;
class Slider;
class Text;
}  // namespace platform

// Shows a gain of experience: the panel fades in and out, the label shows "+n", the slider
// counts up one unit at a time to the saved experience, wrapping at 200.
class ExperienceBar : public platform::Cloneable<ExperienceBar> {
public:
    static constexpr int Capacity = 200;
    platform::Ref<platform::Text> _text;

    void Awake() override;
    void Start() override;
    void ShowExpBar(int addedValue);
    platform::Routine AddExpAnimation(int addedValue);

private:
    platform::Ref<platform::Panel> _panel;
    platform::Ref<platform::Slider> _slider;
    platform::HeldTween _tween;
};
