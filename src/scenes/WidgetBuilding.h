#pragma once

#include <string>

#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

// Small helpers the scene builders share to lay out widgets.
namespace scenes {

// The screens' palette. The backdrop is dark enough that the play field and the knife in hand do not show
// through a screen.
inline constexpr platform::Color ScreenDim{0.03f, 0.04f, 0.08f, 0.92f};
inline constexpr platform::Color ScreenGreen{0.22f, 0.68f, 0.32f, 1};
inline constexpr platform::Color ScreenGrey{0.42f, 0.44f, 0.5f, 1};
inline constexpr platform::Color ScreenGold{1, 0.85f, 0.3f, 1};

// The smallest a button may be either way: 48 dp on a phone 360 dp wide (72 canvas pixels) and 44 CSS px on a phone
// 320 px wide, where the canvas is drawn at 0.59 of its size (75): what a thumb hits without looking.
inline constexpr platform::Vec2 ThumbButton{76, 76};
inline constexpr platform::Vec2 CloseButton{76, 76};
inline constexpr platform::Vec2 TopLeftButton{-224, -430};

// Adds a widget of type T to the object, centred `position` from its parent widget's centre.
template <class T>
T& Widgetise(platform::GameObject& object, platform::Vec2 position, platform::Vec2 size) {
    auto* widget = object.AddComponent<T>();
    widget->position = position;
    widget->size = size;
    return *widget;
}

// A bold text label on an object of its own.
inline platform::Text& Label(platform::Scene& scene, platform::GameObject& parent, const char* name,
                             const std::string& text, platform::Vec2 position, float fontSize,
                             platform::Color colour = {1, 1, 1, 1}) {
    platform::GameObject& object = scene.CreateObject(name, &parent);
    platform::Text& label = Widgetise<platform::Text>(object, position, {440, fontSize * 1.4f});
    label.text = text;
    label.fontSize = fontSize;
    label.color = colour;
    label.bold = true;
    return label;
}

// A button with a sprite and a colour, on an object of its own.
inline platform::Button& MakeButton(platform::Scene& scene, platform::GameObject& parent, const char* name,
                                    platform::Vec2 position, platform::Vec2 size, platform::Color colour,
                                    const std::string& sprite = "button") {
    platform::GameObject& object = scene.CreateObject(name, &parent);
    platform::Button& button = Widgetise<platform::Button>(object, position, size);
    button.sprite = sprite;
    button.color = colour;
    return button;
}

// A caption on a button; not a press target, so a press on it reaches the button.
inline platform::Text& Caption(platform::Scene& scene, platform::Button& button, const char* name,
                               const std::string& text, float fontSize) {
    platform::Text& caption = Label(scene, button.Owner(), name, text, {0, 0}, fontSize);
    caption.size = button.size;
    return caption;
}

}  // namespace scenes
