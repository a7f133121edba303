#include "platform/ui/Widget.h"

#include "platform/GameObject.h"

namespace platform {

Widget* Widget::ParentWidget() const {
    for (GameObject* object = Owner().Parent(); object; object = object->Parent())
        if (auto* widget = object->GetComponent<Widget>()) return widget;
    return nullptr;
}

WidgetRect Widget::ScreenRect() const {
    const Widget* parent = ParentWidget();
    const Vec2 parentCenter = parent ? parent->ScreenRect().Center() : Vec2(ReferenceWidth / 2, ReferenceHeight / 2);
    const Vec3 scale = Owner().LocalScale();
    const Vec2 extent = size * Vec2(scale.x, scale.y) * 0.5f;
    const Vec2 center = parentCenter + position;
    return {center - extent, center + extent};
}

Rect Widget::Bounds() const {
    const WidgetRect corners = ScreenRect();
    return Rect::FromMinMax(corners.min, corners.max);
}

}  // namespace platform
