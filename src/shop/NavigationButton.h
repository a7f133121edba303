#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"

class ShopNavigation;

// One tab of the shop: shows its section when pressed, and looks enabled or disabled.
class NavigationButton : public platform::Cloneable<NavigationButton> {
public:
    // Set in the scene: the sprites of the tab while its section is shown and while it is not, and the section.
    std::string _enableSprite;
    std::string _disableSprite;
    // The tab's colour in either state, so the shown tab reads at a glance.
    platform::Color _enableColor{1, 1, 1, 1};
    platform::Color _disableColor{1, 1, 1, 1};
    int _index = 0;

    int Index() const { return _index; }

    // Finds the tab bar among its parents, and its own button and image.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The click sound, then the tab bar switches to this tab.
    void OnClick();
    void SetEnableSprite();
    void SetDisableSprite();

private:
    platform::Ref<ShopNavigation> _navigation;
    platform::Ref<platform::Button> _button;
    platform::Ref<platform::Image> _image;
};
