/*
 * Exercises the silent device and the SDL mixer device behind the common audio interface.
 * Synthetic tones are played, and a listener records the names of the effects requested, so
 * reporting can be checked separately from what really sounds. The mixer tests choose SDL's driver
 * through the environment before opening, mostly the dummy one, so that no sound card is needed.
 * Playback runs in real time on another thread, which is why these tests depend on clip lengths,
 * sleeps and polling. The remaining tests cover what happens when no device can be opened.
 */
#include "platform/audio/MixerAudioDevice.h"
#include "platform/audio/NullAudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Writes the same sine value to each channel of a frame, so the sample count is a whole multiple
// of the channel count. Two seconds at 22050 Hz in stereo gives 44100 frames and 88200 samples.
platform::AudioClip Tone(const std::string& name, double seconds, int sampleRate = 44100, int channelCount = 1) {
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    std::vector<std::int16_t> samples;
    samples.reserve(frames * static_cast<std::size_t>(channelCount));
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const double value =
            8000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(frame) / sampleRate);
        for (int channel = 0; channel < channelCount; ++channel) {
            samples.push_back(static_cast<std::int16_t>(value));
        }
    }
    return platform::AudioClip(name, sampleRate, channelCount, std::move(samples));
}

// The callback keeps a pointer to this object, so it must stay at the same address and alive while
// the attached device can still start effects.
class RecordingListener {
public:
    void Attach(platform::AudioDevice& device) {
        device.SetStartListener([this](const std::string& name) { started.push_back(name); });
    }

    std::vector<std::string> started;
};

// Reporting follows the request, not the loudness: zero, negative, excessive and NaN volumes each
// add one more entry, making six with the first two effects.
TEST(NullAudioDevice, ReportsEveryEffectStartedEvenWhenSilent) {
    platform::NullAudioDevice device;
    RecordingListener listener;
    listener.Attach(device);
    const platform::AudioClip hit = Tone("TargetHit", 0.1);
    const platform::AudioClip click = Tone("ButtonClick", 0.05);

    // Two effects in the same frame, then the same effect at volumes that must all still start.
    device.PlayOneShot(hit, 1.0f);
    device.PlayOneShot(click, 0.5f);
    for (float volume : {0.0f, -1.0f, 3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        device.PlayOneShot(hit, volume);
    }
    device.PlayMusic(Tone("Music", 0.2));  // music is not an effect

    EXPECT_EQ(listener.started, (std::vector<std::string>{"TargetHit", "ButtonClick", "TargetHit", "TargetHit",
                                                          "TargetHit", "TargetHit"}));

    // An empty function detaches the listener, so the next effect plays without adding a seventh
    // entry.
    device.SetStartListener({});
    device.PlayOneShot(hit, 1.0f);
    EXPECT_EQ(listener.started.size(), 6u);
}

// Out-of-range volumes go to the nearer end, infinity included. NaN has no nearer end and becomes
// silence.
TEST(NullAudioDevice, MusicVolumeIsClampedToTheUnitRange) {
    struct Case {
        float requested;
        float kept;
    };
    platform::NullAudioDevice device;
    EXPECT_FLOAT_EQ(device.MusicVolume(), 1.0f);
    for (const Case& c :
         {Case{0.25f, 0.25f}, Case{0.0f, 0.0f}, Case{-0.5f, 0.0f}, Case{1.5f, 1.0f},
          Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}, Case{std::numeric_limits<float>::infinity(), 1.0f}}) {
        SCOPED_TRACE(c.requested);
        device.SetMusicVolume(c.requested);
        EXPECT_FLOAT_EQ(device.MusicVolume(), c.kept);
    }
}

// Points SDL at one audio driver for the length of a test and puts the old setting back after.
class AudioDriverTest : public ::testing::Test {
protected:
    // Must run before a device is opened, because SDL chooses its driver when audio is
    // initialized.
    void UseDriver(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }

    void SetUp() override {
        if (const char* previous = std::getenv("SDL_AUDIODRIVER")) {
            // Copies the text, since a later setenv may invalidate the pointer that getenv
            // returned.
            _previous = previous;
        }
    }

    void TearDown() override {
        // An empty optional means the variable was not set at all, which is restored by removing
        // it rather than by setting it to an empty string.
        if (_previous) {
            setenv("SDL_AUDIODRIVER", _previous->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

    // Polls until `done` holds or a generous deadline passes; the device plays on its own thread.
    template <typename Condition>
    static bool Eventually(Condition done) {
        // The steady clock keeps the limit unaffected by changes to the system time. The condition
        // is tested before the first sleep, so one that already holds returns at once.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

private:
    std::optional<std::string> _previous;
};

TEST_F(AudioDriverTest, MixerMixesOverlappingEffectsOverLoopingMusic) {
    UseDriver("dummy");
    std::string error;
    auto device = platform::MixerAudioDevice::TryOpen(44100, error);
    ASSERT_NE(device, nullptr) << error;
    RecordingListener listener;
    listener.Attach(*device);

    const platform::AudioClip music = Tone("Music", 0.2);
    device->SetMusicVolume(0.5f);
    device->PlayMusic(music);
    EXPECT_TRUE(device->IsMusicPlaying());

    // Long effects in several formats, the second one silent: all sound together, none cuts another.
    const platform::AudioClip longHit = Tone("TargetHit", 2.0);
    const platform::AudioClip stereo = Tone("Win", 2.0, 22050, 2);
    const platform::AudioClip otherRate = Tone("Lose", 2.0, 48000, 1);
    device->PlayOneShot(longHit, 1.0f);
    device->PlayOneShot(longHit, 0.0f);
    device->PlayOneShot(stereo, 0.7f);
    device->PlayOneShot(otherRate, 0.7f);
    // The silent effect occupies a channel like the others, and the music is not counted.
    EXPECT_EQ(device->PlayingEffectCount(), 4);
    EXPECT_TRUE(device->IsMusicPlaying());
    EXPECT_EQ(listener.started, (std::vector<std::string>{"TargetHit", "TargetHit", "Win", "Lose"}));

    // Short effects end on their own; the music, shorter than the wait, keeps looping.
    device->StopAll();
    EXPECT_EQ(device->PlayingEffectCount(), 0);
    EXPECT_FALSE(device->IsMusicPlaying());
    device->PlayMusic(music);
    const platform::AudioClip blip = Tone("RandomBuy", 0.3);
    device->PlayOneShot(blip, 1.0f);
    device->PlayOneShot(blip, 1.0f);
    EXPECT_EQ(device->PlayingEffectCount(), 2);
    EXPECT_TRUE(Eventually([&] { return device->PlayingEffectCount() == 0; }));
    // Together with the 0.3 second effects this passes well beyond the 0.2 second music clip, so
    // music still playing here must have looped.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(device->IsMusicPlaying());
}

TEST_F(AudioDriverTest, MixerDropsAnEffectRatherThanCuttingOneShort) {
    UseDriver("dummy");
    std::string error;
    auto device = platform::MixerAudioDevice::TryOpen(44100, error);
    ASSERT_NE(device, nullptr) << error;
    RecordingListener listener;
    listener.Attach(*device);
    device->PlayMusic(Tone("Music", 1.0));

    const platform::AudioClip longHit = Tone("ObstacleHit", 3.0);
    // Asks for three more effects than there are channels. The clips last three seconds, so no
    // channel becomes free during the loop and the last three requests find no room.
    for (int effect = 0; effect < platform::MixerAudioDevice::EffectChannelCount + 3; ++effect) {
        device->PlayOneShot(longHit, 1.0f);
    }
    EXPECT_EQ(device->PlayingEffectCount(), platform::MixerAudioDevice::EffectChannelCount);
    EXPECT_TRUE(device->IsMusicPlaying());  // the music channel is never taken for an effect
    // Every request is still reported, so a trace does not depend on the machine's voices.
    EXPECT_EQ(listener.started.size(), static_cast<std::size_t>(platform::MixerAudioDevice::EffectChannelCount + 3));
}

// The game paused (a hidden page, a lost focus): what sounds waits where it is and plays on afterwards.
TEST_F(AudioDriverTest, APausedMixerHoldsEverySoundAndPlaysOnAfter) {
    UseDriver("dummy");
    std::string error;
    auto device = platform::MixerAudioDevice::TryOpen(44100, error);
    ASSERT_NE(device, nullptr) << error;
    RecordingListener listener;
    listener.Attach(*device);
    device->PlayMusic(Tone("Music", 0.5));
    const platform::AudioClip blip = Tone("TargetHit", 0.3);
    device->PlayOneShot(blip, 1.0f);

    // The 0.3 second effect has only just started, so it is held with most of its length left to
    // play.
    device->SetPaused(true);
    EXPECT_TRUE(device->IsPaused());
    // An effect asked for while paused is reported but not heard, and other music waits for the resume.
    device->PlayOneShot(Tone("ButtonClick", 0.05), 1.0f);
    device->PlayMusic(Tone("OtherMusic", 0.5));
    // The second clip has replaced the first as the requested music, but it has not started
    // because the device is paused.
    EXPECT_FALSE(device->IsMusicPlaying());
    // Twice the blip's length: a running device would have finished it.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(device->PlayingEffectCount(), 1) << "the blip waits, the click never started";
    EXPECT_EQ(listener.started, (std::vector<std::string>{"TargetHit", "ButtonClick"}));

    device->SetPaused(false);
    EXPECT_FALSE(device->IsPaused());
    EXPECT_TRUE(device->IsMusicPlaying()) << "the music asked for while paused starts with the resume";
    // Reaching zero shows that the held effect continued after the resume instead of staying stuck
    // on its channel.
    EXPECT_TRUE(Eventually([&] { return device->PlayingEffectCount() == 0; })) << "the blip plays out";
    EXPECT_TRUE(device->IsMusicPlaying());
    device->PlayOneShot(blip, 1.0f);
    EXPECT_EQ(device->PlayingEffectCount(), 1) << "effects sound again";
}

TEST_F(AudioDriverTest, OnlyOneMixerDeviceIsOpenAtATime) {
    UseDriver("dummy");
    std::string error;
    auto first = platform::MixerAudioDevice::TryOpen(44100, error);
    ASSERT_NE(first, nullptr) << error;
    std::string secondError;
    // The second attempt must fail while the first device lives and explain why in its own error
    // string. The first device is left untouched.
    EXPECT_EQ(platform::MixerAudioDevice::TryOpen(44100, secondError), nullptr);
    EXPECT_NE(secondError.find("already open"), std::string::npos) << secondError;

    // Closing frees SDL for the next device.
    first.reset();
    auto again = platform::MixerAudioDevice::TryOpen(44100, error);
    EXPECT_NE(again, nullptr) << error;
}

TEST_F(AudioDriverTest, OpenFallsBackToSilenceWhenNoDeviceOpens) {
    UseDriver("no-such-audio-driver");
    std::string error;
    EXPECT_EQ(platform::MixerAudioDevice::TryOpen(44100, error), nullptr);
    EXPECT_FALSE(error.empty());

    std::ostringstream diagnostics;
    // Unlike TryOpen, this call returns a usable device even on failure and writes the reason to
    // the diagnostics stream. The text from the failed attempt above must appear in it.
    std::unique_ptr<platform::AudioDevice> device = platform::MixerAudioDevice::Open(44100, diagnostics);
    ASSERT_NE(device, nullptr);
    EXPECT_NE(dynamic_cast<platform::NullAudioDevice*>(device.get()), nullptr);
    EXPECT_NE(diagnostics.str().find("without sound"), std::string::npos) << diagnostics.str();
    EXPECT_NE(diagnostics.str().find(error), std::string::npos) << diagnostics.str();

    // The silent stand-in still reports what the game plays.
    RecordingListener listener;
    listener.Attach(*device);
    device->PlayOneShot(Tone("KnifeThrow", 0.1), 1.0f);
    EXPECT_EQ(listener.started, std::vector<std::string>{"KnifeThrow"});
}

// ALSA asked for a card no machine has: alsa-lib's own lines must not reach the terminal ahead of the game's.
TEST_F(AudioDriverTest, AFailedSoundCardSearchSaysOnlyTheGamesOwnLine) {
    UseDriver("alsa");
    const char* previousCard = std::getenv("ALSA_CARD");
    // Held as a copy, and as an optional, so that an unset variable can be told from an empty one
    // when it is put back.
    const std::optional<std::string> savedCard = previousCard ? std::optional<std::string>(previousCard) : std::nullopt;
    setenv("ALSA_CARD", "97", 1);

    // The string stream below sees only what Open writes to it. A C library printing to standard
    // error bypasses that stream, so the descriptor itself is redirected to this file.
    std::FILE* captured = std::tmpfile();
    ASSERT_NE(captured, nullptr);
    // Pushes out text already buffered, which would otherwise land in the captured file and be
    // blamed on the device search.
    std::fflush(stderr);
    // Keeps a second descriptor for the real standard error, the only way back once dup2 has
    // replaced it.
    const int saved = dup(STDERR_FILENO);
    dup2(fileno(captured), STDERR_FILENO);
    std::ostringstream diagnostics;
    std::unique_ptr<platform::AudioDevice> device = platform::MixerAudioDevice::Open(44100, diagnostics);
    // Flushing must come before the descriptor is restored, or buffered output would escape the
    // capture and reach the terminal.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    if (savedCard) {
        setenv("ALSA_CARD", savedCard->c_str(), 1);
    } else {
        unsetenv("ALSA_CARD");
    }

    std::string written;
    // The redirected descriptor shared this file's offset, so anything written left it at the end;
    // reading has to begin from the start.
    std::rewind(captured);
    // The character is held as an int so that EOF stays distinct from a byte of value 255.
    for (int c = std::fgetc(captured); c != EOF; c = std::fgetc(captured)) written += static_cast<char>(c);
    std::fclose(captured);
    EXPECT_EQ(written, "");
    EXPECT_NE(dynamic_cast<platform::NullAudioDevice*>(device.get()), nullptr);
    EXPECT_NE(diagnostics.str().find("without sound"), std::string::npos) << diagnostics.str();
}

TEST_F(AudioDriverTest, OpenGivesTheMixerWhenADeviceOpens) {
    UseDriver("dummy");
    std::ostringstream diagnostics;
    std::unique_ptr<platform::AudioDevice> device = platform::MixerAudioDevice::Open(44100, diagnostics);
    EXPECT_NE(dynamic_cast<platform::MixerAudioDevice*>(device.get()), nullptr);
    // A successful open must print nothing, so any diagnostics text signals the fallback to
    // silence.
    EXPECT_EQ(diagnostics.str(), "");
}

}  // namespace
