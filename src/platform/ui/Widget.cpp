/*
 * Finds a widget's screen rectangle by adding positions up the chain of parent widgets to the
 * screen centre.
 */
#include "platform/ui/Widget.h"

#include "platform/GameObject.h"

namespace platform {

Widget* Widget::ParentWidget() const {
    for (GameObject* object = Owner().Parent(); object; object = object->Parent())
        if (auto* widget = object->GetComponent<Widget>()) return widget;
    return nullptr;
}

Rect Widget::Bounds() const {
    const Widget* parent = ParentWidget();
    const Vec2 parentCenter = parent ? parent->Bounds().Center() : Vec2(ReferenceWidth / 2, ReferenceHeight / 2);
    const Vec3 scale = Owner().LocalScale();
    // Half the scaled size: 100 at scale 2 reaches 100 each way. A parent's scale is not applied.
    const Vec2 extent = size * Vec2(scale.x, scale.y) * 0.5f;
    const Vec2 center = parentCenter + position;
    return Rect::FromMinMax(center - extent, center + extent);
}

}  // namespace platform
