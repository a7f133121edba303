/*
 * Turns pointer positions into calls on widgets. The visible widgets are gathered in drawing order
 * and searched from the top; the walk then starts at the object hit and climbs its parents until
 * an enabled widget component takes the event. A press opens the state that later moves and the
 * release depend on, so either of them without a press does nothing. One press ends as a click or
 * as a drag, not both.
 */
#include "platform/ui/InputRouter.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/Panel.h"

namespace platform {

namespace {
// Movement beyond this many pixels turns a press into a drag.
constexpr float DragThreshold = 10;

// Lists an object's own widgets before those of its children, so children are drawn over their
// parents and are hit first. An inactive or destroyed object cuts off its whole subtree.
void CollectWidgets(GameObject& object, std::vector<Widget*>& out) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    for (const auto& component : object.Components())
        if (auto* widget = dynamic_cast<Widget*>(component.get())) out.push_back(widget);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectWidgets(*object.Child(i), out);
}
}  // namespace

InputRouter::InputRouter(Engine& engine) : _engine(engine) {}

std::vector<Widget*> InputRouter::WidgetsInDrawOrder() const {
    if (_canvasesVersion != GameObject::StructureVersion()) {
        _canvases.clear();
        // The persistent scene comes first, so at equal sortOrder its canvases lie under those of
        // the active scene. Only root objects are asked for a Canvas; widgets further down belong
        // to their root's entry.
        for (Scene* scene : {&_engine.PersistentScene(), &_engine.ActiveScene()})
            for (GameObject* root : scene->RootObjects())
                if (auto* canvas = root->GetComponent<Canvas>()) {
                    _canvases.push_back({root, canvas, {}});
                    CollectWidgets(*root, _canvases.back().widgets);
                }
        _canvasesVersion = GameObject::StructureVersion();
    }
    // Sorts pointers and leaves the cache in scene order, so ties resolve the same way on each
    // call even after sort orders have changed. Orders 5, 0, 0 give the second, the third, then
    // the first canvas.
    std::vector<const CanvasWidgets*> order;
    order.reserve(_canvases.size());
    for (const CanvasWidgets& canvas : _canvases) order.push_back(&canvas);
    std::stable_sort(order.begin(), order.end(), [](const CanvasWidgets* a, const CanvasWidgets* b) {
        return a->canvas->sortOrder < b->canvas->sortOrder;
    });
    std::vector<Widget*> widgets;
    for (const CanvasWidgets* canvas : order)
        for (Widget* widget : canvas->widgets)
            if (widget->Enabled()) widgets.push_back(widget);
    return widgets;
}

namespace {
void Arrange(const std::vector<Widget*>& widgets) {
    for (Widget* widget : widgets)
        if (auto* layout = dynamic_cast<HorizontalLayout*>(widget)) layout->Arrange();
}

Widget* TopmostAt(const std::vector<Widget*>& widgets, Vec2 point) {
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        Widget* widget = *it;
        // A widget skipped here lets the point through to whatever is drawn beneath it.
        if (!widget->raycastTarget || !Panel::EffectiveBlocksRaycasts(widget->Owner())) continue;
        if (widget->Bounds().Contains(point)) return widget;
    }
    return nullptr;
}
}  // namespace

void InputRouter::ArrangeLayouts() const { Arrange(WidgetsInDrawOrder()); }

Widget* InputRouter::HitTest(Vec2 point) const { return TopmostAt(WidgetsInDrawOrder(), point); }

void InputRouter::PointerDown(Vec2 point) {
    // Arranging moves widgets but neither adds nor removes one: one walk of the canvases serves both.
    const std::vector<Widget*> widgets = WidgetsInDrawOrder();
    // Layouts must be arranged before the hit test, or the press would be tested against outdated
    // positions.
    Arrange(widgets);
    Widget* target = TopmostAt(widgets, point);
    // Kept whether or not a component takes the press, because PointerUp compares its own hit with
    // it. A press on empty space stores null, which rules out both a drag and a click.
    _pressTarget = Ref<Widget>(target);
    _dragHandler.Reset();
    _pressPosition = _lastPosition = point;
    _pressed = true;
    _dragging = false;
    if (!target) return;
    const PointerEvent event{point, {0, 0}, point};
    for (GameObject* object = &target->Owner(); object; object = object->Parent()) {
        for (const auto& component : object->Components()) {
            auto* widget = dynamic_cast<Widget*>(component.get());
            if (!widget || !widget->Enabled()) continue;
            bool taken = false;
            _engine.Guard("pointer down", [&] { taken = widget->OnPointerDown(event); });
            if (taken) return;
        }
    }
}

void InputRouter::PointerMove(Vec2 point) {
    if (!_pressed) return;
    // Built before _lastPosition moves on, so delta is the step since the previous move.
    const PointerEvent event{point, point - _lastPosition, _pressPosition};
    _lastPosition = point;
    // Exactly 10 pixels is still a click. Pressed at x 100, a move to 106 starts nothing; a
    // further move to 112 makes 12, begins the drag and is also delivered as its first OnDrag,
    // with a delta of 6 rather than 12.
    if (!_dragging && glm::length(point - _pressPosition) > DragThreshold && _pressTarget) {
        // Set even when no widget accepts the drag, so the release after a long movement does not
        // count as a click.
        _dragging = true;
        for (GameObject* object = &_pressTarget->Owner(); object && !_dragHandler; object = object->Parent()) {
            for (const auto& component : object->Components()) {
                auto* widget = dynamic_cast<Widget*>(component.get());
                if (!widget || !widget->Enabled()) continue;
                bool taken = false;
                _engine.Guard("begin drag", [&] { taken = widget->OnBeginDrag(event); });
                if (taken) {
                    _dragHandler = Ref<Component>(widget);
                    break;
                }
            }
        }
    }
    // The cast holds because only widgets are ever stored in _dragHandler.
    if (_dragging && _dragHandler)
        _engine.Guard("drag", [&] { static_cast<Widget*>(_dragHandler.Get())->OnDrag(event); });
}

ClickOutcome InputRouter::PointerUp(Vec2 point) {
    ClickOutcome outcome;
    if (!_pressed) return outcome;
    _pressed = false;
    const PointerEvent event{point, point - _lastPosition, _pressPosition};
    // The release of a drag returns an outcome with no target and NotHandled.
    if (_dragging) {
        _dragging = false;
        if (_dragHandler)
            _engine.Guard("end drag", [&] { static_cast<Widget*>(_dragHandler.Get())->OnEndDrag(event); });
        _dragHandler.Reset();
        return outcome;
    }
    // A click needs the release to land on the same widget as the press. The outcome names the
    // widget under the release even when it is a different one.
    Widget* target = HitTest(point);
    outcome.target = Ref<Widget>(target);
    if (!target || target != _pressTarget.Get()) return outcome;
    for (GameObject* object = &target->Owner(); object; object = object->Parent()) {
        for (const auto& component : object->Components()) {
            auto* widget = dynamic_cast<Widget*>(component.get());
            if (!widget || !widget->Enabled()) continue;
            ClickResult result = ClickResult::NotHandled;
            _engine.Guard("click", [&] { result = widget->OnPointerClick(event); });
            // Consumed ends the walk just as Acted does. The actor may be an ancestor of the
            // target, as when a label inside a button is hit.
            if (result != ClickResult::NotHandled) {
                outcome.result = result;
                outcome.actor = Ref<GameObject>(*object);
                return outcome;
            }
        }
    }
    return outcome;
}

ClickOutcome InputRouter::Click(Vec2 point) {
    PointerDown(point);
    return PointerUp(point);
}

void InputRouter::KeyDown(Key key) {
    if (key == Key::Escape && _backHandler) {
        bool closed = false;
        _engine.Guard("back", [&] { closed = _backHandler(); });
        if (closed) return;
    }
    if (_keyHandler) _engine.Guard("key", [&] { _keyHandler(key); });
}

void InputRouter::Deliver() {
    std::vector<std::function<void()>> queue;
    // Swapping the queue out first means an action may call Queue while it runs: the new entry
    // waits for the next Deliver and does not disturb this loop.
    queue.swap(_queue);
    for (auto& action : queue) _engine.Guard("input", action);
}

}  // namespace platform
