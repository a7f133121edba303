/*
 * Keeps the item marks, the preview and the knife in use in step. Awake gathers the items, and
 * OnEnable listens to them and to KnifeStorage, then runs ShowCollection. A tap on an item arrives
 * at OnItemSelected, which stores the choice, while a knife change announced by KnifeStorage
 * arrives at ShowCollection, which just redraws. Both paths share _currentItem, the one item that
 * carries the mark.
 */
#include "shop/Shop.h"

#include <algorithm>

#include "economy/DataManager.h"
#include "economy/KnifeStorage.h"

void Shop::Awake() {
    _shopItems.clear();
    // Gathered before EnableShopSection switches sections off: this lookup does not ask for
    // inactive objects, so items of a hidden section could be left out.
    for (ShopItem* item : Owner().GetComponentsInChildren<ShopItem>()) _shopItems.emplace_back(item);
    EnableShopSection(_startIndex);
}

void Shop::OnEnable() {
    for (const auto& item : _shopItems)
        if (ShopItem* shopItem = item.Get()) shopItem->IsKnifeSelected.Add(this, &Shop::OnItemSelected);
    KnifeStorage::IsKnifeChanged().Add(this, &Shop::ShowCollection);
    ShowCollection();
}

void Shop::OnDisable() {
    for (const auto& item : _shopItems)
        if (ShopItem* shopItem = item.Get()) shopItem->IsKnifeSelected.Remove(this, &Shop::OnItemSelected);
    KnifeStorage::IsKnifeChanged().Remove(this, &Shop::ShowCollection);
}

void Shop::Start() {
    const ShopData& data = DataManager::GameData().ShopData;
    for (const auto& reference : _shopItems) {
        ShopItem* item = reference.Get();
        if (!item) continue;
        const auto& owned = data.OpenedKnives;
        if (std::find(owned.begin(), owned.end(), item->Index()) == owned.end()) continue;
        item->Unlock();
        if (item->Index() == DataManager::GameData().ShopData.CurrentKnifeIndex) OnItemSelected(*item);
    }
}

void Shop::ShowCollection() {
    const ShopData& data = DataManager::GameData().ShopData;
    const auto& owned = data.OpenedKnives;
    // With knives 0 and 4 owned and 4 in use, items 0 and 4 are unlocked and inUse ends as item 4;
    // it stays null when no owned item matches, which clears the mark and preview.
    ShopItem* inUse = nullptr;
    for (const auto& reference : _shopItems) {
        ShopItem* item = reference.Get();
        if (!item || std::find(owned.begin(), owned.end(), item->Index()) == owned.end()) continue;
        if (!item->IsUnlock()) item->Unlock();
        if (item->Index() == data.CurrentKnifeIndex) inUse = item;
    }
    ShopItem* current = _currentItem.Get();
    // The mark is left alone when it is already right, so a purchase's show that hid it keeps it hidden.
    if (current == inUse) return;
    if (current) current->DisableIndicator();
    _currentItem = platform::Ref<ShopItem>(inUse);
    ItemPreview& preview = Need(_itemPreview, "_itemPreview");
    platform::GameObject* original = inUse ? inUse->PreviewTemplate() : nullptr;
    if (original)
        preview.SpawnSelectedItem(*original);
    else
        preview.Clear();
    if (inUse) inUse->EnableIndicator();
}

void Shop::EnableShopSection(int index) {
    for (std::size_t i = 0; i < _shopSections.size(); ++i)
        if (int(i) != index) Need(_shopSections[i], "_shopSections").Owner().SetActive(false);
    Need(_shopSections.at(std::size_t(index)), "_shopSections").Owner().SetActive(true);
    _currentSection = index;
}

void Shop::OnItemSelected(ShopItem& item) {
    if (ShopItem* current = _currentItem.Get()) current->DisableIndicator();
    _currentItem = platform::Ref<ShopItem>(item);
    if (platform::GameObject* original = item.PreviewTemplate())
        Need(_itemPreview, "_itemPreview").SpawnSelectedItem(*original);
    item.EnableIndicator();
    // _currentItem already holds this item, so a ShowCollection triggered by the change can find
    // the mark in place and leave the preview alone.
    KnifeStorage::ChangeKnife(item.Index());
}
