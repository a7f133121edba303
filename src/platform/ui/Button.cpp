/*
 * Answers presses and clicks for a button, taking both even when it is disabled so that neither
 * travels on to a widget further up.
 */
#include "platform/ui/Button.h"

#include "platform/GameObject.h"
#include "platform/ui/Panel.h"

namespace platform {

bool Button::IsInteractable() const { return interactable && Panel::EffectiveInteractable(Owner()); }

bool Button::OnPointerDown(const PointerEvent&) {
    pressed = IsInteractable();
    return true;
}

ClickResult Button::OnPointerClick(const PointerEvent&) {
    pressed = false;
    if (!IsInteractable()) return ClickResult::Consumed;
    OnClick.Raise();
    return ClickResult::Acted;
}

}  // namespace platform
