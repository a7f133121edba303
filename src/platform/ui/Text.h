#pragma once

#include <string>

#include "platform/ui/Widget.h"

namespace platform {

enum class TextAlignment { Left, Center, Right };

// A text label drawn in the game's font.
class Text : public Cloneable<Text, Widget> {
public:
    std::string text;
    float fontSize = 32;
    bool bold = false;
    Color color{1, 1, 1, 1};
    TextAlignment align = TextAlignment::Center;
};

}  // namespace platform
