/*
 * Shifts the strip by each drag movement, within limits worked out anew from the pages active at
 * that moment.
 */
#include "shop/ScrollView.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "shop/ScreenAnchor.h"

void ScrollView::OnEnable() {
    _dragArea = platform::Ref<platform::DragArea>(Owner().GetComponent<platform::DragArea>());
    if (platform::DragArea* area = _dragArea.Get()) area->OnDragged.Add(this, &ScrollView::OnDragged);
}

void ScrollView::OnDisable() {
    if (platform::DragArea* area = _dragArea.Get()) area->OnDragged.Remove(this, &ScrollView::OnDragged);
}

void ScrollView::OnDragged(platform::Vec2 delta) {
    platform::HorizontalLayout& content = Need(_content, "_content");
    content.Arrange();
    float first = 0, last = 0;
    bool any = false;
    for (platform::GameObject* page : content.Owner().Children()) {
        auto* widget = page->GetComponent<platform::Widget>();
        // A hidden page does not widen the range.
        if (!widget || !page->ActiveSelf()) continue;
        first = any ? std::min(first, widget->position.x) : widget->position.x;
        last = any ? std::max(last, widget->position.x) : widget->position.x;
        any = true;
    }
    // The strip's position that centres a page is minus the page's place in the strip.
    content.position.x = std::clamp(content.position.x + delta.x, -last - _overscroll, -first + _overscroll);
    ScreenAnchor::PlaceAll(content.Owner());
}
