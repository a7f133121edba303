// The window's sound device opened after the first frame: what the game asked of it before is given to it then.

#include "platform/audio/DeferredAudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

platform::AudioClip Clip(const std::string& name) { return platform::AudioClip(name, 44100, 1, {1, 2, 3}); }

// Writes down every call that reaches it, in order.
class Journal final : public platform::AudioDevice {
public:
    // Keeps a reference, so the list must outlive the device and can be read by the test while the
    // device owns this object.
    explicit Journal(std::vector<std::string>& calls) : _calls(calls) {}
    void PlayMusic(const platform::AudioClip& clip) override { _calls.push_back("music " + clip.Name()); }
    void StopAll() override { _calls.push_back("stop"); }

protected:
    void StartOneShot(const platform::AudioClip& clip, float volume) override {
        // Writing the volume in whole tenths gives exact strings to compare: 0.3 becomes 3 and 1.0
        // becomes 10. A request at 2.0 is expected as 10, since it has been limited to 1 before it
        // gets here.
        _calls.push_back("effect " + clip.Name() + " " + std::to_string(int(volume * 10)));
    }
    void ApplyMusicVolume(float volume) override { _calls.push_back("volume " + std::to_string(int(volume * 10))); }
    void ApplyPause(bool paused) override { _calls.push_back(paused ? "pause" : "resume"); }

private:
    std::vector<std::string>& _calls;
};

TEST(DeferredAudioDevice, GivesTheOpenedDeviceWhatWasAskedBeforeAndPassesOnWhatComesAfter) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and act
        // only on the device passed in.
        void (*before)(platform::AudioDevice&);
        // The exact calls expected on opening. The volume comes first even if it was not changed,
        // then the pause, if any, so that music handed over next does not start sounding.
        std::vector<std::string> atOpen;
    };
    const Case cases[] = {
        {"nothing asked", [](platform::AudioDevice&) {}, {"volume 10"}},
        {"the last music at the volume set",
         [](platform::AudioDevice& d) {
             d.PlayMusic(Clip("menu"));
             d.SetMusicVolume(0.5f);
             d.PlayMusic(Clip("play"));
         },
         {"volume 5", "music play"}},
        {"effects in order",
         [](platform::AudioDevice& d) {
             d.PlayOneShot(Clip("hit"), 0.3f);
             d.PlayOneShot(Clip("break"), 2.0f);
         },
         {"volume 10", "effect hit 3", "effect break 10"}},
        {"paused before the music, which waits for the resume",
         [](platform::AudioDevice& d) {
             // The effect requested during the pause is missing from the expected calls, while the
             // music is kept for the resume.
             d.PlayMusic(Clip("play"));
             d.SetPaused(true);
             d.PlayOneShot(Clip("hit"), 1.0f);
         },
         {"volume 10", "pause", "music play"}},
        {"stopped: nothing left to play",
         [](platform::AudioDevice& d) {
             d.PlayMusic(Clip("play"));
             d.PlayOneShot(Clip("hit"), 1.0f);
             // Stopping clears both the waiting music and the waiting effect, and the stop itself
             // is not passed on, since the new device has nothing to stop.
             d.StopAll();
         },
         {"volume 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> calls;
        int opened = 0;
        platform::DeferredAudioDevice device([&] {
            ++opened;
            return std::make_unique<Journal>(calls);
        });
        std::vector<std::string> reported;
        device.SetStartListener([&](const std::string& name) { reported.push_back(name); });
        c.before(device);
        EXPECT_EQ(opened, 0) << "not opened before it is asked to";
        EXPECT_TRUE(calls.empty());
        device.Open();
        // A second call must neither run the opener again nor hand over the waiting requests
        // twice.
        device.Open();
        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(device.IsOpen());
        EXPECT_EQ(calls, c.atOpen);
        calls.clear();
        // Taken after opening, so the comparison below covers only the late effect and would
        // expose one reported by both the outer and the inner device.
        const std::size_t reportedBefore = reported.size();
        // Reaches the opened device only when there is a pause to lift, hence the resume entry
        // added only for the paused case below.
        device.SetPaused(false);
        device.PlayOneShot(Clip("late"), 1.0f);
        device.PlayMusic(Clip("next"));
        EXPECT_EQ(reported.size(), reportedBefore + 1) << "each effect reported once, when asked for";
        const bool wasPaused =
            !c.atOpen.empty() && std::find(c.atOpen.begin(), c.atOpen.end(), "pause") != c.atOpen.end();
        std::vector<std::string> after{"effect late 10", "music next"};
        if (wasPaused) after.insert(after.begin(), "resume");
        EXPECT_EQ(calls, after);
    }
}

TEST(DeferredAudioDevice, KeepsTheNewestEffectsWhenManyWaitAndPlaysSilentlyWithoutADevice) {
    std::vector<std::string> calls;
    platform::DeferredAudioDevice device([&] { return std::make_unique<Journal>(calls); });
    // Five more than can wait, named by their index from 0. The oldest five are dropped, so the
    // first one kept is 5 and the last is WaitingEffects + 4.
    for (std::size_t i = 0; i < platform::DeferredAudioDevice::WaitingEffects + 5; ++i)
        device.PlayOneShot(Clip(std::to_string(i)), 1.0f);
    device.Open();
    // The extra entry is the volume call at index 0, which is why the effects start at index 1.
    ASSERT_EQ(calls.size(), platform::DeferredAudioDevice::WaitingEffects + 1);
    EXPECT_EQ(calls[1], "effect 5 10");
    EXPECT_EQ(calls.back(), "effect " + std::to_string(platform::DeferredAudioDevice::WaitingEffects + 4) + " 10");

    // An opener that gives nothing leaves a silent device, not a crash.
    platform::DeferredAudioDevice none([] { return std::unique_ptr<platform::AudioDevice>(); });
    none.PlayMusic(Clip("play"));
    none.Open();
    // Open counts as done even though the opener returned null, and requests made afterwards must
    // be accepted without a real device.
    EXPECT_TRUE(none.IsOpen());
    none.PlayOneShot(Clip("hit"), 1.0f);
}

}  // namespace
