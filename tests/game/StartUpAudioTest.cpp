// The window's first frame does not wait for the sound server: the device is opened in the frame after it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "host/GameHost.h"
#include "platform/ScratchFolder.h"
#include "platform/Services.h"
#include "platform/audio/DeferredAudioDevice.h"

namespace {

TEST(StartUpAudio, TheWindowsSoundDeviceOpensAfterTheFirstFrameAndHeadlessHasNone) {
    // A real mixer on SDL's silent device, which needs no sound card.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (const app::RunMode mode : {app::RunMode::Windowed, app::RunMode::Headless}) {
        SCOPED_TRACE(mode == app::RunMode::Windowed ? "windowed" : "headless");
        ScratchFolder folder;
        app::HostOptions options;
        options.mode = mode;
        options.dataDir = folder.Path();
        options.contentDir = KNIFE_SOURCE_CONTENT_DIR;
        options.ads = "never";
        app::GameHost host(options);
        std::ostringstream errors;
        ASSERT_TRUE(host.LoadContent(errors)) << errors.str();
        host.Engine().SetLogSink([](const std::string&) {});
        auto* deferred = dynamic_cast<platform::DeferredAudioDevice*>(platform::Services::GetAudio());
        if (mode == app::RunMode::Headless) {
            EXPECT_EQ(deferred, nullptr) << "a headless run plays into no device";
            continue;
        }
        ASSERT_NE(deferred, nullptr);
        host.Start();
        EXPECT_FALSE(deferred->IsOpen());
        host.Step(1.0 / 60);
        EXPECT_FALSE(deferred->IsOpen()) << "the first frame is drawn before the sound server is asked";
        host.Step(1.0 / 60);
        EXPECT_TRUE(deferred->IsOpen());
        for (int i = 0; i < 30; ++i) host.Step(1.0 / 60);
        EXPECT_TRUE(deferred->IsOpen());
    }
}

}  // namespace
