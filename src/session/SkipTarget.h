#pragma once

#include "game/AdButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class Target;
namespace Project::Scripts::Handlers {
class KnifeHandler;
class TargetHandler;
}  // namespace Project::Scripts::Handlers

// The skip booster's button: breaks the current target at once, paid with a stored booster or, when none is
// stored, with a rewarded advertisement watched to the end. A press that finds nothing to skip (the target
// broken already, a move or a cube turn under way, the level over) spends nothing and does nothing.
class SkipTarget : public platform::Cloneable<SkipTarget, AdButton> {
public:
    // Set in the scene.
    platform::Ref<Project::Scripts::Handlers::TargetHandler> _targetHandler;
    // The advertisement mark, shown when no stored skip is left.
    platform::Ref<platform::Image> _adIcon;
    // Tells whether play is on: the target can be skipped only while a knife may be thrown at it.
    platform::Ref<Project::Scripts::Handlers::KnifeHandler> _knifeHandler;
    // Looks: the stored count, on a badge (its parent object) hidden while the advertisement mark shows.
    platform::Ref<platform::Text> _count;

    void OnEnable() override;
    void Start() override;

    // Bound to the button.
    void ActivateSkip();
    void Skip();

protected:
    void HandleUserEarnReward(const platform::AdReward& reward) override;
    // A stored skip keeps the button usable whatever the advertisement does.
    void SetInteractable(bool interactable) override;

private:
    // The current target, if it can be skipped now.
    Target* SkippableTarget() const;
};
