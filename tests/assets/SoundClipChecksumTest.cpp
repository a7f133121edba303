/*
 * Synthesises the effects and the music at two sample rates and compares a hash of each clip's
 * samples with a recorded one. Clips and table rows are matched by position: the effects in the
 * order SynthesizeEffects returns them, then the music. A failed comparison prints the computed
 * hash in hex, the form the table uses.
 */
#include "assets/SoundNames.h"
#include "assets/SoundSynth.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// FNV-1a over the samples' bytes, little end first.
std::uint64_t Checksum(const platform::AudioClip& clip) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::int16_t sample : clip.Samples()) {
        // Made unsigned first, so that a negative sample gives its two's-complement bytes: -2
        // becomes 0xFFFE and is hashed as 0xFE, then 0xFF.
        const auto bits = static_cast<std::uint16_t>(sample);
        for (int shift : {0, 8}) {
            hash ^= (bits >> shift) & 0xffu;
            // The product wraps modulo 2^64, which unsigned arithmetic defines and the hash relies
            // on.
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

struct ClipSum {
    const char* name;
    std::uint64_t at44100;
    std::uint64_t at22050;
};

// Recorded from the clips as they were tuned; any change to how a clip is made shows here.
const std::vector<ClipSum> Expected{
    {"TargetHit", 0x5ab32d4de9c18297ull, 0x7e18b7bd088fd840ull},
    {"KnifeThrow", 0x9797107ec84e102bull, 0x2661892a0a7d683dull},
    {"AppleHit", 0x1318d1af74fca3b0ull, 0x7025e0c4c8eb222aull},
    {"GiftHit", 0x95b01c0f3965db31ull, 0xbac643345c70f6eeull},
    {"ObstacleHit", 0x5edfc8c57947c5dcull, 0x74c492a19f63d498ull},
    {"TargetBreak", 0x7ad972b2e423ff82ull, 0x5fe0e6794f20a8abull},
    {"Lose", 0xdbdbdea289b0b7a1ull, 0x12f9025b074dcd71ull},
    {"Win", 0x1e57f969ac882d57ull, 0x3ac31ef99506ad98ull},
    {"RandomBuy", 0xd29f3fc1e70b0123ull, 0x7ba45533ecac3fabull},
    {"GiftOpen", 0x379297e4ace6393cull, 0xd2cb3dcc9398ebd6ull},
    {"ButtonClick", 0x7748251097ba170dull, 0xae2d33c7f83da4e6ull},
    {"FaceTurn", 0xc7c5180ff2ba45ffull, 0x322d9465f6a24c2full},
    {"ScreenOpen", 0x1e95e6727fa630c9ull, 0x99d91fb83ae3d3f1ull},
    {"AdButtonPress", 0xd5c78eb4ed5577afull, 0x3ce039742ff97ee7ull},
    {"BossAppear", 0xa1c7aa0aee697230ull, 0x147433a055175d02ull},
    {"Music", 0xf603cbe3705601ceull, 0xb77289a7c41a3f08ull},
};

TEST(SoundClipChecksums, EveryClipIsMadeSampleForSampleAsTuned) {
    for (int rate : {44100, 22050}) {
        std::vector<platform::AudioClip> clips = SynthesizeEffects(rate);
        clips.push_back(SynthesizeMusic(rate));
        // Stops here on a count mismatch, since the loop below indexes both lists with one index.
        ASSERT_EQ(clips.size(), Expected.size());
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const ClipSum& expected = Expected[i];
            EXPECT_EQ(clips[i].Name(), expected.name);
            // Whatever is not 44100 is compared with the second column, so another rate in the
            // loop needs a column of its own.
            EXPECT_EQ(Checksum(clips[i]), rate == 44100 ? expected.at44100 : expected.at22050)
                << expected.name << " at " << rate << " Hz: 0x" << std::hex << Checksum(clips[i]);
        }
    }
}

}  // namespace
