/*
 * Keeps at most one copy on the stage, by holding a reference to the last one made and destroying
 * it before the next is placed.
 */
#include "shop/ItemPreview.h"

#include "platform/Engine.h"
#include "platform/MeshRenderer.h"
#include "shop/ShopItem.h"

void ItemPreview::SpawnSelectedItem(const platform::GameObject& original) {
    Clear();
    platform::Engine& engine = platform::Engine::Current();
    platform::GameObject& container = Need(_container, "_container");
    platform::GameObject& item = engine.Instantiate(original, &container, platform::ParentMode::KeepLocal);
    item.SetLocalPosition({0, 0, 0});
    platform::FitModelToLength(item, _length);
    _item = platform::Ref<platform::GameObject>(item);
}

void ItemPreview::Clear() {
    if (platform::GameObject* shown = _item.Get()) platform::Engine::Current().Destroy(*shown);
    // Emptied so that a repeated Clear finds nothing to destroy.
    _item.Reset();
}
