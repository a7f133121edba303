/*
 * Declares access to the version text, which callers must not free.
 */
#pragma once

namespace app {
const char* VersionText();
}
