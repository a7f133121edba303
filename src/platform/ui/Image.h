#pragma once

#include <string>

#include "platform/ui/Widget.h"

namespace platform {

// A picture: a named procedural sprite ("" draws a plain rectangle) tinted by a colour.
class Image : public Cloneable<Image, Widget> {
public:
    std::string sprite;
    Color color{1, 1, 1, 1};
    Image() { raycastTarget = true; }
};

}  // namespace platform
