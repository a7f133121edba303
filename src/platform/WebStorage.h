#pragma once

#include <filesystem>

// In the browser the data folder is a folder of the page's memory, filled from the browser's IndexedDB before the
// game starts (WebStorage.pre.js) and sent back to it after each save. On the desktop these do nothing.
namespace platform::web_storage {

// Where the browser build keeps its files; the same name as in WebStorage.pre.js, which mounts it.
inline constexpr const char* DataDir = "/save";

// Starts sending the data folder to IndexedDB; it completes after the call returns. A flush asked for while one
// is under way runs once that one is done, so the last state of the folder always gets there.
void Flush();

}  // namespace platform::web_storage
