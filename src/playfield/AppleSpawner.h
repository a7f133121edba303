#pragma once

#include "platform/Component.h"

class Apple;

// A place on a target where an apple may sit.
class AppleSpawner : public platform::Cloneable<AppleSpawner> {
public:
    // Set in the scene.
    platform::Ref<Apple> _template;

    // A copy of the template under this point, with the template's local pose; null without a template.
    Apple* SpawnApple();
};
