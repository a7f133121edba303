#include "shop/ScreenAnchor.h"

#include "platform/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Widget.h"

void ScreenAnchor::Place() {
    for (platform::GameObject* object = Owner().Parent(); object; object = object->Parent()) {
        if (auto* widget = object->GetComponent<platform::Widget>()) {
            // Widgets carry no transform of their own, so the model's local place is its place on the screen plane.
            Owner().SetLocalPosition(platform::ScreenPlanePoint(widget->Bounds().Center() + _offset));
            return;
        }
    }
}

void ScreenAnchor::PlaceAll(platform::GameObject& root) {
    for (ScreenAnchor* anchor : root.GetComponentsInChildren<ScreenAnchor>()) anchor->Place();
}
