#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace platform {

enum class InputEventKind {
    Close,      // the window's close button or the system's quit request
    FocusLost,  // also sent when a phone sends the application to the background
    FocusGained,
    Resized,  // Size holds the new drawable size in pixels
    PointerDown,
    PointerUp,
    PointerMove,
    KeyDown,  // first press only; held keys do not repeat
};

enum class PointerSource { Mouse, Touch };

enum class Key { None, Space, Enter, Escape, F11 };

// One input or window event, in the order the system delivered them. Pointer positions are on
// the reference canvas (540 x 960, y down); presses on the black bars lie outside it.
struct InputEvent {
    InputEventKind kind = InputEventKind::Close;
    glm::vec2 position{0.0f};
    PointerSource source = PointerSource::Mouse;
    // 0 for the mouse; the finger's id for touches, stable from its down to its up.
    std::int64_t pointerId = 0;
    Key keyCode = Key::None;
    glm::ivec2 size{0};
};

}  // namespace platform
