#pragma once

#include "platform/Event.h"
#include "platform/ui/Widget.h"

namespace platform {

// Receives drags: OnDragBegan, OnDragged with the movement since the last one, OnDragEnded
// with the whole movement.
class DragArea : public Cloneable<DragArea, Widget> {
public:
    Event<DragArea, Vec2> OnDragBegan;
    Event<DragArea, Vec2> OnDragged;
    Event<DragArea, Vec2> OnDragEnded;
    DragArea() { raycastTarget = true; }
    bool OnBeginDrag(const PointerEvent& event) override {
        OnDragBegan.Raise(event.position);
        return true;
    }
    void OnDrag(const PointerEvent& event) override { OnDragged.Raise(event.delta); }
    void OnEndDrag(const PointerEvent& event) override { OnDragEnded.Raise(event.position - event.pressPosition); }
};

}  // namespace platform
