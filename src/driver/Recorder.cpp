/*
 * Turns pointer and key events into driver commands and writes the script that replays them.
 * OnInput queues a command in _waiting; Next hands out the oldest one, or an idle frame, and
 * writes it at that moment, so the text follows the order of play. Idle frames are only counted in
 * _idleFrames, and after the header whatever writes another line flushes that count first, which
 * keeps each line at its right frame. Open must come first, since Line drops text while no file is
 * open; after a failed write Line stays silent, but commands still flow.
 */
#include "driver/Recorder.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "host/Version.h"
#include "platform/GameObject.h"
#include "platform/ui/DragArea.h"
#include "platform/ui/Widget.h"

namespace app {

namespace {

// A name the script can carry as one word, that finds this very object again.
bool Pressable(GameHost& host, const platform::GameObject& object) {
    // The name has to survive ParseScript, which splits at white space and cuts a line at '#'.
    // Comparing addresses refuses an object whose name finds a different one, so the replay cannot
    // press its namesake.
    const std::string& name = object.Name();
    if (name.empty() || name.find_first_of(" \t\r\n#") != std::string::npos) return false;
    return host.FindWidget(name) == &object;
}

// The innermost object under the widget that a `press` can name.
const platform::GameObject* NamedOwner(GameHost& host, const platform::Widget* widget) {
    // Walks outward from the widget's owner, so a press on an unnamed label inside a named button
    // is recorded as the button.
    for (const platform::GameObject* object = widget ? &widget->Owner() : nullptr; object; object = object->Parent())
        if (Pressable(host, *object)) return object;
    return nullptr;
}

// The object that takes a drag started on the widget, when it can be named.
const platform::GameObject* NamedDragger(GameHost& host, const platform::Widget* widget) {
    // Stops at the first drag area outward, even when it cannot be named: going on would pin the
    // drag on another area further out.
    for (const platform::GameObject* object = widget ? &widget->Owner() : nullptr; object; object = object->Parent())
        if (object->GetComponent<platform::DragArea>()) return Pressable(host, *object) ? object : nullptr;
    return nullptr;
}

std::string StartText(platform::Clock::TimePoint start) {
    // The time must be one word in the script, so the space after the ten-character date becomes a
    // 'T'; ParseStart turns it back.
    std::string text = platform::FormatUniversalSortable(start);
    if (text.size() > 10 && text[10] == ' ') text[10] = 'T';
    return text;
}

}  // namespace

bool Recorder::Open(const std::filesystem::path& path, const RecordSetup& setup, std::string& error) {
    errno = 0;
    _out.open(path, std::ios::binary | std::ios::trunc);
    if (!_out) {
        error = errno != 0 ? std::strerror(errno) : "cannot make it";
        return false;
    }
    _path = path;
    // The command works as printed from where the game was started (the top of the checkout, by the README).
    std::string replay = "./knife-game run --headless";
    if (setup.contentDir) replay += " --content " + setup.contentDir->string();
    Line("# A knife-game replay. Play it again with: " + replay + " --script " + path.string() +
         " --trace replay.trace");
    Line("# Recorded in the window by " + std::string(VersionText()) + ", starting " + StartText(setup.start) + ".");
    Line("seed " + std::to_string(setup.seed));
    Line("ads " + setup.ads);
    Line("start " + StartText(setup.start));
    Line("load-stages " + std::to_string(setup.loadStagesPerFrame));
    // The session starts from the player's save, so the replay carries it.
    bool carried = false;
    for (const char* name : {"GameData.json", "GameData.json.bak"}) {
        std::error_code missing;
        const std::filesystem::path file = setup.dataDir / name;
        if (!std::filesystem::exists(file, missing)) continue;
        const auto size = std::filesystem::file_size(file, missing);
        std::ifstream in(file, std::ios::binary);
        std::string bytes;
        if (!missing && size <= MostDataFileBytes && in) {
            bytes.resize(std::size_t(size));
            in.read(bytes.data(), std::streamsize(bytes.size()));
        }
        // A short read puts the stream in its fail state, so a file that shrank after its size was
        // taken is left out whole, not carried in part.
        if (missing || size > MostDataFileBytes || !in) {
            // Without it the replay starts from a first play and goes its own way from there.
            Line(std::string("# ") + name + " could not be carried (" +
                 (size > MostDataFileBytes ? "it is too large" : "it cannot be read") +
                 "); the replay starts without it");
            continue;
        }
        Line(std::string("save ") + name + " " + EncodeBase64(bytes));
        carried = true;
    }
    // With this line ParseScript sets ownData and no files; without it ownData would stay false.
    if (!carried) Line("save none");
    if (_failed) {
        error = "the header could not be written";
        return false;
    }
    return true;
}

// The observer holds a pointer to this recorder, so the recorder must stay alive as long as the
// trace may call it. Flushing first puts the note after the frames already played, and as a '#'
// line it has no effect on the replay.
void Recorder::Attach(GameHost& host) {
    host.Trace().SetObserver(
        [this](const std::string&, const platform::Trace::Fields& fields) {
            FlushFrames();
            Line("# ad " + fields.value("ad", std::string()) + " " + fields.value("action", std::string()));
        },
        {"ad"});
}

void Recorder::Line(const std::string& text) {
    if (_failed || !_out.is_open()) return;
    errno = 0;
    _out << text << '\n';
    _out.flush();
    if (!_out) {
        _failed = true;
        _errors << "knife-game: cannot write the replay " << _path.string() << ": "
                << (errno != 0 ? std::strerror(errno) : "the write failed")
                << "; the game plays on, and the replay stops here\n";
    }
}

void Recorder::FlushFrames() {
    if (_idleFrames == 0) return;
    const long frames = _idleFrames;
    _idleFrames = 0;
    Line("frames " + std::to_string(frames));
}

void Recorder::Push(const std::string& name, std::vector<std::string> args, double number) {
    ScriptCommand command;
    command.name = name;
    command.args = std::move(args);
    command.number = number;
    _waiting.push_back(std::move(command));
}

void Recorder::OnInput(GameHost& host, const platform::InputEvent& event) {
    using Kind = platform::InputEventKind;
    platform::InputRouter& input = host.Input();
    switch (event.kind) {
        case Kind::PointerDown: {
            input.ArrangeLayouts();
            const platform::Widget* top = input.HitTest(event.position);
            const platform::GameObject* named = NamedOwner(host, top);
            const platform::GameObject* dragger = NamedDragger(host, top);
            Gesture gesture;
            gesture.start = event.position;
            if (named) gesture.name = named->Name();
            if (dragger) gesture.dragName = dragger->Name();
            // The play area throws as the finger comes down, so the tap is played at once.
            if (gesture.name == GameHost::PlayAreaName) {
                Push("tap", {});
                gesture.done = true;
            }
            _gesture = gesture;
            return;
        }
        case Kind::PointerUp: {
            if (!_gesture) return;
            const Gesture gesture = *_gesture;
            _gesture.reset();
            if (gesture.done) return;
            const float dx = event.position.x - gesture.start.x;
            // The sideways test comes before the press test, so a long enough move is a drag even
            // when it ends on the same widget. With DragPixels at 10, a dx of -12.4 is recorded as
            // -12, while 9.6 can still be a press.
            if (!gesture.dragName.empty() && std::fabs(dx) >= DragPixels) {
                const long pixels = std::lround(dx);
                Push("drag", {gesture.dragName, std::to_string(pixels)}, double(pixels));
                return;
            }
            if (gesture.name.empty()) return;
            // A press counts where it is let go on the same widget, as a button takes a click.
            input.ArrangeLayouts();
            const platform::GameObject* released = NamedOwner(host, input.HitTest(event.position));
            // The release may hit a nameable widget nested in the pressed one, so its parents are
            // tried too. Letting go elsewhere records nothing.
            for (const platform::GameObject* object = released; object; object = object->Parent())
                if (object->Name() == gesture.name && Pressable(host, *object)) {
                    Push("press", {gesture.name});
                    return;
                }
            return;
        }
        case Kind::KeyDown:
            if (event.keyCode == platform::Key::Escape) Push("key", {"escape"});
            if (event.keyCode == platform::Key::Space) Push("key", {"space"});
            if (event.keyCode == platform::Key::Enter) Push("key", {"enter"});
            return;
        default: return;
    }
}

ScriptCommand Recorder::Next() {
    if (_waiting.empty()) {
        // An idle frame is returned at once but only counted for the file: three idle frames and
        // then a tap become 'frames 3' and 'tap'.
        if (++_idleFrames >= MostFramesALine) FlushFrames();
        ScriptCommand frame;
        frame.name = "frames";
        frame.args = {"1"};
        frame.number = 1;
        return frame;
    }
    ScriptCommand command = std::move(_waiting.front());
    _waiting.pop_front();
    FlushFrames();
    std::string text = command.name;
    for (const std::string& arg : command.args) text += " " + arg;
    Line(text);
    return command;
}

void Recorder::CatchUpClock(GameHost& host, double leastLagSeconds) {
    platform::VirtualClock* clock = host.VirtualClock();
    if (!clock) return;
    const double lag = std::chrono::duration<double>(std::chrono::system_clock::now() - clock->UtcNow()).count();
    // The negated test refuses NaN as well. A lag above the script's limit is left alone, since
    // ParseScript would reject that clock line and with it the whole replay.
    if (!(lag >= leastLagSeconds) || lag > ScriptLimits::MostClockStepSeconds) return;
    // The step the replay reads back is the one the game takes here.
    char text[32];
    // Rounds down to milliseconds so the step does not overshoot the system clock: a lag of 7.2349
    // s is written as 7.234. Reading the text back with strtod, as ParseNumber does, gives the
    // session and the replay the same double.
    std::snprintf(text, sizeof text, "%.3f", std::floor(lag * 1000) / 1000);
    const double step = std::strtod(text, nullptr);
    if (step <= 0) return;
    FlushFrames();
    Line(std::string("clock +") + text);
    clock->Advance(std::chrono::duration_cast<platform::Clock::Duration>(std::chrono::duration<double>(step)));
}

void Recorder::Pause(GameHost& host, bool paused) {
    FlushFrames();
    // The clock line goes before 'resume', so the replay has also moved its clock by the time the
    // game wakes.
    if (!paused) CatchUpClock(host, 0.001);
    Line(paused ? "pause" : "resume");
}

void Recorder::End() {
    // A second call must not write a second 'quit'. Commands still waiting were not handed out by
    // Next, so they are not written.
    if (_ended) return;
    _ended = true;
    FlushFrames();
    Line("quit");
}

}  // namespace app
