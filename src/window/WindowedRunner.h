#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/Script.h"
#include "host/GameHost.h"

namespace app {

struct WindowedOptions {
    // Written once the game has run `screenshotAfterSeconds` and the window's size has settled;
    // the game then quits. Empty: no screenshot.
    std::filesystem::path screenshot;
    double screenshotAfterSeconds = 0;
    // Plays these commands in the window, as the headless driver does (frames of 1/60 s, run
    // back to back); the player's own pointer and keys are ignored meanwhile. The game quits
    // when the script ends, unless a screenshot is still to be taken.
    std::optional<std::vector<ScriptCommand>> script;
    // The script's file, for messages.
    std::string scriptName;
    // One line per frame: milliseconds between this frame's buffer swap and the previous one.
    std::filesystem::path frameStats;
    // Records the player's session as a driver script that replays it (see Recorder). Empty:
    // no record.
    std::filesystem::path record;
    // The session's trace, as a headless run writes it. Empty: none.
    std::string trace;
    // The shipped content is played; otherwise the record names the content folder.
    bool shippedContent = true;
};

// The play loop in a window: events to the input router, the engine stepped by the real frame
// time, the scenes drawn, the buffers swapped. Losing focus pauses the game (no frames run) and
// sends the pause notification; closing the window or Escape sends the quit notification.
class WindowedRunner {
public:
    WindowedRunner(HostOptions hostOptions, WindowedOptions options)
        : _hostOptions(std::move(hostOptions)), _options(std::move(options)) {
        _hostOptions.mode = RunMode::Windowed;
    }
    // Returns the process exit status; problems are written to `errors`. The desktop's loop runs until the game
    // ends; the browser's returns at once and goes on in the page's animation frames.
    int Run(std::ostream& errors);

    // The longest step the engine takes, so a stall (a dragged window, a slow load) does not
    // make the game jump.
    static constexpr double LongestFrameSeconds = 1.0 / 20.0;
    // While recording, frames are exactly this long, as the driver's, so the replay is exact:
    // as many run as the real time holds, each drawn.
    static constexpr double RecordedFrameSeconds = 1.0 / 60.0;

private:
    HostOptions _hostOptions;
    WindowedOptions _options;
};

}  // namespace app
