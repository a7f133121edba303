/*
 * Composes panels, buttons, labels, images and sliders out of rectangles, sprites and texts added
 * to a DrawList. Nothing is kept between calls: the look, value and opacity come in with each one.
 * Parts are added from back to front, shadow before face before ink, so the order of the Add calls
 * matters. Panel opacity is folded into the alpha of each colour on the way into the list.
 */
#include "platform/render/WidgetPainter.h"

#include <algorithm>
#include <string>

namespace platform {

namespace {

glm::vec4 WithOpacity(glm::vec4 colour, float opacity) {
    colour.w *= std::clamp(opacity, 0.0f, 1.0f);
    return colour;
}

// This is more than PressDepth, so a pressed face, 4 units down, still leaves 2 units of its
// shadow showing below.
constexpr float ShadowDrop = 6.0f;

}  // namespace

// The alpha of the base colour is kept in each look; only the red, green and blue change. Pressed
// turns a channel of 0.5 into 0.39.
glm::vec4 WidgetPainter::LookColour(const glm::vec4& colour, ButtonLook look) {
    switch (look) {
        case ButtonLook::Normal: return colour;
        case ButtonLook::Pressed: return glm::vec4(glm::vec3(colour) * 0.78f, colour.w);
        // One plain, opaque grey whatever the button's colour: nothing behind it shows through, and
        // it never reads as a faded version of a live button.
        case ButtonLook::NotInteractable: return {0.33f, 0.34f, 0.36f, colour.w};
    }
    return colour;
}

void WidgetPainter::Panel(DrawList& list, const Rect& area, const glm::vec4& colour, float opacity,
                          float cornerRadius) {
    list.AddRect({area, WithOpacity(colour, opacity), cornerRadius, 0.0f});
}

void WidgetPainter::Button(DrawList& list, const Rect& area, const glm::vec4& colour, ButtonLook look,
                           std::string_view label, float opacity, std::optional<Sprite> icon, float textSize) {
    // Corners follow the height up to a cap: a height of 60 gives 21, while 80 would give 28 and
    // is held at 22.
    const float radius = std::min(area.size.y * 0.35f, 22.0f);
    const float sink = look == ButtonLook::Pressed ? PressDepth : 0.0f;
    // The shadow is placed from area, not from the sunken face, so it stays put while the button
    // goes down onto it.
    if (look != ButtonLook::NotInteractable) {
        Rect shadow = area;
        shadow.position.y += ShadowDrop;
        list.AddRect({shadow, WithOpacity({0.0f, 0.0f, 0.0f, 0.35f}, opacity), radius, 3.0f});
    }
    Rect face = area;
    face.position.y += sink;
    const glm::vec4 faceColour = LookColour(colour, look);
    list.AddRect({face, WithOpacity(faceColour, opacity), radius, 0.0f});
    // A lighter band on the upper half reads as a raised face.
    Rect shine{face.position + glm::vec2(4.0f, 3.0f), glm::vec2(face.size.x - 8.0f, face.size.y * 0.42f)};
    // The band is inset by 4 at the sides and 3 at the top, so its corners are 3 tighter than the
    // face's, and never negative on a small button. Pressing dims it.
    if (look != ButtonLook::NotInteractable)
        list.AddRect({shine, WithOpacity({1.0f, 1.0f, 1.0f, look == ButtonLook::Normal ? 0.16f : 0.07f}, opacity),
                      std::max(radius - 3.0f, 0.0f), 0.0f});

    const glm::vec4 inkColour =
        look == ButtonLook::NotInteractable ? glm::vec4(0.72f, 0.72f, 0.74f, 1.0f) : glm::vec4(1.0f);
    // Taken from the face, so label and icon sink together with it.
    const glm::vec2 centre = face.Center();
    // An icon alone fills its button as a label would not.
    const float iconSize = label.empty() ? face.size.y * 0.62f : std::min(face.size.y * 0.6f, textSize * 1.3f);
    if (icon && label.empty()) {
        Image(list, {centre - iconSize * 0.5f, glm::vec2(iconSize)}, *icon, inkColour, opacity);
        return;
    }
    glm::vec2 textAnchor = centre;
    if (icon) {
        const glm::vec2 iconPosition(face.position.x + face.size.y * 0.25f, centre.y - iconSize * 0.5f);
        Image(list, {iconPosition, glm::vec2(iconSize)}, *icon, inkColour, opacity);
        // The icon sits near the left edge and the text moves right by half its width to make
        // room. With height 60 and text size 30 the icon is min(36, 39) = 36 wide, starts 15 in,
        // and the text centre shifts by 18.
        textAnchor.x += iconSize * 0.5f;
    }
    Label(list, label, textAnchor, textSize, inkColour, opacity, TextAlign::Center, FontWeight::Bold);
}

void WidgetPainter::Image(DrawList& list, const Rect& area, Sprite sprite, const glm::vec4& colour, float opacity,
                          float rotationDegrees) {
    list.AddSprite({area, sprite, WithOpacity(colour, opacity), rotationDegrees});
}

void WidgetPainter::Label(DrawList& list, std::string_view text, glm::vec2 anchor, float size, const glm::vec4& colour,
                          float opacity, TextAlign align, FontWeight weight) {
    // Button relies on this check when it has neither icon nor label: it then draws just its face.
    if (text.empty()) {
        return;
    }
    list.AddText({std::string(text), anchor, size, WithOpacity(colour, opacity), align, weight});
}

void WidgetPainter::Slider(DrawList& list, const Rect& area, float value, const glm::vec4& fillColour, ButtonLook look,
                           float opacity) {
    value = std::clamp(value, 0.0f, 1.0f);
    const float trackHeight = std::max(area.size.y * 0.3f, 6.0f);
    const float knobSize = area.size.y;
    // The knob is as wide as the slider is high and stays inside area, so its centre travels the
    // width less one knob. At 300 by 40 that is 260, and a value of 0.5 puts the centre at 20 +
    // 130 = 150. A slider narrower than its knob has no travel.
    const float usable = std::max(area.size.x - knobSize, 0.0f);
    const float knobCenterX = area.position.x + knobSize * 0.5f + usable * value;
    const Rect track{{area.position.x, area.Center().y - trackHeight * 0.5f}, {area.size.x, trackHeight}};
    list.AddRect({track, WithOpacity({0.0f, 0.0f, 0.0f, 0.35f}, opacity), trackHeight * 0.5f, 0.0f});
    // The fill ends at the knob's centre, where the knob drawn later covers its end. At value 0 it
    // is still half a knob wide, hidden beneath it.
    const Rect fill{track.position, {knobCenterX - area.position.x, trackHeight}};
    list.AddRect({fill, WithOpacity(LookColour(fillColour, look), opacity), trackHeight * 0.5f, 0.0f});
    const Rect knob{{knobCenterX - knobSize * 0.5f, area.position.y}, {knobSize, knobSize}};
    Rect knobShadow = knob;
    knobShadow.position.y += 3.0f;
    list.AddRect({knobShadow, WithOpacity({0.0f, 0.0f, 0.0f, 0.3f}, opacity), knobSize * 0.5f, 2.0f});
    // The look changes the fill and the knob; the track and the knob's shadow stay the same.
    list.AddRect({knob, WithOpacity(LookColour({1.0f, 1.0f, 1.0f, 1.0f}, look), opacity), knobSize * 0.5f, 0.0f});
}

}  // namespace platform
