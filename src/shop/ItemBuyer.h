#pragma once

#include <vector>

#include "economy/Player.h"
#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "shop/MenuSwiper.h"
#include "shop/Shop.h"
#include "shop/ShopItem.h"

// The buy button: for its price, one knife chosen at random among the locked items of the page in view, after a
// short show in which the select mark hops from candidate to candidate.
class ItemBuyer : public platform::Cloneable<ItemBuyer> {
public:
    // Set in the scene.
    platform::Ref<Player> _player;
    platform::Ref<Shop> _shop;
    platform::Ref<MenuSwiper> _menuSwiper;
    // The page objects, in the swiper's page order.
    std::vector<platform::Ref<platform::GameObject>> _pages;
    float _animationDuration = 2;
    int _iterationsCount = 4;
    int _price = 100;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Bound to the button.
    void BuyItem();
    // The button is interactable exactly when the balance covers the price and the page has a locked item.
    void CheckPurchaseOpportunity();
    // The candidates: the locked items of the page in view, in hierarchy order.
    void FindLockedItemsOnPage();
    void OnPageChanged();

    const std::vector<platform::Ref<ShopItem>>& CurrentItems() const { return _currentItems; }

private:
    platform::Routine BuyAnimation();

    platform::Ref<platform::Button> _button;
    std::vector<platform::Ref<ShopItem>> _currentItems;
    int _itemIndex = 0;
};
