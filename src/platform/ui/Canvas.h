#pragma once

#include "platform/Component.h"

namespace platform {

// The root of a tree of widgets. Canvases are drawn in ascending sortOrder (scene order among
// equals), so the one with the highest order is on top and gets presses first.
class Canvas : public Cloneable<Canvas> {
public:
    int sortOrder = 0;
};

}  // namespace platform
