#include "shop/ItemBuyer.h"

#include <algorithm>

#include "economy/KnifeStorage.h"
#include "platform/Random.h"
#include "services/MetricaManager.h"
#include "services/SoundManager.h"

void ItemBuyer::Awake() { _button = platform::Ref<platform::Button>(Owner().GetComponent<platform::Button>()); }

void ItemBuyer::OnEnable() {
    if (MenuSwiper* swiper = _menuSwiper.Get()) swiper->IsPageChanged.Add(this, &ItemBuyer::OnPageChanged);
    if (Player* player = _player.Get()) player->IsMoneyChanged.Add(this, &ItemBuyer::CheckPurchaseOpportunity);
    if (platform::Button* button = _button.Get()) button->OnClick.Add(this, &ItemBuyer::BuyItem);
}

void ItemBuyer::OnDisable() {
    if (MenuSwiper* swiper = _menuSwiper.Get()) swiper->IsPageChanged.Remove(this, &ItemBuyer::OnPageChanged);
    if (Player* player = _player.Get()) player->IsMoneyChanged.Remove(this, &ItemBuyer::CheckPurchaseOpportunity);
    if (platform::Button* button = _button.Get()) button->OnClick.Remove(this, &ItemBuyer::BuyItem);
}

void ItemBuyer::Start() {
    FindLockedItemsOnPage();
    CheckPurchaseOpportunity();
}

void ItemBuyer::BuyItem() {
    MetricaManager::SendEvent("btn_buy");
    SoundManager::PlaySound(SoundNames::ButtonClick);
    FindLockedItemsOnPage();
    Need(_player, "_player").WithdrawMoney(_price);
    StartCoroutine(BuyAnimation());
}

void ItemBuyer::CheckPurchaseOpportunity() {
    const bool affordable = Need(_player, "_player").Money() >= _price;
    Need(_button, "_button").interactable = affordable && !_currentItems.empty();
}

void ItemBuyer::FindLockedItemsOnPage() {
    _currentItems.clear();
    const int page = Need(_menuSwiper, "_menuSwiper").CurrentPage();
    if (page < 0 || std::size_t(page) >= _pages.size()) return;
    for (ShopItem* item : Need(_pages[std::size_t(page)], "_pages").GetComponentsInChildren<ShopItem>())
        if (!item->IsUnlock()) _currentItems.emplace_back(item);
}

void ItemBuyer::OnPageChanged() {
    FindLockedItemsOnPage();
    CheckPurchaseOpportunity();
}

platform::Routine ItemBuyer::BuyAnimation() {
    int counter = 0;
    if (ShopItem* current = Need(_shop, "_shop").CurrentItem()) current->DisableIndicator();
    Need(_button, "_button").interactable = false;
    const int count = int(_currentItems.size());
    if (count == 0) co_return;
    _itemIndex = platform::Random::Range(0, count);
    if (count >= 2) {
        while (counter != _iterationsCount) {
            SoundManager::PlaySound(SoundNames::RandomBuy);
            _currentItems[std::size_t(_itemIndex)]->EnableIndicator();
            co_await platform::WaitForSeconds(_animationDuration / float(_iterationsCount));
            _currentItems[std::size_t(_itemIndex)]->DisableIndicator();
            int next = _itemIndex;
            while (next == _itemIndex) next = platform::Random::Range(0, count);
            _itemIndex = next;
            ++counter;
        }
    }
    ShopItem& chosen = *_currentItems[std::size_t(_itemIndex)];
    KnifeStorage::AddKnife(chosen.Index());
    SoundManager::PlaySound(SoundNames::RandomBuy);
    chosen.Unlock();
    chosen.SelectItem();
    std::erase_if(_currentItems, [&](const platform::Ref<ShopItem>& item) { return item.Get() == &chosen; });
    CheckPurchaseOpportunity();
}
