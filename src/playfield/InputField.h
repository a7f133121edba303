#pragma once

#include "platform/Event.h"
#include "platform/ui/Widget.h"

// The touch area over the play field: the first press of the scene starts play, every press
// is a tap.
class InputField : public platform::Cloneable<InputField, platform::Widget> {
public:
    platform::Event<InputField> IsTapped;
    platform::Event<InputField> IsSessionStart;

    InputField() { raycastTarget = true; }
    bool OnPointerDown(const platform::PointerEvent& event) override;

private:
    bool _isSessionStart = false;
};
