#pragma once

// Helpers shared by the fuzz targets: a scratch folder that lives as long as the process, and a check that stops
// the run, so that libFuzzer keeps the input, when something the game promises does not hold.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <unistd.h>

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
class ScratchFolder {
public:
    explicit ScratchFolder(const char* label) {
        std::filesystem::path base = std::filesystem::temp_directory_path();
        if (::access("/dev/shm", W_OK) == 0) base = "/dev/shm";
        std::string pattern = (base / (std::string("knife-fuzz-") + label + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) Broken("cannot make a scratch folder", pattern);
        _path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

    // Removes everything inside, keeping the folder.
    void Clear() const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(_path, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }
    void Put(const std::string& name, std::string_view bytes) const {
        std::ofstream out(_path / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Get(const std::string& name) const {
        std::ifstream in(_path / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

private:
    std::filesystem::path _path;
};

}  // namespace fuzz
