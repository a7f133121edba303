#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "shop/ItemPreview.h"
#include "shop/ShopItem.h"
#include "shop/ShopSection.h"

// The shop's catalogue: its sections (one shown at a time), every item under them, and the selected item, whose
// knife is the knife in use and whose model the preview shows.
class Shop : public platform::Cloneable<Shop> {
public:
    // Set in the scene.
    std::vector<platform::Ref<ShopSection>> _shopSections;
    platform::Ref<ItemPreview> _itemPreview;
    // The section shown when the shop is created.
    int _startIndex = 1;

    // Collects the items of every section (all sections are active as authored), then shows the start section.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Unlocks the owned items and selects the one of the knife in use.
    void Start() override;
    // Brings the items to the collection as it is now: unlocks every owned knife's item and moves the mark and the
    // preview to the knife in use (none when no item carries it). Saves nothing and announces nothing, since it is
    // no choice of the player's: a knife given elsewhere (a daily gift, say) is shown at every opening, and at once
    // while the shop is shown.
    void ShowCollection();

    // Shows section `index` and hides the others.
    void EnableShopSection(int index);
    // Moves the select mark to the item, shows its model and makes its knife the knife in use (saved).
    void OnItemSelected(ShopItem& item);

    ShopItem* CurrentItem() const { return _currentItem.Get(); }
    const std::vector<platform::Ref<ShopItem>>& ShopItems() const { return _shopItems; }
    // The section shown, or -1 before the shop was created.
    int CurrentSection() const { return _currentSection; }

private:
    std::vector<platform::Ref<ShopItem>> _shopItems;
    platform::Ref<ShopItem> _currentItem;
    int _currentSection = -1;
};
