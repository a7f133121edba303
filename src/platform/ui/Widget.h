#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Rect.h"

namespace platform {

// Screen space is the reference layout: 540 x 960 pixels, origin top left, y down. The window
// scales it to fit.
constexpr float ReferenceWidth = 540;
constexpr float ReferenceHeight = 960;

struct PointerEvent {
    Vec2 position{0, 0};
    Vec2 delta{0, 0};  // since the last move, for drags
    Vec2 pressPosition{0, 0};
};

enum class ClickResult { NotHandled, Consumed, Acted };

// A rectangle on screen: its centre is `position` pixels from the centre of the nearest parent
// widget (or of the screen), its extent `size`. Components on the widget's object or its
// parents receive the pointer events routed to it, nearest first.
class Widget : public Cloneable<Widget> {
public:
    Vec2 position{0, 0};
    Vec2 size{100, 100};
    // Whether presses can land on this widget at all.
    bool raycastTarget = false;

    // Where the widget lies on screen; a press lands on it when Bounds().Contains the point.
    Rect Bounds() const;
    // The nearest widget on an ancestor object, or null for a widget placed on the screen.
    Widget* ParentWidget() const;

    // Pointer handlers; return whether this component took the event, which stops it from
    // going further up the hierarchy.
    virtual bool OnPointerDown(const PointerEvent&) { return false; }
    virtual ClickResult OnPointerClick(const PointerEvent&) { return ClickResult::NotHandled; }
    virtual bool OnBeginDrag(const PointerEvent&) { return false; }
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

}  // namespace platform
