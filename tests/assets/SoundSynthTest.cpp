/*
 * Checks the synthesised sound clips by measuring their samples: length, level, quiet ends,
 * likeness to one another, the music's loop seam, and repeatability. The fixture makes the effects
 * and the music once at 44100 Hz, and its tests share them without changing them. Clips at other
 * rates and deferred clips are made inside the tests that need them and compared with the shared
 * set. The effect table is indexed by enum value, the same index as the synthesised list.
 */
#include "assets/SoundNames.h"
#include "assets/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 44100;
// The largest positive 16-bit sample; the levels and limits below are fractions of it.
constexpr double FullScale = 32767.0;

// One row of expectations per effect: its enum member, the clip name it must carry and the bounds
// of its duration, both inclusive.
struct EffectCase {
    SoundNames name;
    const char* text;
    double minSeconds;
    double maxSeconds;
};

// Durations by kind: clicks and ticks stay short so that rapid presses do not smear; hits are
// brief; jingles have room for a phrase but not so much that they outlast their screen.
constexpr std::array<EffectCase, SoundNamesCount> Effects{{
    {SoundNames::TargetHit, "TargetHit", 0.05, 0.5},
    {SoundNames::KnifeThrow, "KnifeThrow", 0.1, 0.6},
    {SoundNames::AppleHit, "AppleHit", 0.05, 0.6},
    {SoundNames::GiftHit, "GiftHit", 0.05, 0.8},
    {SoundNames::ObstacleHit, "ObstacleHit", 0.1, 1.2},
    {SoundNames::TargetBreak, "TargetBreak", 0.2, 1.5},
    {SoundNames::Lose, "Lose", 0.6, 2.5},
    {SoundNames::Win, "Win", 0.6, 2.5},
    {SoundNames::RandomBuy, "RandomBuy", 0.03, 0.2},
    {SoundNames::GiftOpen, "GiftOpen", 0.4, 2.5},
    {SoundNames::ButtonClick, "ButtonClick", 0.03, 0.15},
    {SoundNames::FaceTurn, "FaceTurn", 0.1, 0.6},
    {SoundNames::ScreenOpen, "ScreenOpen", 0.2, 1.0},
    {SoundNames::AdButtonPress, "AdButtonPress", 0.03, 0.2},
    {SoundNames::BossAppear, "BossAppear", 0.6, 2.0},
}};

// The peak stays in sample units, while rms and mean are fractions of full scale. That is why the
// tests multiply by FullScale in limits for the peak but not in those for the other two.
struct Levels {
    int peak = 0;
    double rms = 0.0;
    double mean = 0.0;
};

// Collects all three levels in one pass over the samples, summing in double so that long clips
// cannot overflow.
Levels Measure(const platform::AudioClip& clip) {
    Levels levels;
    double sum = 0.0;
    double squares = 0.0;
    for (std::int16_t sample : clip.Samples()) {
        // Taken as an int, since the magnitude of -32768 does not fit in 16 bits.
        levels.peak = std::max(levels.peak, std::abs(static_cast<int>(sample)));
        sum += sample;
        squares += static_cast<double>(sample) * sample;
    }
    // An empty clip makes both divisions 0/0. The resulting NaN compares false with everything, so
    // a test on rms or mean fails instead of passing by accident.
    const double count = static_cast<double>(clip.Samples().size());
    levels.rms = std::sqrt(squares / count) / FullScale;
    levels.mean = sum / count / FullScale;
    return levels;
}

// Magnitudes at 24 frequencies spaced evenly in pitch from 60 Hz to 10 kHz, as a unit vector, so
// that the dot product of two clips' spectra says how alike they sound regardless of level.
std::vector<double> Spectrum(const platform::AudioClip& clip) {
    // Each band is measured with the Goertzel recurrence, which finds the strength of one
    // frequency in a single pass and needs no full Fourier transform.
    constexpr int Bands = 24;
    std::vector<double> magnitudes;
    for (int band = 0; band < Bands; ++band) {
        // Band 0 gives 60 Hz and band 23 gives 10000 Hz; each frequency between is about 1.25
        // times the one before. Dividing by Bands - 1 is what makes the last band land on the
        // upper end.
        const double hertz = 60.0 * std::pow(10000.0 / 60.0, band / (Bands - 1.0));
        // Twice the cosine of the angle the frequency advances per sample, which is the only thing
        // the recurrence needs to know about it.
        const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hertz / clip.SampleRate());
        double previous = 0.0;
        double beforePrevious = 0.0;
        for (std::int16_t sample : clip.Samples()) {
            const double current = sample / FullScale + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = current;
        }
        // The squared magnitude follows from the last two values of the recurrence alone.
        const double power =
            previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
        // Rounding can leave a tiny negative power for a frequency that is nearly absent, and its
        // square root would be NaN.
        magnitudes.push_back(std::sqrt(std::max(0.0, power)));
    }
    // Scaling to length 1 removes loudness from the comparison. A silent clip has length 0 here,
    // so its entries become NaN.
    double norm = 0.0;
    for (double magnitude : magnitudes) {
        norm += magnitude * magnitude;
    }
    norm = std::sqrt(norm);
    for (double& magnitude : magnitudes) {
        magnitude /= norm;
    }
    return magnitudes;
}

// Passing both ends of both ranges makes clips of different length unequal instead of reading past
// the shorter one. Name and sample rate are not compared.
bool SameSamples(const platform::AudioClip& left, const platform::AudioClip& right) {
    return std::equal(left.Samples().begin(), left.Samples().end(), right.Samples().begin(), right.Samples().end());
}

// Holds the clips for the whole suite, so that synthesis is not repeated for each test. The
// accessors are valid only between SetUpTestSuite and TearDownTestSuite.
class SoundSynthTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_effects = new std::vector<platform::AudioClip>(SynthesizeEffects(Rate));
        s_music = new platform::AudioClip(SynthesizeMusic(Rate));
    }

    static void TearDownTestSuite() {
        delete s_effects;
        delete s_music;
        // Cleared so that no dangling pointer remains; a repeated run of the suite sets both
        // again.
        s_effects = nullptr;
        s_music = nullptr;
    }

    static const std::vector<platform::AudioClip>& AllEffects() { return *s_effects; }
    static const platform::AudioClip& Music() { return *s_music; }

private:
    static inline std::vector<platform::AudioClip>* s_effects = nullptr;
    static inline platform::AudioClip* s_music = nullptr;
};

TEST_F(SoundSynthTest, EffectsComeInEnumOrderNamedAfterTheirMember) {
    ASSERT_EQ(AllEffects().size(), Effects.size());
    for (std::size_t index = 0; index < Effects.size(); ++index) {
        SCOPED_TRACE(Effects[index].text);
        // Ties each table row to its enum value, which lets the other tests use one index for the
        // table and for the clips.
        EXPECT_EQ(static_cast<std::size_t>(Effects[index].name), index);
        EXPECT_STREQ(SoundNameText(Effects[index].name), Effects[index].text);
        EXPECT_EQ(AllEffects()[index].Name(), Effects[index].text);
        EXPECT_EQ(AllEffects()[index].SampleRate(), Rate);
        EXPECT_EQ(AllEffects()[index].ChannelCount(), 1);
    }
    // The count is one past the last member, so it stands for a value without a name and must get
    // the fallback text.
    EXPECT_STREQ(SoundNameText(static_cast<SoundNames>(SoundNamesCount)), "Unknown");
    EXPECT_EQ(Music().Name(), MusicClipName);
}

TEST_F(SoundSynthTest, EffectsAreAudibleCleanAndOfTheirKindsLength) {
    for (std::size_t index = 0; index < Effects.size(); ++index) {
        const EffectCase& expected = Effects[index];
        const platform::AudioClip& clip = AllEffects()[index];
        SCOPED_TRACE(expected.text);
        EXPECT_GE(clip.Duration(), expected.minSeconds);
        EXPECT_LE(clip.Duration(), expected.maxSeconds);
        const Levels levels = Measure(clip);
        // Normalised near -3 dBFS: loud enough to hear, never touching full scale.
        EXPECT_GT(levels.peak, 0.6 * FullScale);
        // -3 dBFS is about 0.71 of full scale; the limits 0.6 and 0.8 lie near -4.4 and -1.9 dBFS.
        EXPECT_LT(levels.peak, 0.8 * FullScale);
        EXPECT_GT(levels.rms, 0.02);
        // A mean away from zero is a constant offset, which wastes headroom and makes a step where
        // the clip starts or stops.
        EXPECT_LT(std::abs(levels.mean), 0.002);
        // Both ends at rest and leaving it gently, so neither the start nor the end of a one-shot clicks.
        const auto samples = clip.Samples();
        // At 44100 Hz this is 4 samples; the minimum of 2 would matter only at rates below 20000
        // Hz.
        const int edge = std::max(2, Rate / 10000);  // a tenth of a millisecond
        for (int offset = 0; offset < edge; ++offset) {
            // The limit is about 655 sample units at each offset; the outermost sample at either
            // end must also pass the tighter limit of about 327 below.
            EXPECT_LT(std::abs(samples[static_cast<std::size_t>(offset)]), 0.02 * FullScale) << "start +" << offset;
            EXPECT_LT(std::abs(samples[samples.size() - 1 - static_cast<std::size_t>(offset)]), 0.02 * FullScale)
                << "end -" << offset;
        }
        EXPECT_LT(std::abs(samples.front()), 0.01 * FullScale);
        EXPECT_LT(std::abs(samples.back()), 0.01 * FullScale);
    }
}

TEST_F(SoundSynthTest, EveryClipSoundsDifferentFromEveryOther) {
    std::vector<platform::AudioClip> clips = AllEffects();
    clips.push_back(Music());
    std::vector<std::vector<double>> spectra;
    for (const platform::AudioClip& clip : clips) {
        spectra.push_back(Spectrum(clip));
    }
    for (std::size_t first = 0; first < clips.size(); ++first) {
        // Starting after first compares each pair once and no clip with itself: 16 clips make 120
        // pairs.
        for (std::size_t second = first + 1; second < clips.size(); ++second) {
            double similarity = 0.0;
            for (std::size_t band = 0; band < spectra[first].size(); ++band) {
                similarity += spectra[first][band] * spectra[second][band];
            }
            // With unit vectors of non-negative entries the sum runs from 0, no band in common, to
            // 1, the same spectrum shape.
            EXPECT_LT(similarity, 0.95) << clips[first].Name() << " and " << clips[second].Name() << " sound alike";
        }
    }
}

TEST_F(SoundSynthTest, MusicLoopsWithoutAClickOrAGap) {
    const platform::AudioClip& music = Music();
    EXPECT_GE(music.Duration(), 15.0);
    EXPECT_LE(music.Duration(), 30.0);
    const Levels levels = Measure(music);
    EXPECT_GT(levels.peak, 0.6 * FullScale);
    EXPECT_LT(levels.peak, 0.8 * FullScale);
    EXPECT_LT(std::abs(levels.mean), 0.002);

    // Across the seam the waveform must carry on as it does inside the track: predicting the first
    // sample from the last two misses by no more than 99 % of such predictions miss inside.
    const auto samples = music.Samples();
    const auto at = [&](std::size_t index) { return static_cast<double>(samples[index]); };
    std::vector<double> misses;
    for (std::size_t index = 2; index < samples.size(); ++index) {
        // The prediction continues the line through the two samples before: after 100 and 110 it
        // expects 120, so a sample of 118 misses by 2.
        misses.push_back(std::abs(2.0 * at(index - 1) - at(index - 2) - at(index)));
    }
    // Multiplying before dividing matters in integer arithmetic: 1000 misses give index 990, while
    // 99 / 100 on its own would be 0.
    const auto percentile = misses.begin() + static_cast<std::ptrdiff_t>(misses.size() * 99 / 100);
    // Puts the right value at that position without a full sort. The other misses are left in no
    // useful order, which is fine as nothing reads them afterwards.
    std::nth_element(misses.begin(), percentile, misses.end());
    const std::size_t last = samples.size() - 1;
    // The same prediction made across the loop: the last two samples foretell the first.
    EXPECT_LE(std::abs(2.0 * at(last) - at(last - 1) - at(0)), *percentile);
    EXPECT_LT(std::abs(at(last) - at(0)), 0.03 * FullScale);

    // A looping track never drops out: every half second carries sound.
    const std::size_t window = Rate / 2;
    // Only whole windows of 22050 samples are measured; a shorter rest at the end is left out, as
    // its sum would be divided by too large a count.
    for (std::size_t start = 0; start + window <= samples.size(); start += window) {
        double squares = 0.0;
        for (std::size_t index = start; index < start + window; ++index) {
            squares += at(index) * at(index);
        }
        EXPECT_GT(std::sqrt(squares / window) / FullScale, 0.03)
            << "quiet from " << double(start) / double(Rate) << " s";
    }
}

// Synthesises again in the same process, so state carried over from one call to the next, such as
// a random generator that is not reseeded, would show.
TEST_F(SoundSynthTest, SynthesisIsDeterministic) {
    const std::vector<platform::AudioClip> again = SynthesizeEffects(Rate);
    ASSERT_EQ(again.size(), AllEffects().size());
    for (std::size_t index = 0; index < again.size(); ++index) {
        EXPECT_TRUE(SameSamples(again[index], AllEffects()[index])) << again[index].Name();
    }
    EXPECT_TRUE(SameSamples(SynthesizeMusic(Rate), Music()));
}

// The clips a headless run holds without making them are the very clips synthesis makes, once asked for.
TEST_F(SoundSynthTest, DeferredClipsAreTheSynthesisedOnes) {
    const std::vector<platform::AudioClip> deferred = DeferredEffects(Rate);
    ASSERT_EQ(deferred.size(), AllEffects().size());
    for (std::size_t index = 0; index < deferred.size(); ++index) {
        EXPECT_EQ(deferred[index].Name(), AllEffects()[index].Name());
        // Reading the samples here is what asks the deferred clip for its content.
        EXPECT_TRUE(SameSamples(deferred[index], AllEffects()[index])) << deferred[index].Name();
    }
    const platform::AudioClip music = DeferredMusic(Rate);
    EXPECT_EQ(music.Name(), Music().Name());
    EXPECT_TRUE(SameSamples(music, Music()));
}

TEST_F(SoundSynthTest, OtherSampleRatesGiveTheSameSoundsAtThatRate) {
    for (int rate : {SoundSynthMinSampleRate, 22050, 48000}) {
        SCOPED_TRACE(rate);
        const std::vector<platform::AudioClip> effects = SynthesizeEffects(rate);
        ASSERT_EQ(effects.size(), AllEffects().size());
        for (std::size_t index = 0; index < effects.size(); ++index) {
            SCOPED_TRACE(effects[index].Name());
            EXPECT_EQ(effects[index].SampleRate(), rate);
            // Clips hold a whole number of samples, so durations can differ slightly between
            // rates; at 22050 Hz one sample lasts about 0.045 ms, well within the tolerance of 1
            // ms.
            EXPECT_NEAR(effects[index].Duration(), AllEffects()[index].Duration(), 0.001);
            const Levels levels = Measure(effects[index]);
            EXPECT_GT(levels.peak, 0.6 * FullScale);
            EXPECT_LT(levels.peak, 0.8 * FullScale);
        }
        const platform::AudioClip music = SynthesizeMusic(rate);
        EXPECT_EQ(music.SampleRate(), rate);
        EXPECT_NEAR(music.Duration(), Music().Duration(), 0.001);
    }
}

TEST(SoundSynthRates, RatesOutsideTheSupportedRangeAreRejected) {
    // Zero, a negative rate, and one step beyond each limit. The lower limit itself is accepted,
    // as the test above uses it.
    for (int rate : {0, -44100, SoundSynthMinSampleRate - 1, SoundSynthMaxSampleRate + 1}) {
        SCOPED_TRACE(rate);
        EXPECT_THROW(SynthesizeEffects(rate), std::invalid_argument);
        EXPECT_THROW(SynthesizeMusic(rate), std::invalid_argument);
    }
}

}  // namespace
