#include "shop/ItemBuyer.h"

#include <algorithm>

#include "economy/DataManager.h"
#include "economy/KnifeStorage.h"
#include "game/MetricaManager.h"
#include "game/SoundManager.h"
#include "platform/Random.h"

void ItemBuyer::Awake() { _button = platform::Ref<platform::Button>(Owner().GetComponent<platform::Button>()); }

void ItemBuyer::OnEnable() {
    if (MenuSwiper* swiper = _menuSwiper.Get()) swiper->IsPageChanged.Add(this, &ItemBuyer::OnPageChanged);
    if (Player* player = _player.Get()) player->IsMoneyChanged.Add(this, &ItemBuyer::CheckPurchaseOpportunity);
    if (platform::Button* button = _button.Get()) button->OnClick.Add(this, &ItemBuyer::BuyItem);
    KnifeStorage::IsKnifeChanged().Add(this, &ItemBuyer::OnPageChanged);
    // Coins and knives may have come while the shop was closed, with nobody listening here.
    FindLockedItemsOnPage();
    CheckPurchaseOpportunity();
}

void ItemBuyer::OnDisable() {
    if (MenuSwiper* swiper = _menuSwiper.Get()) swiper->IsPageChanged.Remove(this, &ItemBuyer::OnPageChanged);
    if (Player* player = _player.Get()) player->IsMoneyChanged.Remove(this, &ItemBuyer::CheckPurchaseOpportunity);
    if (platform::Button* button = _button.Get()) button->OnClick.Remove(this, &ItemBuyer::BuyItem);
    KnifeStorage::IsKnifeChanged().Remove(this, &ItemBuyer::OnPageChanged);
    // The show ends with the shop; the knife paid for must not wait for the next one.
    for (const auto& hop : _hops)
        if (ShopItem* item = hop.Get()) item->DisableIndicator();
    Award(Handover::AtOnce);
}

void ItemBuyer::Start() {
    // The check reads `_currentItems`, so the list is filled first.
    FindLockedItemsOnPage();
    CheckPurchaseOpportunity();
}

void ItemBuyer::BuyItem() {
    if (_buying) return;
    MetricaManager::SendEvent("btn_buy");
    SoundManager::PlaySound(SoundNames::ButtonClick);
    FindLockedItemsOnPage();
    Player& player = Need(_player, "_player");
    const int count = int(_currentItems.size());
    if (count == 0 || player.Money() < _price) {
        CheckPurchaseOpportunity();
        return;
    }
    // The show, drawn now: the mark never lands on the same item twice in a row, and the knife bought is never the
    // one it showed last.
    _hops.clear();
    _itemIndex = platform::Random::Range(0, count);
    for (int counter = 0; count >= 2 && counter != _iterationsCount; ++counter) {
        _hops.push_back(_currentItems[std::size_t(_itemIndex)]);
        int next = _itemIndex;
        while (next == _itemIndex) next = platform::Random::Range(0, count);
        _itemIndex = next;
    }
    _bought = _currentItems[std::size_t(_itemIndex)];
    _buying = true;
    // Owned and paid for in the same save.
    DataManager::GameData().ShopData.OpenedKnives.push_back(Need(_bought, "_bought").Index());
    player.WithdrawMoney(_price);
    StartCoroutine(BuyAnimation());
}

void ItemBuyer::CheckPurchaseOpportunity() {
    const bool affordable = Need(_player, "_player").Money() >= _price;
    Need(_button, "_button").interactable = !_buying && affordable && !_currentItems.empty();
}

void ItemBuyer::FindLockedItemsOnPage() {
    _currentItems.clear();
    const int page = Need(_menuSwiper, "_menuSwiper").CurrentPage();
    if (page < 0 || std::size_t(page) >= _pages.size()) return;
    // Ownership is read from the collection itself, not only from the item's lock: a knife given elsewhere is
    // never sold again, whatever the item shows.
    const auto& owned = DataManager::GameData().ShopData.OpenedKnives;
    for (ShopItem* item : Need(_pages[std::size_t(page)], "_pages").GetComponentsInChildren<ShopItem>())
        if (!item->IsUnlock() && std::find(owned.begin(), owned.end(), item->Index()) == owned.end())
            _currentItems.emplace_back(item);
}

void ItemBuyer::OnPageChanged() {
    FindLockedItemsOnPage();
    CheckPurchaseOpportunity();
}

platform::Routine ItemBuyer::BuyAnimation() {
    // The selected item's mark goes out first, so that the hopping mark is the one seen.
    if (ShopItem* current = Need(_shop, "_shop").CurrentItem()) current->DisableIndicator();
    Need(_button, "_button").interactable = false;
    // Two seconds over four hops give 0.5 s each; without hops the zero avoids a division by zero.
    const double showing = _hops.empty() ? 0.0 : double(_animationDuration) / double(_hops.size());
    for (std::size_t hop = 0; hop < _hops.size() && _buying; ++hop) {
        SoundManager::PlaySound(SoundNames::RandomBuy);
        if (ShopItem* item = _hops[hop].Get()) item->EnableIndicator();
        co_await platform::WaitForSeconds(showing);
        if (ShopItem* item = _hops[hop].Get()) item->DisableIndicator();
    }
    Award(Handover::Shown);
}

void ItemBuyer::Award(Handover handover) {
    if (!_buying) return;
    _buying = false;
    _hops.clear();
    ShopItem* bought = _bought.Get();
    _bought.Reset();
    if (!bought) return;
    // Already owned since the press; now the knife in use.
    KnifeStorage::ChangeKnife(bought->Index());
    if (handover == Handover::Shown) SoundManager::PlaySound(SoundNames::RandomBuy);
    bought->Unlock();
    if (handover == Handover::Shown)
        bought->SelectItem();
    else if (Shop* shop = _shop.Get())
        shop->OnItemSelected(*bought);
    std::erase_if(_currentItems, [&](const platform::Ref<ShopItem>& item) { return item.Get() == bought; });
    CheckPurchaseOpportunity();
    if (handover == Handover::Shown)
        if (KnifeReveal* reveal = _knifeReveal.Get()) reveal->Reveal(bought->Index());
}
