/*
 * Counts the unlocked items and rewrites the label just when the number differs from the last one
 * shown.
 */
#include "shop/OwnedCounter.h"

#include <string>

#include "platform/ui/Text.h"
#include "shop/ShopItem.h"

void OwnedCounter::OnEnable() {
    // No count is -1, so each opening writes the label afresh.
    _shown = -1;
    Refresh();
}

void OwnedCounter::Update() { Refresh(); }

int OwnedCounter::Owned() const {
    int owned = 0;
    for (const auto& reference : _items)
        if (const ShopItem* item = reference.Get(); item && item->IsUnlock()) ++owned;
    return owned;
}

void OwnedCounter::Refresh() {
    const int owned = Owned();
    if (owned == _shown) return;
    _shown = owned;
    if (platform::Text* text = _text.Get()) text->text = std::to_string(owned) + " / " + std::to_string(Total());
}
