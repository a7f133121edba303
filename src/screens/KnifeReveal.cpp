#include "screens/KnifeReveal.h"

#include "economy/KnifeStorage.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"
#include "platform/Tween.h"

void KnifeReveal::Reveal(int index) {
    const auto& previews = KnifeStorage::KnifePreviews;
    platform::GameObject* original =
        index >= 0 && static_cast<std::size_t>(index) < previews.size() ? previews[std::size_t(index)].Get() : nullptr;
    if (!original) return;
    RemovePreview();
    UIScreen::Enable();
    _index = index;
    _reward = platform::Ref<platform::GameObject>(
        platform::Engine::Current().Instantiate(*original, _preview.Get(), platform::ParentMode::KeepLocal));
    if (platform::GameObject* reward = _reward.Get()) platform::FitModelToLength(*reward, _previewLength);
    if (platform::GameObject* stand = _preview.Get()) {
        // Grows into place from a fifth of its size, a little past it and back.
        stand->SetLocalScale(platform::Vec3(0.2f));
        platform::Tween::Scale(*stand, platform::Vec3(1), 0.45f)
            .SetEase(platform::Ease::OutBack)
            .SetUpdate(platform::TimeMode::Unscaled)
            .SetLink(*stand);
    }
    if (platform::Text* name = _name.Get()) name->text = std::string(KnifeStorage::KnifeName(index));
    if (KnifeShowcase* showcase = _showcase.Get()) showcase->Begin();
}

void KnifeReveal::Disable() {
    UIScreen::Disable();
    RemovePreview();
}

void KnifeReveal::RemovePreview() {
    if (platform::GameObject* reward = _reward.Get()) platform::Engine::Current().Destroy(*reward);
    _reward.Reset();
    _index = -1;
}
