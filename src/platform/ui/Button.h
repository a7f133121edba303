#pragma once

#include "platform/Event.h"
#include "platform/ui/Image.h"

namespace platform {

// A pressable widget. A click runs OnClick only while the button and every panel above it are
// interactable; otherwise the click is swallowed.
class Button : public Cloneable<Button, Image> {
public:
    bool interactable = true;
    Event<Button> OnClick;
    // Looks, for drawing.
    Color pressedTint{0.8f, 0.8f, 0.8f, 1};
    Color disabledTint{0.55f, 0.55f, 0.55f, 0.8f};
    bool pressed = false;

    bool IsInteractable() const;
    bool OnPointerDown(const PointerEvent&) override;
    ClickResult OnPointerClick(const PointerEvent&) override;
};

}  // namespace platform
