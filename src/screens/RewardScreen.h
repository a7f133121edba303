#pragma once

#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "screens/UIScreen.h"

// Presents a knife the player has just received: a copy of its preview model under _preview, revealed by the
// animator trigger "ShowReward". Closing it removes the copy and tells its owner.
class RewardScreen : public platform::Cloneable<RewardScreen, UIScreen> {
public:
    // Set in the scene: where the preview is placed.
    platform::Ref<platform::GameObject> _preview;
    // Set in the scene: the length, in world units, the copy is scaled to along its longest side, centred on
    // _preview, so every knife fills the same frame; 0 keeps the model as it is.
    float _previewLength = 0;
    // Set in the scene, may be empty: the label that names the knife under it.
    platform::Ref<platform::Text> _name;

    // Raised when the screen is hidden.
    platform::Event<RewardScreen> IsScreenDisabled;

    void Awake() override;

    // Shows the screen with the preview of the knife at `index` of KnifeStorage::KnifePreviews(). An index outside
    // the list is logged and the screen shows without a preview, so the player can still close it and play goes
    // on. A preview still shown from an earlier call is removed first.
    void ShowReward(int index);
    // Bound to the closing control: hides the screen, removes the preview, raises IsScreenDisabled.
    void Disable() override;

    // The preview copy on show, empty when none.
    platform::Ref<platform::GameObject> Reward() const { return _reward; }

private:
    void RemoveReward();

    platform::Ref<platform::Animator> _animator;
    platform::Ref<platform::GameObject> _reward;
};
