#pragma once

// Helpers shared by the fuzz targets: a scratch folder that lives as long as the process, and a check that stops
// the run, so that libFuzzer keeps the input, when something the game promises does not hold.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/ScratchFolder.h"

namespace fuzz {

// Prints what broke and aborts; libFuzzer then writes the input as a crash file.
[[noreturn]] inline void Broken(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void Check(bool holds, const char* what, std::string_view detail = {}) {
    if (!holds) Broken(what, detail);
}

// One folder per process, in memory where the machine has /dev/shm (a save flushes to disk several times, which
// would make each run a thousand times slower), removed when the process ends normally.
class ScratchFolder : public ::ScratchFolder {
public:
    explicit ScratchFolder(const char* label) : ::ScratchFolder(Base(), std::string("knife-fuzz-") + label) {}

private:
    static std::filesystem::path Base() {
        return ::access("/dev/shm", W_OK) == 0 ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
    }
};

}  // namespace fuzz
