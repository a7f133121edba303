/*
 * Combines panels from an object up through its ancestors: opacities multiply, while one enabled
 * panel with a flag off turns it off for everything beneath.
 */
#include "platform/ui/Panel.h"

#include "platform/GameObject.h"

namespace platform {

TweenBuilder Panel::Fade(float to, float duration) {
    Ref<Panel> self(this);
    // The setter looks the panel up through a Ref at each step instead of keeping a raw pointer.
    return Tween::Float(*this, alpha, to, duration, [self](float value) {
        if (Panel* panel = self.Get()) panel->alpha = value;
    });
}

float Panel::EffectiveAlpha(const GameObject& object) {
    float result = 1;
    // A panel at 0.5 inside one at 0.8 gives 0.4; disabled panels do not count.
    for (const GameObject* o = &object; o; o = o->Parent())
        if (auto* panel = o->GetComponent<Panel>(); panel && panel->Enabled()) result *= panel->alpha;
    return result;
}

bool Panel::EffectiveInteractable(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent())
        if (auto* panel = o->GetComponent<Panel>(); panel && panel->Enabled() && !panel->interactable) return false;
    return true;
}

bool Panel::EffectiveBlocksRaycasts(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent())
        if (auto* panel = o->GetComponent<Panel>(); panel && panel->Enabled() && !panel->blocksRaycasts) return false;
    return true;
}

}  // namespace platform
