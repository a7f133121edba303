#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Tween.h"
#include "playfield/ModeSelector.h"

namespace platform {
class Animator;
class Button;
class Image;
}  // namespace platform

// The mode selector of the menu: mode buttons, a background per mode and a camera view.
class GamemodHandler : public platform::Cloneable<GamemodHandler, ModeSelector> {
public:
    // Scene data.
    std::vector<platform::Ref<platform::Button>> _buttons;
    float _duration = 0.2f;
    platform::Ref<platform::Animator> _cameraAnimator;
    platform::Ref<platform::Image> _background;
    std::vector<std::string> _backgroundSprites;
    platform::Vec3 _selected{1.15f, 1.15f, 1};
    platform::Vec3 _unselected{1, 1, 1};

    void Start() override;
    // The handler of the mode buttons; each passes its own index.
    void SelectMod(int index);
    // Updates the view only.
    void SelectMod(int index, float duration);
    void SelectBackground(int index);
    void TryChangeCameraView(int index);
    int CameraViewIndex() const { return _cameraViewIndex; }

private:
    void ScaleButtons(int index, float duration);
    platform::HeldTween _tween;
    int _cameraViewIndex = 1;
};
