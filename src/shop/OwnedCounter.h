#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class Text;
}
class ShopItem;

// How many knives of a shop tab the player owns, as "3 / 29". Knives unlock from several places (the shop's start,
// a knife given elsewhere shown at an opening, a purchase's hand-over), so the count is read from the items' locks
// each frame the tab is shown, and follows what the player sees.
class OwnedCounter : public platform::Cloneable<OwnedCounter> {
public:
    // Set in the scene: the tab's items and the label that shows the count.
    std::vector<platform::Ref<ShopItem>> _items;
    platform::Ref<platform::Text> _text;

    void OnEnable() override;
    void Update() override;

    int Owned() const;
    int Total() const { return int(_items.size()); }

private:
    void Refresh();

    int _shown = -1;
};
