#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "driver/Script.h"
#include "host/GameHost.h"

namespace app {

// Plays a script through the same input path as a player: a tap is a press on the play area,
// a press is a click at the centre of the named widget. A press or drag whose point is not on
// that widget (it is hidden, covered or missing) is not delivered at all, so it cannot land on
// whatever lies there instead. Every frame is exactly 1/60 s of real time.
class HeadlessDriver {
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;

    // `scriptName` names the script in messages, which go to `errors`.
    HeadlessDriver(GameHost& host, std::string scriptName, std::ostream& errors)
        : _host(host), _scriptName(std::move(scriptName)), _errors(errors) {}
    // Runs the commands in order; stops after `quit`, on a command that cannot be carried out
    // (status 2) and once the trace can no longer be written (status 1). Returns the process
    // exit status.
    int Run(const std::vector<ScriptCommand>& commands);

private:
    void Frames(long count);
    void Tap();
    void Press(const std::string& name);
    void Drag(const std::string& name, float dx);
    platform::GameObject* FindWidgetObject(const std::string& name) const;
    // The centre of the named widget when a press there lands on it (or on a widget inside it).
    std::optional<platform::Vec2> ReachableCenter(platform::GameObject& object) const;

    GameHost& _host;
    std::string _scriptName;
    std::ostream& _errors;
};

}  // namespace app
