#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "shop/NavigationButton.h"
#include "shop/Shop.h"

// The shop's tab bar.
class ShopNavigation : public platform::Cloneable<ShopNavigation> {
public:
    // Set in the scene; the tabs in tab order.
    platform::Ref<Shop> _shop;
    std::vector<platform::Ref<NavigationButton>> _buttons;

    // Shows the tab's section; the tab looks enabled and is drawn over the others, which look disabled and go back
    // to their places in tab order.
    void SelectShopSection(NavigationButton& button);
};
