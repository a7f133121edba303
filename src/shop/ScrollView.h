#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/ui/DragArea.h"
#include "platform/ui/HorizontalLayout.h"

// Moves a strip of pages under the finger while it drags over the drag area on the same object. The strip may be
// pulled a little past its first and last pages, never further; where it settles is the swiper's to decide.
class ScrollView : public platform::Cloneable<ScrollView> {
public:
    // Set in the scene: the strip, and how far past its ends it may be pulled (reference pixels).
    platform::Ref<platform::HorizontalLayout> _content;
    float _overscroll = 120;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnDragged(platform::Vec2 delta);

    platform::Ref<platform::DragArea> _dragArea;
};
