#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

// Keeps a screen model standing on the middle of the nearest widget above it, so it moves with that widget (a
// shop item's icon on a page strip that slides).
class ScreenAnchor : public platform::Cloneable<ScreenAnchor> {
public:
    // Set in the scene: where on the widget, from its middle (reference pixels, y down).
    platform::Vec2 _offset{0, 0};

    void OnEnable() override { Place(); }
    void Update() override { Place(); }
    void Place();

    // Places every anchor under the object at once, for a strip that has just moved after the frame's updates.
    static void PlaceAll(platform::GameObject& root);
};
