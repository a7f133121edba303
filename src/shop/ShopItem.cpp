/*
 * Holds one knife's lock state and shows it on an icon built from the knife's preview model. Awake
 * copies the model and records its original look in _iconParts; ShowIconLook then picks between
 * that look and the silhouette by _isUnlock. Unlock may come before or after Awake, since both
 * bring the icon up to date through ShowIconLook. A tap goes through SelectItem to whoever listens
 * to IsKnifeSelected.
 */
#include "shop/ShopItem.h"

#include <algorithm>

#include "economy/KnifeStorage.h"
#include "game/SoundManager.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"

platform::GameObject* ShopItem::PreviewTemplate() const {
    const auto& previews = KnifeStorage::KnifePreviews();
    // With 30 previews, 0 to 29 pass; -1 and 30 give null, and the item then wakes without an
    // icon.
    if (_index < 0 || std::size_t(_index) >= previews.size()) return nullptr;
    return previews[std::size_t(_index)].Get();
}

void ShopItem::Awake() {
    _button = platform::Ref<platform::Button>(Owner().GetComponent<platform::Button>());
    platform::GameObject* container = _container.Get();
    platform::GameObject* original = PreviewTemplate();
    if (!container || !original) return;
    platform::GameObject& icon =
        platform::Engine::Current().Instantiate(*original, container, platform::ParentMode::KeepLocal);
    platform::FitModelToLength(icon, _iconLength);
    _icon = platform::Ref<platform::GameObject>(icon);
    _iconParts.clear();
    // Colours and materials are saved before ShowIconLook overwrites them, since Unlock restores
    // from this record; inactive parts are included so they change too.
    for (platform::MeshRenderer* renderer :
         icon.GetComponentsInChildren<platform::MeshRenderer>(platform::Inactive::Include))
        _iconParts.push_back({platform::Ref<platform::MeshRenderer>(renderer), renderer->color, renderer->material});
    // The item may have been unlocked before it woke (its section was hidden at the shop's start).
    ShowIconLook();
}

void ShopItem::ShowIconLook() {
    // Before Awake the list is empty and this does nothing.
    for (const IconPart& part : _iconParts) {
        platform::MeshRenderer* renderer = part.renderer.Get();
        if (!renderer) continue;
        // Matte, so no highlight lights up the silhouette.
        renderer->color = _isUnlock ? part.color : _silhouetteColor;
        renderer->material = _isUnlock ? part.material : platform::Material::Paper;
    }
}

void ShopItem::OnEnable() {
    if (platform::Button* button = _button.Get()) button->OnClick.Add(this, &ShopItem::SelectItem);
}

void ShopItem::OnDisable() {
    if (platform::Button* button = _button.Get()) button->OnClick.Remove(this, &ShopItem::SelectItem);
}

void ShopItem::Unlock() {
    _isUnlock = true;
    if (platform::Image* lock = _lockIndicator.Get()) lock->Owner().SetActive(false);
    ShowIconLook();
}

void ShopItem::SelectItem() {
    // Checked before the sound, so a locked item stays silent.
    if (!_isUnlock) return;
    SoundManager::PlaySound(SoundNames::ButtonClick);
    IsKnifeSelected.Raise(*this);
}

void ShopItem::EnableIndicator() {
    if (platform::Image* indicator = _selectIndicator.Get()) indicator->Owner().SetActive(true);
}

void ShopItem::DisableIndicator() {
    if (platform::Image* indicator = _selectIndicator.Get()) indicator->Owner().SetActive(false);
}
