#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <optional>
#include <string>

#include "driver/Script.h"
#include "host/GameHost.h"
#include "platform/render/InputEvent.h"

namespace app {

// What a recorded session was started with, for the record's header.
struct RecordSetup {
    std::uint64_t seed = 1;
    std::string ads = "auto";
    platform::Clock::TimePoint start{};
    int loadStagesPerFrame = 1;
    // Set when the session plays other content than the shipped one.
    std::optional<std::filesystem::path> contentDir;
    // Where the save the session starts from lies.
    std::filesystem::path dataDir;
};

// Writes a window session as a driver script that `run --headless --script FILE` replays frame
// for frame. The window hands the player's pointer and keys to the recorder, which turns them
// into the driver's commands; the window then plays those commands through the driver, so the
// session and its replay take the same input path. Every line is flushed as it is written, so a
// session that dies leaves a replay up to its last frames.
class Recorder {
public:
    // Idle frames are written at least this often, so little is lost with a crash.
    static constexpr long MostFramesALine = 60;
    // A press that moves this far along x on something that drags is a drag.
    static constexpr float DragPixels = 10;
    // The game's clock is moved on to the system's once it lags this far behind (stalls add up),
    // and on every resume (time in the background).
    static constexpr double ClockLagSeconds = 5.0;
    // Data files larger than this are not carried.
    static constexpr std::size_t MostDataFileBytes = 4 * 1024 * 1024;

    explicit Recorder(std::ostream& errors) : _errors(errors) {}

    // Makes the file and writes the header, the save files of `setup.dataDir` included; false,
    // with the reason in `error`, when the file cannot be made.
    bool Open(const std::filesystem::path& path, const RecordSetup& setup, std::string& error);
    // Notes the advertisement network's results in the record, for its reader.
    void Attach(GameHost& host);

    // The player's pointer (already on the canvas) and keys, between frames.
    void OnInput(GameHost& host, const platform::InputEvent& event);
    // The command the next frame plays, written to the record: the oldest input waiting, or one
    // idle frame.
    ScriptCommand Next();
    // Moves the game's clock on to the system clock when it lags (a stall, time in the
    // background), and records the jump.
    void CatchUpClock(GameHost& host, double leastLagSeconds = ClockLagSeconds);
    // The application's pause and resume, as the window sends them.
    void Pause(GameHost& host, bool paused);
    // The end of the session.
    void End();

private:
    void Line(const std::string& text);
    void FlushFrames();
    void Push(const std::string& name, std::vector<std::string> args, double number = 0);

    struct Gesture {
        std::string name;      // the widget pressed, empty when nothing named was hit
        std::string dragName;  // the widget that drags, when the press is on one
        platform::Vec2 start{0, 0};
        bool done = false;  // a tap: the rest of the gesture does nothing
    };

    std::ostream& _errors;
    std::ofstream _out;
    std::filesystem::path _path;
    bool _failed = false;
    bool _ended = false;
    long _idleFrames = 0;
    std::optional<Gesture> _gesture;
    std::deque<ScriptCommand> _waiting;
};

}  // namespace app
