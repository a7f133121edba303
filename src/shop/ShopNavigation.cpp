/*
 * Switches the shop to the chosen tab's section and redraws the tab bar around it.
 */
#include "shop/ShopNavigation.h"

#include "platform/GameObject.h"

void ShopNavigation::SelectShopSection(NavigationButton& button) {
    Need(_shop, "_shop").EnableShopSection(button.Index());
    for (std::size_t i = 0; i < _buttons.size(); ++i) {
        NavigationButton* tab = _buttons[i].Get();
        if (!tab || tab == &button) continue;
        tab->Owner().SetSiblingIndex(int(i));
        tab->SetDisableSprite();
    }
    // Comes after the loop, since placing the other tabs shifts this one among its siblings.
    button.Owner().SetSiblingIndex(int(button.Owner().Parent() ? button.Owner().Parent()->ChildCount() : 0));
    button.SetEnableSprite();
}
