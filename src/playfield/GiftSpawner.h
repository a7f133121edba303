#pragma once

#include "platform/Component.h"

class Gift;

// A place on a target where a gift box may sit.
class GiftSpawner : public platform::Cloneable<GiftSpawner> {
public:
    // Set in the scene.
    platform::Ref<Gift> _template;

    // A copy of the template under this point, with the template's local pose; null without a template.
    Gift* SpawnGift();
};
