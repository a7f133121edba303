#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/render/InputEvent.h"
#include "platform/ui/Widget.h"

namespace platform {

class Engine;
class Canvas;
class GameObject;

// What a click did: the widget it landed on, whether a component took it, and which object
// that component is on.
struct ClickOutcome {
    Ref<Widget> target;
    ClickResult result = ClickResult::NotHandled;
    Ref<GameObject> actor;
};

// Routes pointer presses to the topmost widget that takes input, exactly as a touch would be,
// and queues input so that it is delivered in the input phase of the frame.
class InputRouter {
public:
    explicit InputRouter(Engine& engine);

    // Widgets that can be seen, in drawing order: canvases by sort order, each tree in
    // hierarchy order; later ones are on top.
    std::vector<Widget*> WidgetsInDrawOrder() const;
    // The topmost widget under the point that takes presses, or null.
    Widget* HitTest(Vec2 point) const;
    void ArrangeLayouts() const;

    // Immediate routing, for the input phase.
    void PointerDown(Vec2 point);
    void PointerMove(Vec2 point);
    ClickOutcome PointerUp(Vec2 point);
    // Down and up at the same point.
    ClickOutcome Click(Vec2 point);
    void KeyDown(Key key);

    // Queued for the next input phase.
    void Queue(std::function<void()> action) { _queue.push_back(std::move(action)); }
    void Deliver();

    void SetKeyHandler(std::function<void(Key)> handler) { _keyHandler = std::move(handler); }
    // Asked first on Escape (a phone's back button): answers whether it closed something, such
    // as the screen on top. Only when it did not does the key handler get the key.
    void SetBackHandler(std::function<bool()> handler) { _backHandler = std::move(handler); }

private:
    Engine& _engine;
    std::vector<std::function<void()>> _queue;
    std::function<void(Key)> _keyHandler;
    std::function<bool()> _backHandler;
    Ref<Widget> _pressTarget;
    Ref<Component> _dragHandler;
    Vec2 _pressPosition{0, 0};
    Vec2 _lastPosition{0, 0};
    bool _pressed = false;
    bool _dragging = false;

    // Each canvas's widgets, enabled or not, in hierarchy order, as of a GameObject::StructureVersion: a press or a
    // drawn frame walks the scenes again only after they changed shape. Enabled flags and sort orders are read
    // at each use, since changing them does not change that version.
    struct CanvasWidgets {
        GameObject* root = nullptr;
        const Canvas* canvas = nullptr;
        std::vector<Widget*> widgets;
    };
    mutable std::vector<CanvasWidgets> _canvases;
    mutable std::uint64_t _canvasesVersion = 0;
};

}  // namespace platform
