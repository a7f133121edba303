#pragma once

#include <string>

#include "platform/Scene.h"
#include "platform/ui/Text.h"

// Small helpers the scene builders share to lay out widgets.
namespace scenes {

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

}  // namespace scenes
