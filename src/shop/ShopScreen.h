#pragma once

#include "screens/UIScreen.h"

// The knife shop. Shown and hidden by activating and deactivating its whole object rather than by its panel, so
// every opening runs the shop's enable steps again, and the first one wakes the shop.
class ShopScreen : public platform::Cloneable<ShopScreen, UIScreen> {
public:
    void Enable() override;
    void Disable() override;
};
