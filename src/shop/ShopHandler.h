#pragma once

#include "platform/Component.h"
#include "platform/Event.h"

// The knife collection's two changes offered to controls in the scene, with an event of its own.
class ShopHandler : public platform::Cloneable<ShopHandler> {
public:
    // Raised after the knife in use was changed through this handler and saved.
    platform::Event<ShopHandler> IsKnifeChanged;

    // Makes the knife the one in use and saves.
    void ChangeKnife(int index);
    // Appends the knife to the owned ones, then ChangeKnife.
    void AddKnife(int index);
};
