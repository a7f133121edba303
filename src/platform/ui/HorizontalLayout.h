#pragma once

#include "platform/ui/Widget.h"

namespace platform {

// Lines up the active child widgets from left to right, centred, `spacing` pixels apart.
class HorizontalLayout : public Cloneable<HorizontalLayout, Widget> {
public:
    float spacing = 8;
    void Arrange();
};

}  // namespace platform
