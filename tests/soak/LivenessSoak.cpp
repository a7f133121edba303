// Long random play: the liveness runs of the suite, seed after seed, over every advertisement
// mode and both contents, for as long as asked. Meant for the sanitizer build (`make soak`):
// any sanitizer report ends the process with an error. Prints runs, sessions, frames, stuck
// states, error lines and the resident memory at the start and at the end.
//
//   liveness_soak [MINUTES] [FIRST_SEED]
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "e2e/LivenessHarness.h"
#include "platform/ScratchFolder.h"

namespace {

// Resident and peak resident memory of this process, in MB, from the kernel's own account.
std::pair<long, long> MemoryMegabytes() {
    std::ifstream status("/proc/self/status");
    long resident = 0, peak = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) resident = std::atol(line.c_str() + 6) / 1024;
        if (line.rfind("VmHWM:", 0) == 0) peak = std::atol(line.c_str() + 6) / 1024;
    }
    return {resident, peak};
}

}  // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 10;
    std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000;
    const std::vector<std::string> names = liveness::DocumentedNames(KNIFE_SOURCE_DIR "/docs/driver.md");
    const std::pair<const char*, std::filesystem::path> contents[] = {
        {"shipped", KNIFE_SOURCE_CONTENT_DIR}, {"fixture", KNIFE_TEST_DIR "/e2e/fixtures/playfield"}};
    const char* modes[] = {"auto", "never", "flaky", "manual"};

    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::duration<double, std::ratio<60>>(minutes);
    long runs = 0, frames = 0, sessions = 0, stuck = 0, errors = 0;
    std::pair<long, long> firstMemory{0, 0};
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& [contentName, contentDir] : contents)
            for (const char* ads : modes) {
                ScratchFolder folder;
                liveness::RunSettings settings;
                settings.contentDir = contentDir;
                settings.dataDir = folder.Path();
                settings.ads = ads;
                settings.seed = seed;
                settings.commands = 600;
                const liveness::RunReport report = liveness::Run(settings, names);
                ++runs;
                frames += report.frames;
                sessions += report.sessions;
                stuck += long(report.stuck.size());
                errors += long(report.errors.size());
                for (const std::string& line : report.stuck) std::cout << "STUCK " << line << "\n";
                for (const std::string& line : report.errors) std::cout << "ERROR " << line << "\n";
                if (!report.stuck.empty() || !report.errors.empty()) {
                    const std::string path =
                        "soak-" + std::string(contentName) + "-" + ads + "-" + std::to_string(seed) + ".script";
                    std::ofstream(path) << report.script;
                    std::cout << "  kept " << path << " (replay with --content " << contentDir << ")\n";
                }
            }
        if (runs == 8) firstMemory = MemoryMegabytes();
        ++seed;
        if (runs % 80 == 0) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::cout << "soak: " << runs << " runs, " << long(elapsed) << " s, resident " << MemoryMegabytes().first
                      << " MB" << std::endl;
        }
    }
    const auto [resident, peak] = MemoryMegabytes();
    const double hours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 3600;
    std::cout << "soak: " << runs << " runs (seeds up to " << seed - 1 << "), " << sessions << " sessions, " << frames
              << " frames (" << double(frames) / 60.0 / 3600 << " h of play) in " << hours << " h; " << stuck
              << " stuck states, " << errors << " error lines; resident memory after the first seed "
              << firstMemory.first << " MB, at the end " << resident << " MB (peak " << peak << " MB)\n";
    return stuck == 0 && errors == 0 ? 0 : 1;
}
