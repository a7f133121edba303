#pragma once

namespace app {

class GameHost;

// In the browser build, the page can read the running game: `Module.knifeState()` gives the driver's state record
// with `mainScene` (the start-up is over). The browser test reads it; a developer can from the console. Elsewhere
// this does nothing.
namespace web_hook {

// The host the page reads, or null once it is gone.
void Attach(GameHost* host);

}  // namespace web_hook
}  // namespace app
