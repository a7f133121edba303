/*
 * Turns a press of a tab into a section change: the click plays its sound and hands this button to
 * the tab bar found above it in Awake. The click is bound only between OnEnable and OnDisable.
 */
#include "shop/NavigationButton.h"

#include "game/SoundManager.h"
#include "platform/GameObject.h"
#include "shop/ShopNavigation.h"

void NavigationButton::Awake() {
    _navigation = platform::Ref<ShopNavigation>(Owner().GetComponentInParent<ShopNavigation>());
    _button = platform::Ref<platform::Button>(Owner().GetComponent<platform::Button>());
    _image = platform::Ref<platform::Image>(Owner().GetComponent<platform::Image>());
}

void NavigationButton::OnEnable() {
    if (platform::Button* button = _button.Get()) button->OnClick.Add(this, &NavigationButton::OnClick);
}

// Removes the same object and method pair that OnEnable added, so hiding and showing the tab does
// not stack up handlers.
void NavigationButton::OnDisable() {
    if (platform::Button* button = _button.Get()) button->OnClick.Remove(this, &NavigationButton::OnClick);
}

void NavigationButton::OnClick() {
    SoundManager::PlaySound(SoundNames::ButtonClick);
    Need(_navigation, "_navigation").SelectShopSection(*this);
}

void NavigationButton::SetEnableSprite() {
    if (platform::Image* image = _image.Get()) {
        image->sprite = _enableSprite;
        image->color = _enableColor;
    }
}

void NavigationButton::SetDisableSprite() {
    if (platform::Image* image = _image.Get()) {
        image->sprite = _disableSprite;
        image->color = _disableColor;
    }
}
