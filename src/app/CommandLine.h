#pragma once

namespace app {

// Parses the command line and runs what it asks for; returns the exit status.
int RunCommandLine(int argc, char** argv);

}  // namespace app
