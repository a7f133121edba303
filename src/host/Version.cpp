/*
 * Holds the version text, a string literal that lives throughout the program.
 */
#include "host/Version.h"

namespace app {
const char* VersionText() { return "knife-game 0.1.0"; }
}  // namespace app
