#pragma once

#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/Script.h"

namespace app {

// Plays a script through the same input path as a player: a tap is a press on the play area,
// a press is a click at the centre of the named widget, so a covered or hidden widget does
// not get it. Every frame is exactly 1/60 s of real time.
class HeadlessDriver {
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;

    explicit HeadlessDriver(GameHost& host) : _host(host) {}
    // Runs the commands in order; stops after `quit`. Returns the process exit status.
    int Run(const std::vector<ScriptCommand>& commands);

private:
    void Frames(long count);
    void Tap();
    void Press(const std::string& name);
    void Drag(const std::string& name, float dx);
    platform::GameObject* FindWidgetObject(const std::string& name) const;

    GameHost& _host;
};

}  // namespace app
