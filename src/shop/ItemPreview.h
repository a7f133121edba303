#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"

// The stage where the selected knife's large model is shown.
class ItemPreview : public platform::Cloneable<ItemPreview> {
public:
    // Set in the scene: where the model goes, and how long it is along its longest side (world units; 0 keeps the
    // template's size).
    platform::Ref<platform::GameObject> _container;
    float _length = 0;

    // Destroys the model shown, if any, and places a new copy of the template under the container.
    void SpawnSelectedItem(const platform::GameObject& original);
    // Destroys the model shown, if any, leaving the stage empty.
    void Clear();
    platform::GameObject* Item() const { return _item.Get(); }

private:
    platform::Ref<platform::GameObject> _item;
};
