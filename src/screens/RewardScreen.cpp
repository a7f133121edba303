/*
 * Shows a won knife as a model copied from the storage's previews, with its name and an animation.
 * ShowReward replaces the copy left by an earlier call; Disable destroys it and then tells the
 * listeners. The screen owns that copy and never changes the preview itself.
 */
#include "screens/RewardScreen.h"

#include <algorithm>
#include <string>

#include "economy/KnifeStorage.h"
#include "game/SoundManager.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"

void RewardScreen::Awake() {
    LookUpPanel();
    _animator = platform::Ref<platform::Animator>(Owner().GetComponent<platform::Animator>());
}

void RewardScreen::ShowReward(int index) {
    UIScreen::Enable();
    SoundManager::PlaySound(SoundNames::ScreenOpen);
    RemoveReward();
    const auto& previews = KnifeStorage::KnifePreviews();
    // An index out of range and an empty entry both end as null. The screen still opens then,
    // without a model, and the log says which index was asked for.
    platform::GameObject* original =
        index >= 0 && static_cast<std::size_t>(index) < previews.size() ? previews[std::size_t(index)].Get() : nullptr;
    if (original) {
        _reward = platform::Ref<platform::GameObject>(
            platform::Engine::Current().Instantiate(*original, _preview.Get(), platform::ParentMode::KeepLocal));
        if (platform::GameObject* reward = _reward.Get()) platform::FitModelToLength(*reward, _previewLength);
    } else {
        platform::Engine::Current().Log("reward screen: there is no knife preview " + std::to_string(index) + " of " +
                                        std::to_string(previews.size()));
    }
    // Without a model the lookup gets -1, so the label does not follow an index that shows
    // nothing.
    if (platform::Text* name = _name.Get()) name->text = std::string(KnifeStorage::KnifeName(original ? index : -1));
    if (platform::Animator* animator = _animator.Get()) animator->SetTrigger("ShowReward");
}

void RewardScreen::Disable() {
    UIScreen::Disable();
    RemoveReward();
    IsScreenDisabled.Raise();
}

void RewardScreen::RemoveReward() {
    if (platform::GameObject* reward = _reward.Get()) platform::Engine::Current().Destroy(*reward);
    _reward.Reset();
}
