/*
 * Plays script commands against the game host in order, turning them into input, frame steps,
 * clock moves and engine notices. Pointer and key actions are queued and a frame is stepped after
 * them, so they take effect inside the frame as part of the host's step. Run ends with 0 when the
 * script is done, 1 when the trace is lost and 2 when an advertisement outcome cannot be scripted.
 */
#include "driver/HeadlessDriver.h"

#include <cmath>
#include <ostream>

#include "platform/Services.h"
#include "platform/ui/Widget.h"
#include "scenes/GameScenes.h"

namespace app {

using platform::GameObject;

namespace {
// A drag moves over this many frames between its press and its release.
constexpr int DragSteps = 6;
}  // namespace

GameObject* HeadlessDriver::FindWidgetObject(const std::string& name) const { return _host.FindWidget(name); }

// Gives the widget's centre only if a pointer there would reach it: the topmost widget must be the
// object itself or something inside it. A button under a dialog gives nothing, while a label on
// the button still counts as the button. The object must have a Widget.
std::optional<platform::Vec2> HeadlessDriver::ReachableCenter(GameObject& object) const {
    // Bounds and hit test both depend on the layout, which may have changed since it was last
    // arranged.
    _host.Input().ArrangeLayouts();
    const platform::Vec2 point = object.GetComponent<platform::Widget>()->Bounds().Center();
    const platform::Widget* top = _host.Input().HitTest(point);
    if (!top) return std::nullopt;
    const GameObject& hit = top->Owner();
    if (&hit != &object && !hit.IsDescendantOf(object)) return std::nullopt;
    return point;
}

// A count of zero or less steps nothing. Each step has the same length, so frame times do not
// depend on the machine's speed.
void HeadlessDriver::Frames(long count) {
    // A long wait stops early once the trace is lost: the run ends at the command anyway.
    for (long i = 0; i < count && _host.Trace().Error().empty(); ++i) _host.Step(FrameSeconds);
}

// Presses and releases at the centre of the play area within one frame. Unlike Press, it does not
// check what lies on top, and a missing area is only logged.
void HeadlessDriver::Tap() {
    _host.Input().Queue([this] {
        GameObject* area = FindWidgetObject(GameHost::PlayAreaName);
        if (!area) {
            _host.Engine().Log("tap: there is no play area on screen");
            return;
        }
        _host.Input().ArrangeLayouts();
        const platform::Vec2 point = area->GetComponent<platform::Widget>()->Bounds().Center();
        _host.Input().PointerDown(point);
        _host.Input().PointerUp(point);
    });
    Frames(1);
}

void HeadlessDriver::Press(const std::string& name) {
    _host.Input().Queue([this, name] {
        bool handled = false;
        GameObject* object = FindWidgetObject(name);
        if (const auto point = object ? ReachableCenter(*object) : std::nullopt) {
            const platform::ClickOutcome outcome = _host.Input().Click(*point);
            // Only a click that landed on the named widget (or inside it) and did something counts.
            GameObject* hit = outcome.target ? &outcome.target->Owner() : nullptr;
            // The click may have gone to another widget, or to none, so the target is compared
            // with the named object before the result counts.
            const bool landed = hit && (hit == object || hit->IsDescendantOf(*object));
            handled = landed && outcome.result == platform::ClickResult::Acted;
        }
        // Written for a missing or covered widget too, with handled false, so a press that failed
        // still shows in the trace.
        _host.Trace().Write("click", {{"name", name}, {"handled", handled}});
    });
    Frames(1);
}

// Takes eight frames: one for the press, six for the moves and one for the release. With dx = 120
// the pointer moves to 20, 40 and so on up to 120; a negative dx drags to the left.
void HeadlessDriver::Drag(const std::string& name, float dx) {
    bool pressed = false;
    platform::Vec2 start{0, 0};
    _host.Input().Queue([&] {
        GameObject* object = FindWidgetObject(name);
        const auto point = object ? ReachableCenter(*object) : std::nullopt;
        if (!point) {
            _host.Engine().Log("drag: no widget named " + name + " can be pressed on screen");
            return;
        }
        start = *point;
        pressed = true;
        _host.Input().PointerDown(start);
    });
    // The queued press fills in start and pressed during this frame, so neither can be read before
    // it.
    Frames(1);
    if (!pressed) return;
    for (int step = 1; step <= DragSteps; ++step) {
        const platform::Vec2 point = start + platform::Vec2(dx * float(step) / DragSteps, 0);
        _host.Input().Queue([this, point] { _host.Input().PointerMove(point); });
        Frames(1);
    }
    const platform::Vec2 end = start + platform::Vec2(dx, 0);
    _host.Input().Queue([this, end] { _host.Input().PointerUp(end); });
    Frames(1);
}

// Arguments are read by position without a check, so commands must arrive complete. A name that
// matches no branch does nothing.
int HeadlessDriver::Run(const std::vector<ScriptCommand>& commands) {
    for (const ScriptCommand& command : commands) {
        const std::string& name = command.name;
        if (name == "tap") {
            Tap();
        } else if (name == "press") {
            Press(command.args[0]);
        } else if (name == "key") {
            const std::string& key = command.args[0];
            // Any key name other than escape or space is sent as Enter.
            const platform::Key code = key == "escape"  ? platform::Key::Escape
                                       : key == "space" ? platform::Key::Space
                                                        : platform::Key::Enter;
            _host.Input().Queue([this, code] { _host.Input().KeyDown(code); });
            Frames(1);
        } else if (name == "drag") {
            Drag(command.args[0], float(command.number));
        } else if (name == "wait") {
            // The parser keeps both within a day of frames.
            Frames(std::lround(command.number / FrameSeconds));
        } else if (name == "frames") {
            Frames(std::lround(command.number));
        } else if (name == "clock") {
            // Moves the clock without stepping a frame; a host without a virtual clock ignores the
            // command.
            if (auto* clock = _host.VirtualClock())
                clock->Advance(std::chrono::duration_cast<platform::Clock::Duration>(
                    std::chrono::duration<double>(command.number)));
        } else if (name == "pause") {
            _host.Engine().NotifyPause(true);
        } else if (name == "resume") {
            _host.Engine().NotifyPause(false);
        } else if (name == "quit") {
            _host.Engine().NotifyQuit();
            // Commands after quit are not run, and a lost trace still turns the result into 1.
            return _host.Trace().Error().empty() ? 0 : 1;
        } else if (name == "dump") {
            _host.Trace().Write("state", _host.DumpState());
        } else if (name == "ad") {
            if (!scenes::ScriptAdvertisement(command.args[0], command.args[1])) {
                const std::string reason = "scripted advertisement outcomes need --ads manual";
                _host.Engine().Log(_scriptName + ":" + std::to_string(command.line) + ": " + reason);
                // Goes to the error stream as well as the log, with script name and line, because
                // this ends the run.
                _errors << _scriptName << ':' << command.line << ": " << reason << '\n';
                return 2;
            }
        }
        // A run whose trace is lost has nothing left to show for itself.
        if (!_host.Trace().Error().empty()) return 1;
    }
    // A script that ends without quit also succeeds, but the engine is not notified of a quit.
    return 0;
}

}  // namespace app
