/*
 * Checks how a clip relates samples, channels and time, which inputs it refuses, and how its
 * samples are shared. Samples are interleaved, so a frame is one sample per channel and the length
 * in seconds is frames divided by the sample rate. Clips given their samples are validated on
 * construction, while deferred ones are validated when the samples are first made.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// For 88200 samples in 2 channels at 22050 Hz there are 44100 frames, hence 2.0 seconds. A clip
// without samples is valid and lasts zero seconds.
TEST(AudioClip, DurationCountsFramesNotSamples) {
    struct Case {
        int sampleRate;
        int channelCount;
        std::size_t sampleCount;
        double seconds;
    };
    for (const Case& c :
         {Case{44100, 1, 44100, 1.0}, Case{44100, 2, 44100, 0.5}, Case{22050, 2, 88200, 2.0}, Case{48000, 1, 0, 0.0}}) {
        SCOPED_TRACE(testing::Message() << c.sampleRate << " Hz, " << c.channelCount << " channels");
        const platform::AudioClip clip("Tone", c.sampleRate, c.channelCount,
                                       std::vector<std::int16_t>(c.sampleCount, 100));
        EXPECT_DOUBLE_EQ(clip.Duration(), c.seconds);
        EXPECT_EQ(clip.FrameCount(), c.sampleCount / static_cast<std::size_t>(c.channelCount));
        EXPECT_EQ(clip.Samples().size(), c.sampleCount);
    }
}

TEST(AudioClip, MalformedClipsAreRejectedWithTheirName) {
    struct Case {
        int sampleRate;
        int channelCount;
        std::size_t sampleCount;
    };
    // Nine samples divide evenly among three channels, so that row shows the channel count itself
    // being refused. Three samples in two channels fail because the last frame is incomplete.
    for (const Case& c :
         {Case{0, 1, 10}, Case{-8000, 1, 10}, Case{44100, 0, 10}, Case{44100, 3, 9}, Case{44100, 2, 3}}) {
        SCOPED_TRACE(testing::Message() << c.sampleRate << " Hz, " << c.channelCount << " channels, " << c.sampleCount
                                        << " samples");
        try {
            platform::AudioClip("Broken", c.sampleRate, c.channelCount, std::vector<std::int16_t>(c.sampleCount));
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("Broken"), std::string::npos) << error.what();
        }
    }
}

TEST(AudioClip, CopiesShareTheirSamples) {
    const platform::AudioClip original("Tone", 44100, 1, std::vector<std::int16_t>{1, 2, 3});
    const platform::AudioClip copy = original;
    EXPECT_EQ(copy.SharedSamples().get(), original.SharedSamples().get());
    EXPECT_EQ(copy.Samples()[2], 3);
}

// A deferred clip makes its samples once, when they are first asked for, whichever copy asks; what it makes is
// checked then.
TEST(AudioClip, DeferredSamplesAreMadeOnceOnFirstUse) {
    // The maker captures this by reference, so it must outlive the last use that could still run
    // the maker.
    int made = 0;
    const platform::AudioClip clip = platform::AudioClip::Deferred("Tone", 8000, 2, [&made] {
        ++made;
        return std::vector<std::int16_t>{1, 2, 3, 4};
    });
    const platform::AudioClip copy = clip;
    EXPECT_EQ(clip.Name(), "Tone");
    EXPECT_EQ(made, 0);
    // Reading the name left the count at zero; asking the copy for its frames is what runs the
    // maker. The original then reads the same buffer without a second run.
    EXPECT_EQ(copy.FrameCount(), 2u);
    EXPECT_EQ(clip.Samples()[3], 4);
    EXPECT_DOUBLE_EQ(clip.Duration(), 2.0 / 8000);
    EXPECT_EQ(copy.SharedSamples().get(), clip.SharedSamples().get());
    EXPECT_EQ(made, 1);

    // Making the deferred clip succeeds even though three samples cannot fill two channels; the
    // exception comes from the first read.
    const platform::AudioClip broken = platform::AudioClip::Deferred("Broken", 8000, 2, [] {
        return std::vector<std::int16_t>{1, 2, 3};
    });
    EXPECT_THROW((void)broken.Samples(), std::invalid_argument);
}

}  // namespace
