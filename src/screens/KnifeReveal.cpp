/*
 * Plays one timed show of a knife model, driven by _age: -1 means idle, and Reveal sets it to 0.
 * Update then adds real time, derives the opacity from it and calls Disable once _seconds have
 * passed. The model is a copy owned by this screen, destroyed when another replaces it or the show
 * ends.
 */
#include "screens/KnifeReveal.h"

#include <algorithm>

#include "economy/KnifeStorage.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"
#include "platform/Time.h"
#include "platform/Tween.h"

namespace {
constexpr float FadeIn = 0.15f;
constexpr float FadeOut = 0.4f;
}  // namespace

void KnifeReveal::Reveal(int index) {
    const auto& previews = KnifeStorage::KnifePreviews();
    platform::GameObject* original =
        index >= 0 && static_cast<std::size_t>(index) < previews.size() ? previews[std::size_t(index)].Get() : nullptr;
    // Checked before anything is touched, so a bad index or an empty entry leaves a show already
    // running as it is.
    if (!original) return;
    RemovePreview();
    UIScreen::Enable();
    // Seen, never in the way: presses go through to the screen under it.
    if (platform::Panel* panel = Panel.Get()) {
        panel->blocksRaycasts = false;
        panel->interactable = false;
    }
    _age = 0;
    SetOpacity(0);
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
    // Begin updates the showcase at once, and that update does nothing at zero alpha, so it comes
    // after SetOpacity has raised the panel to at least 0.01.
    if (KnifeShowcase* showcase = _showcase.Get()) showcase->Begin();
}

void KnifeReveal::Update() {
    if (_age < 0) return;
    _age += platform::Time::UnscaledDeltaTime();
    if (_age >= _seconds) {
        Disable();
        return;
    }
    // The smallest of full, fade-in and fade-out wins. With _seconds at 2.2, age 0.075 gives 0.5,
    // ages from 0.15 to 1.8 give 1, and age 2.0 gives 0.5 again.
    SetOpacity(std::min({1.0f, _age / FadeIn, (_seconds - _age) / FadeOut}));
}

void KnifeReveal::Disable() {
    UIScreen::Disable();
    RemovePreview();
    _age = -1;
}

void KnifeReveal::SetOpacity(float opacity) {
    // Never quite 0 while on show, so the show keeps turning from the first frame.
    if (platform::Panel* panel = Panel.Get()) panel->alpha = std::max(opacity, 0.01f);
}

void KnifeReveal::RemovePreview() {
    if (platform::GameObject* reward = _reward.Get()) platform::Engine::Current().Destroy(*reward);
    _reward.Reset();
    _index = -1;
}
