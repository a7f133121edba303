#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "e2e/LivenessHarness.h"
#include "platform/ScratchFolder.h"

namespace {

struct Content {
    const char* name;
    std::filesystem::path dir;
};

// How many seeds each content and advertisement mode is played with; KNIFE_LIVENESS_SEEDS sets more.
std::uint64_t Seeds() {
    const char* text = std::getenv("KNIFE_LIVENESS_SEEDS");
    const long seeds = text ? std::atol(text) : 0;
    return seeds > 0 ? std::uint64_t(seeds) : 6;
}

// Random play over every advertisement mode, on the shipped content and on the small fixture
// levels (which end quickly, so more sessions, reloads and screens are reached). A failing run
// leaves its script beside the build for a replay with `knife-game run --headless`.
TEST(LivenessTest, RandomPlayNeverLeavesTheGameStuckOrReportsAnError) {
    const std::vector<std::string> names = liveness::DocumentedNames(KNIFE_SOURCE_DIR "/docs/driver.md");
    ASSERT_GT(names.size(), 15u);
    const Content contents[] = {{"shipped", KNIFE_SOURCE_CONTENT_DIR},
                                {"fixture", KNIFE_TEST_DIR "/e2e/fixtures/playfield"}};
    long frames = 0;
    int runs = 0, sessions = 0, stuck = 0;
    for (const Content& content : contents)
        for (const char* ads : {"auto", "never", "flaky", "manual"})
            for (std::uint64_t seed = 1; seed <= Seeds(); ++seed) {
                SCOPED_TRACE(std::string(content.name) + " --ads " + ads + " --seed " + std::to_string(seed));
                ScratchFolder folder;
                liveness::RunSettings settings;
                settings.contentDir = content.dir;
                settings.dataDir = folder.Path();
                settings.ads = ads;
                settings.seed = seed;
                const liveness::RunReport report = liveness::Run(settings, names);
                ++runs;
                frames += report.frames;
                sessions += report.sessions;
                stuck += int(report.stuck.size());
                EXPECT_TRUE(report.stuck.empty()) << report.stuck.front();
                EXPECT_TRUE(report.errors.empty()) << report.errors.front();
                EXPECT_GE(report.sessions, 1);
                if (!report.stuck.empty() || !report.errors.empty()) {
                    const std::string path =
                        std::string("liveness-") + content.name + "-" + ads + "-" + std::to_string(seed) + ".script";
                    std::ofstream(path) << report.script;
                    ADD_FAILURE() << "script kept as " << std::filesystem::absolute(path);
                }
            }
    std::cout << "liveness: " << runs << " runs, " << frames << " frames, " << sessions << " sessions, " << stuck
              << " stuck states\n";
}

}  // namespace
