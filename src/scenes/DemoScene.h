#pragma once

#include "platform/Scene.h"
#include "platform/ui/Widget.h"

namespace scenes {

// A touch area that counts presses: the smallest scene the driver can play.
class DemoTapArea : public platform::Cloneable<DemoTapArea, platform::Widget> {
public:
    static inline int taps = 0;
    DemoTapArea() { raycastTarget = true; }
    bool OnPointerDown(const platform::PointerEvent&) override;
};

void BuildDemoScene(platform::Scene& scene);

}  // namespace scenes
