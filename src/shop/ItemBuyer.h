#pragma once

#include <vector>

#include "economy/Player.h"
#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "screens/KnifeReveal.h"
#include "shop/MenuSwiper.h"
#include "shop/Shop.h"
#include "shop/ShopItem.h"

// The buy button: for its price, one knife chosen at random among the locked items of the page in view, after a
// short show in which the select mark hops from candidate to candidate.
//
// The knife and every hop of the show are drawn at the press, and the price and the knife are saved as owned in
// one write, so a game stopped at any moment of the show has either both or neither. The show works on its own
// copy of the candidates: a page change or a money change meanwhile changes neither the knife nor the show, and
// the button stays off until the knife is handed over. Leaving the shop during the show hands it over at once.
// Each opening takes the candidates and tests the price again, since coins and knives may come while it is closed.
class ItemBuyer : public platform::Cloneable<ItemBuyer> {
public:
    // Set in the scene.
    platform::Ref<Player> _player;
    platform::Ref<Shop> _shop;
    platform::Ref<MenuSwiper> _menuSwiper;
    // The page objects, in the swiper's page order.
    std::vector<platform::Ref<platform::GameObject>> _pages;
    // Set in the scene, may be empty: shows the bought knife once the animation has chosen it.
    platform::Ref<KnifeReveal> _knifeReveal;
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
    // The candidates: the items of the page in view whose knife is not owned, in hierarchy order.
    void FindLockedItemsOnPage();
    // Handler of the page changes and of KnifeStorage::IsKnifeChanged(): the candidates again, and the button.
    void OnPageChanged();

    const std::vector<platform::Ref<ShopItem>>& CurrentItems() const { return _currentItems; }
    // Whether a bought knife is still to be handed over (its show runs).
    bool IsBuying() const { return _buying; }

private:
    platform::Routine BuyAnimation();
    // Makes the bought knife the one in use and selects its item; with sounds at the end of the show, without when
    // the shop closes first.
    enum class Handover { Shown, AtOnce };
    void Award(Handover handover);

    platform::Ref<platform::Button> _button;
    std::vector<platform::Ref<ShopItem>> _currentItems;
    int _itemIndex = 0;
    // The purchase under way: the items marked in turn, and the one bought.
    bool _buying = false;
    std::vector<platform::Ref<ShopItem>> _hops;
    platform::Ref<ShopItem> _bought;
};
