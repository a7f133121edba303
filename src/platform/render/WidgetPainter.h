#pragma once

#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/DrawList.h"

namespace platform {

enum class ButtonLook {
    Normal,
    Pressed,          // held down: darker and sunk into its shadow
    NotInteractable,  // one plain opaque grey, flat: no shine, no shadow
};

// The house look of widgets, drawn as 2D commands. Every call takes the opacity of the panel
// the widget sits in (0..1), which multiplies everything it draws.
class WidgetPainter {
public:
    static void Panel(DrawList& list, const Rect& area, const glm::vec4& colour, float opacity,
                      float cornerRadius = 18.0f);

    // A rounded button with a drop shadow, a label and an optional icon left of the label
    // (centred alone when the label is empty).
    static void Button(DrawList& list, const Rect& area, const glm::vec4& colour, ButtonLook look,
                       std::string_view label, float opacity, std::optional<Sprite> icon = std::nullopt,
                       float textSize = 30.0f);

    static void Image(DrawList& list, const Rect& area, Sprite sprite, const glm::vec4& colour, float opacity,
                      float rotationDegrees = 0.0f);

    static void Label(DrawList& list, std::string_view text, glm::vec2 anchor, float size, const glm::vec4& colour,
                      float opacity, TextAlign align = TextAlign::Center, FontWeight weight = FontWeight::Regular);

    // A track filled up to value (clamped to 0..1) with a round knob at that point.
    static void Slider(DrawList& list, const Rect& area, float value, const glm::vec4& fillColour, ButtonLook look,
                       float opacity);

    // The colour a widget of that base colour takes in that look.
    static glm::vec4 LookColour(const glm::vec4& colour, ButtonLook look);
    // How far a button's face sinks when pressed, in reference units.
    static constexpr float PressDepth = 4.0f;
};

}  // namespace platform
