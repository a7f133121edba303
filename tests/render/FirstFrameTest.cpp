// The first frame of the main scene a player sees is the whole scene: the target and the knife
// in hand, the backdrop of the mode and the menu, never a half-built frame.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>

#include "economy/DataManager.h"
#include "game/AdManager.h"
#include "game/PersistentObject.h"
#include "host/GameHost.h"
#include "platform/ScratchFolder.h"
#include "platform/render/SceneDrawer.h"
#include "render/WindowSuite.h"

using namespace platform;

namespace {

class FirstFrameTest : public WindowSuite<FirstFrameTest> {
public:
    static constexpr const char* WindowTitle = "first frame test";
};

bool HasText(const DrawList& list, const std::string& text) {
    for (const Command2D& command : list.Commands())
        if (const auto* label = std::get_if<TextCommand>(&command); label && label->text == text) return true;
    return false;
}

struct Frame {
    std::size_t meshes = 0;
    BackgroundStyle backdrop = BackgroundStyle::Gradient;
    bool tapHint = false;
};

TEST_F(FirstFrameTest, TheFirstFrameOfTheMainSceneIsComplete) {
    // All of a load in one frame (headless) and one stage a frame (the window).
    for (const int stagesPerFrame : {0, 1}) {
        SCOPED_TRACE(stagesPerFrame);
        ScratchFolder folder;
        app::HostOptions options;
        options.dataDir = folder.Path();
        options.contentDir = KNIFE_SOURCE_CONTENT_DIR;
        options.ads = "never";
        app::GameHost host(options);
        std::ostringstream errors;
        ASSERT_TRUE(host.LoadContent(errors)) << errors.str();
        host.Engine().SetLogSink([](const std::string&) {});
        host.Engine().SetLoadStagesPerFrame(stagesPerFrame);
        platform::SceneDrawer drawer(*_renderer);
        DrawList list;
        // The first frame drawn with the main scene, and one a second later for comparison.
        std::optional<Frame> first, later;
        std::uint64_t firstFrame = 0;
        host.Engine().SetRenderPhase([&] {
            if (host.Engine().ActiveScene().BuildIndex() != 1) return;
            const std::uint64_t now = host.Engine().GetTime().frameCount;
            if (first && now < firstFrame + 60) return;
            drawer.Fill(host.Engine(), host.Input(), list);
            const Frame seen{list.Items().size(), list.backdrop.style, HasText(list, "TAP TO THROW")};
            if (!first) {
                first = seen;
                firstFrame = now;
            } else if (!later) {
                later = seen;
            }
        });
        host.Start();
        for (int i = 0; i < 60 * 8 && !later; ++i) host.Step(1.0 / 60);
        host.Engine().SetRenderPhase(nullptr);
        ASSERT_TRUE(first && later);
        EXPECT_GE(first->meshes, 2u) << "the target and the knife in hand";
        EXPECT_EQ(first->meshes, later->meshes) << "nothing comes in later frames";
        EXPECT_EQ(first->backdrop, BackgroundStyle::Rays) << "the first mode's backdrop";
        EXPECT_TRUE(first->tapHint) << "the menu";
    }
}

}  // namespace
