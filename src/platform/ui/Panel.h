#pragma once

#include "platform/Tween.h"
#include "platform/ui/Widget.h"

namespace platform {

// A group of widgets with an opacity that multiplies down the hierarchy, and flags that turn
// off interaction and presses for everything below it. A panel may draw a background.
class Panel : public Cloneable<Panel, Widget> {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    Color background{0, 0, 0, 0};

    Panel() { raycastTarget = false; }

    // Tweens the opacity; bound to this panel.
    TweenBuilder Fade(float to, float duration);

    // The product of the opacities of this object's panels and its ancestors'.
    static float EffectiveAlpha(const GameObject& object);
    static bool EffectiveInteractable(const GameObject& object);
    static bool EffectiveBlocksRaycasts(const GameObject& object);
};

}  // namespace platform
