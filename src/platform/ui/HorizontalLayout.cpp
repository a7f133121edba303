/*
 * Places the child widgets in one centred row, measuring the whole width first and then walking
 * from left to right.
 */
#include "platform/ui/HorizontalLayout.h"

#include <vector>

#include "platform/GameObject.h"

namespace platform {

void HorizontalLayout::Arrange() {
    std::vector<Widget*> items;
    for (GameObject* child : Owner().Children())
        if (child->ActiveSelf() && !child->IsDestroyed())
            if (auto* widget = child->GetComponent<Widget>()) items.push_back(widget);
    float total = 0;
    for (Widget* item : items) total += item->size.x * item->Owner().LocalScale().x;
    if (!items.empty()) total += spacing * float(items.size() - 1);
    float x = -total / 2;
    // Two items 100 wide with spacing 8 total 208, so x starts at -104 and the centres land at -54
    // and 54.
    for (Widget* item : items) {
        const float width = item->size.x * item->Owner().LocalScale().x;
        item->position = {x + width / 2, 0};
        x += width + spacing;
    }
}

}  // namespace platform
