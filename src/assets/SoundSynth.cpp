#include "assets/SoundSynth.h"

#include "assets/SoundNames.h"

#include "platform/audio/ClipFinishing.h"
#include "platform/audio/Decay.h"
#include "platform/audio/Noise.h"
#include "platform/audio/OnePole.h"
#include "platform/audio/Oscillator.h"
#include "platform/audio/SignalMath.h"
#include "platform/audio/StateVariableFilter.h"
#include "platform/audio/ToneMixing.h"
#include "platform/audio/Wavetable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>

namespace {

using namespace platform::dsp;

// -3 dBFS: leaves headroom for several effects and the music mixing at once.
constexpr double PeakLevel = 0.7079457843841379;

platform::AudioClip Finish(std::string name, int sampleRate, std::vector<float> signal, double fadeIn, double fadeOut) {
    return FinishClip(std::move(name), sampleRate, std::move(signal), fadeIn, fadeOut, PeakLevel);
}

platform::AudioClip FinishEffect(SoundNames soundName, int sampleRate, std::vector<float> signal) {
    return Finish(SoundNameText(soundName), sampleRate, std::move(signal), 0.0015, 0.008);
}

// A pitch-dropping low body with two short wooden resonances and a dull click.
std::vector<float> TargetHit(int sampleRate) {
    std::vector<float> out(SampleCount(0.22, sampleRate));
    Noise noise(0x71A1u);
    Oscillator body;
    Oscillator knock;
    Oscillator knockHigh;
    Decay bodyDecay(0.055, sampleRate);
    Decay bodyGlide(0.02, sampleRate);
    Decay knockDecay(0.02, sampleRate);
    Decay knockHighDecay(0.009, sampleRate);
    Decay clickDecay(0.004, sampleRate);
    OnePole clickTone(2500.0, sampleRate);
    for (std::size_t index = 0; index < out.size(); ++index) {
        const double t = static_cast<double>(index) / sampleRate;
        const double bodyHertz = 100.0 + 120.0 * bodyGlide.Next();
        const double attack = Rise(t, 0.0015);
        double value = attack * bodyDecay.Next() * body.Next(SineTable(), bodyHertz, sampleRate);
        value += 0.45 * attack * knockDecay.Next() * knock.Next(SineTable(), 640.0, sampleRate);
        value += 0.2 * attack * knockHighDecay.Next() * knockHigh.Next(SineTable(), 1130.0, sampleRate);
        value += 0.5 * clickDecay.Next() * clickTone.Lowpass(noise.Next());
        out[index] = static_cast<float>(value);
    }
    return out;
}

// Noise through a band-pass whose centre rises and falls with the swell, like air past a blade.
std::vector<float> KnifeThrow(int sampleRate) {
    const double length = 0.3;
    std::vector<float> out(SampleCount(length, sampleRate));
    Noise noise(0x3A7Bu);
    StateVariableFilter filter;
    double swell = 0.0;
    float level = 0.0f;
    for (std::size_t index = 0; index < out.size(); ++index) {
        // The sweep is slow next to the sample rate, so the filter is retuned every 16 samples.
        if (index % 16 == 0) {
            const double progress = static_cast<double>(index) / static_cast<double>(out.size());
            swell = std::sin(Pi * std::pow(progress, 0.7));
            level = static_cast<float>(swell * swell * (1.0 - 0.35 * progress));
            filter.Tune(450.0 * std::pow(6.0, swell), 1.3, sampleRate);
        }
        out[index] = level * filter.Process(noise.Next()).band;
    }
    return out;
}

// A bright noise slice, then a wet downward-gliding squelch.
std::vector<float> AppleHit(int sampleRate) {
    std::vector<float> out(SampleCount(0.3, sampleRate));
    Noise noise(0xA991Eu);
    OnePole sliceTone(3000.0, sampleRate);
    StateVariableFilter wet;
    wet.Tune(950.0, 4.0, sampleRate);
    Oscillator squelch;
    Oscillator wobble;
    Decay sliceDecay(0.012, sampleRate);
    Decay squelchDecay(0.07, sampleRate);
    Decay wetDecay(0.045, sampleRate);
    Decay glideDecay(0.05, sampleRate);
    for (std::size_t index = 0; index < out.size(); ++index) {
        const double t = static_cast<double>(index) / sampleRate;
        const float grain = noise.Next();
        double value = 0.7 * sliceDecay.Next() * sliceTone.Highpass(grain);
        const double glide = 170.0 + 300.0 * glideDecay.Next();
        const double squelchHertz = glide * (1.0 + 0.08 * wobble.Next(SineTable(), 28.0, sampleRate));
        const double squelchStart = std::max(0.0, t - 0.006);
        value +=
            0.8 * Rise(squelchStart, 0.008) * squelchDecay.Next() * squelch.Next(SineTable(), squelchHertz, sampleRate);
        value += 0.35 * wetDecay.Next() * wet.Process(grain).band;
        out[index] = static_cast<float>(value);
    }
    return out;
}

// Two plucked strings a fifth apart over a crinkle of paper.
std::vector<float> GiftHit(int sampleRate) {
    std::vector<float> out(SampleCount(0.45, sampleRate));
    Noise noise(0x6F17u);
    AddPluck(out, 0.0, MidiToHertz(79), 0.8, 0.994, sampleRate, noise);
    AddPluck(out, 0.015, MidiToHertz(86), 0.5, 0.992, sampleRate, noise);
    OnePole crinkleTone(4000.0, sampleRate);
    Decay crinkleDecay(0.025, sampleRate);
    Noise chopper(0x6F18u);
    float chop = 1.0f;
    for (std::size_t index = 0; index < out.size() && crinkleDecay.Value() > 1e-4; ++index) {
        // Paper crackles in fits: the level jumps every couple of milliseconds.
        if (index % static_cast<std::size_t>(std::max(1, sampleRate / 500)) == 0) {
            chop = 0.2f + 0.8f * chopper.NextUnit();
        }
        out[index] += static_cast<float>(0.35 * crinkleDecay.Next()) * chop * crinkleTone.Highpass(noise.Next());
    }
    return out;
}

// Inharmonic partials, the highest dying first, with a slow beat from a detuned twin of the lowest.
std::vector<float> ObstacleHit(int sampleRate) {
    std::vector<float> out(SampleCount(0.8, sampleRate));
    static constexpr std::array<Partial, 7> partials{{
        {1.0, 1.0, 0.32},
        {1.0056, 0.6, 0.3},
        {2.32, 0.7, 0.22},
        {3.87, 0.5, 0.16},
        {5.43, 0.38, 0.11},
        {6.79, 0.28, 0.08},
        {8.91, 0.2, 0.05},
    }};
    AddStrike(out, 0.0, 560.0, 1.0, partials, 0.0008, sampleRate);
    Noise noise(0x0B57u);
    StateVariableFilter ping;
    ping.Tune(4200.0, 2.0, sampleRate);
    Decay clickDecay(0.003, sampleRate);
    for (std::size_t index = 0; index < out.size() && clickDecay.Value() > 1e-4; ++index) {
        out[index] += static_cast<float>(0.6 * clickDecay.Next()) * ping.Process(noise.Next()).band;
    }
    return out;
}

// A sharp crack and a low thump, then sparse grains thinning out like falling splinters.
std::vector<float> TargetBreak(int sampleRate) {
    std::vector<float> out(SampleCount(0.7, sampleRate));
    Noise noise(0xB4EAu);
    Noise grains(0xB4EBu);
    OnePole crackTone(6000.0, sampleRate);
    StateVariableFilter crunch;
    crunch.Tune(1900.0, 1.4, sampleRate);
    Oscillator thump;
    Decay crackDecay(0.009, sampleRate);
    Decay thumpDecay(0.09, sampleRate);
    Decay crunchDecay(0.17, sampleRate);
    Decay thumpGlide(0.03, sampleRate);
    Decay grainDensity(0.25, sampleRate);
    for (std::size_t index = 0; index < out.size(); ++index) {
        const double t = static_cast<double>(index) / sampleRate;
        double value = 1.0 * crackDecay.Next() * crackTone.Lowpass(noise.Next());
        value += 0.7 * Rise(t, 0.002) * thumpDecay.Next() *
                 thump.Next(SineTable(), 55.0 + 35.0 * thumpGlide.Next(), sampleRate);
        // About 900 grains a second at first, fading with the decay.
        const double grainChance = 900.0 * grainDensity.Next() / sampleRate;
        const float impulse = grains.NextUnit() < grainChance ? grains.Next() * 6.0f : 0.0f;
        value += crunchDecay.Next() * crunch.Process(impulse + 0.08f * noise.Next()).band;
        out[index] = static_cast<float>(value);
    }
    return out;
}

// A muted brass voice falling by semitones, the last note held with a wavering vibrato.
std::vector<float> Lose(int sampleRate) {
    static constexpr std::array<double, 4> notes{67.0, 66.0, 65.0, 64.0};
    static constexpr std::array<double, 4> lengths{0.34, 0.34, 0.34, 0.8};
    static const Wavetable brass{1.0, 0.6, 0.42, 0.3, 0.2, 0.12};
    double total = 0.0;
    for (double length : lengths) {
        total += length;
    }
    std::vector<float> out(SampleCount(total + 0.05, sampleRate));
    Oscillator voice;
    Oscillator vibrato;
    OnePole muted(1400.0, sampleRate);
    double noteStart = 0.0;
    double hertz = MidiToHertz(notes[0]);
    std::size_t note = 0;
    for (std::size_t index = 0; index < out.size(); ++index) {
        const double t = static_cast<double>(index) / sampleRate;
        while (note + 1 < notes.size() && t >= noteStart + lengths[note]) {
            noteStart += lengths[note];
            ++note;
        }
        const double local = t - noteStart;
        const double length = lengths[note];
        // Each note sags a quarter of a semitone: the "sad" in the trombone.
        double pitch = notes[note] - 0.25 * std::min(1.0, local / length);
        if (note + 1 == notes.size()) {
            pitch += 0.35 * Rise(local, 0.25) * vibrato.Next(SineTable(), 5.5, sampleRate);
        }
        // Legato notes dip between each other rather than stopping, so the phase never jumps.
        const double swell = Rise(local, 0.04) * (1.0 - 0.55 * Rise(local - (length - 0.07), 0.07));
        const double tail = note + 1 == notes.size() ? 1.0 - Rise(local - (length - 0.35), 0.4) : 1.0;
        if (index % 16 == 0) {
            hertz = MidiToHertz(pitch);  // pitch moves slowly; std::pow per sample would dominate the clip
        }
        out[index] = static_cast<float>(swell * tail) * muted.Lowpass(voice.Next(brass, hertz, sampleRate));
    }
    return out;
}

// A rising major arpeggio of bell-like plucks landing on a shimmering chord.
std::vector<float> Win(int sampleRate) {
    static constexpr std::array<Partial, 3> bell{{{1.0, 1.0, 0.28}, {2.0, 0.3, 0.14}, {3.0, 0.1, 0.08}}};
    static constexpr std::array<Partial, 4> chordBell{
        {{1.0, 1.0, 0.5}, {1.003, 0.5, 0.45}, {2.0, 0.25, 0.25}, {3.0, 0.08, 0.12}}};
    std::vector<float> out(SampleCount(1.4, sampleRate));
    static constexpr std::array<double, 4> arpeggio{72.0, 76.0, 79.0, 84.0};
    for (std::size_t step = 0; step < arpeggio.size(); ++step) {
        AddStrike(out, 0.09 * static_cast<double>(step), MidiToHertz(arpeggio[step]), 0.6, bell, 0.003, sampleRate);
    }
    for (double note : {72.0, 76.0, 79.0, 84.0, 88.0}) {
        AddStrike(out, 0.42, MidiToHertz(note), 0.35, chordBell, 0.006, sampleRate);
    }
    return out;
}

// A short high blip with a slight drop in pitch.
std::vector<float> RandomBuy(int sampleRate) {
    std::vector<float> out(SampleCount(0.07, sampleRate));
    Oscillator blip;
    Decay decay(0.014, sampleRate);
    Decay glide(0.01, sampleRate);
    for (std::size_t index = 0; index < out.size(); ++index) {
        const double t = static_cast<double>(index) / sampleRate;
        const double hertz = 1500.0 + 300.0 * glide.Next();
        out[index] = static_cast<float>(Rise(t, 0.001) * decay.Next()) * blip.Next(SineTable(), hertz, sampleRate);
    }
    return out;
}

// A fast major-ninth arpeggio of glassy bells with a faint glitter of high noise.
std::vector<float> GiftOpen(int sampleRate) {
    static constexpr std::array<Partial, 3> glass{{{1.0, 1.0, 0.3}, {2.76, 0.25, 0.1}, {5.4, 0.08, 0.05}}};
    static constexpr std::array<double, 7> notes{72.0, 76.0, 79.0, 83.0, 86.0, 88.0, 91.0};
    std::vector<float> out(SampleCount(1.1, sampleRate));
    for (std::size_t step = 0; step < notes.size(); ++step) {
        AddStrike(out, 0.055 * static_cast<double>(step), MidiToHertz(notes[step]),
                  0.5 - 0.03 * static_cast<double>(step), glass, 0.002, sampleRate);
    }
    Noise noise(0x61F7u);
    Noise twinkle(0x61F8u);
    StateVariableFilter sparkle;
    sparkle.Tune(7500.0, 3.0, sampleRate);
    Decay glitterDecay(0.35, sampleRate);
    float level = 0.0f;
    for (std::size_t index = 0; index < out.size(); ++index) {
        const double t = static_cast<double>(index) / sampleRate;
        if (index % static_cast<std::size_t>(std::max(1, sampleRate / 200)) == 0) {
            level = twinkle.NextUnit();
        }
        const double envelope = Rise(t, 0.05) * glitterDecay.Next();
        out[index] += static_cast<float>(0.12 * envelope) * level * sparkle.Process(noise.Next()).band;
    }
    return out;
}

// A soft, rounded tick: a brief tone over a muffled click.
std::vector<float> ButtonClick(int sampleRate) {
    std::vector<float> out(SampleCount(0.045, sampleRate));
    Noise noise(0xC11Cu);
    OnePole muffle(2000.0, sampleRate);
    Oscillator tone;
    Oscillator body;
    Decay toneDecay(0.006, sampleRate);
    Decay bodyDecay(0.01, sampleRate);
    Decay clickDecay(0.0015, sampleRate);
    for (std::size_t index = 0; index < out.size(); ++index) {
        const double t = static_cast<double>(index) / sampleRate;
        const double attack = Rise(t, 0.0006);
        double value = 0.6 * attack * toneDecay.Next() * tone.Next(SineTable(), 1200.0, sampleRate);
        value += 0.5 * attack * bodyDecay.Next() * body.Next(SineTable(), 380.0, sampleRate);
        value += 0.3 * clickDecay.Next() * muffle.Lowpass(noise.Next());
        out[index] = static_cast<float>(value);
    }
    return out;
}

// Air past a turning block, closing on a soft wooden knock as the new face settles.
std::vector<float> FaceTurn(int sampleRate) {
    std::vector<float> out(SampleCount(0.34, sampleRate));
    Noise noise(0xFAC3u);
    StateVariableFilter filter;
    Oscillator knock;
    Oscillator knockHigh;
    const double sweep = 0.24;
    const double knockAt = 0.21;
    Decay knockDecay(0.03, sampleRate);
    Decay knockHighDecay(0.012, sampleRate);
    float level = 0.0f;
    for (std::size_t index = 0; index < out.size(); ++index) {
        const double t = static_cast<double>(index) / sampleRate;
        if (index % 16 == 0) {
            const double progress = std::min(1.0, t / sweep);
            const double swell = std::sin(Pi * progress);
            level = static_cast<float>(0.55 * swell * swell);
            filter.Tune(300.0 * std::pow(4.0, progress), 1.6, sampleRate);
        }
        double value = level * filter.Process(noise.Next()).band;
        if (t >= knockAt) {
            const double attack = Rise(t - knockAt, 0.001);
            value += 0.5 * attack * knockDecay.Next() * knock.Next(SineTable(), 190.0, sampleRate);
            value += 0.18 * attack * knockHighDecay.Next() * knockHigh.Next(SineTable(), 720.0, sampleRate);
        }
        out[index] = static_cast<float>(value);
    }
    return out;
}

// A short rising swell of airy noise that opens on a quiet two-note bell: a panel arriving.
std::vector<float> ScreenOpen(int sampleRate) {
    static constexpr std::array<Partial, 3> bell{{{1.0, 1.0, 0.22}, {2.0, 0.25, 0.1}, {3.01, 0.08, 0.05}}};
    std::vector<float> out(SampleCount(0.6, sampleRate));
    Noise noise(0x5C0Eu);
    StateVariableFilter filter;
    const double rise = 0.16;
    float level = 0.0f;
    for (std::size_t index = 0; index < out.size(); ++index) {
        const double t = static_cast<double>(index) / sampleRate;
        if (index % 16 == 0) {
            const double progress = std::min(1.0, t / rise);
            level = static_cast<float>(0.35 * progress * progress * std::exp(-std::max(0.0, t - rise) / 0.05));
            filter.Tune(700.0 * std::pow(5.0, progress), 1.2, sampleRate);
        }
        out[index] = level * filter.Process(noise.Next()).band;
    }
    AddStrike(out, rise - 0.01, MidiToHertz(79.0), 0.35, bell, 0.003, sampleRate);
    AddStrike(out, rise + 0.06, MidiToHertz(86.0), 0.3, bell, 0.003, sampleRate);
    return out;
}

// A rounder, brighter press than ButtonClick: a low pop jumping up a fifth, for the offers.
std::vector<float> AdButtonPress(int sampleRate) {
    std::vector<float> out(SampleCount(0.13, sampleRate));
    Noise noise(0xADB7u);
    OnePole muffle(1800.0, sampleRate);
    Oscillator pop;
    Oscillator ding;
    Decay popDecay(0.012, sampleRate);
    Decay dingDecay(0.035, sampleRate);
    Decay clickDecay(0.0015, sampleRate);
    const double dingAt = 0.028;
    for (std::size_t index = 0; index < out.size(); ++index) {
        const double t = static_cast<double>(index) / sampleRate;
        double value = 0.55 * Rise(t, 0.0008) * popDecay.Next() * pop.Next(SineTable(), 660.0, sampleRate);
        value += 0.25 * clickDecay.Next() * muffle.Lowpass(noise.Next());
        if (t >= dingAt)
            value += 0.5 * Rise(t - dingAt, 0.001) * dingDecay.Next() * ding.Next(SineTable(), 990.0, sampleRate);
        out[index] = static_cast<float>(value);
    }
    return out;
}

// Two heavy drum beats, the second the deeper, under a dark brass stab a tritone wide and a low gong: the boss is
// here.
std::vector<float> BossAppear(int sampleRate) {
    static constexpr std::array<Partial, 5> gong{
        {{1.0, 1.0, 0.9}, {1.47, 0.5, 0.6}, {2.09, 0.35, 0.45}, {2.56, 0.2, 0.3}, {3.91, 0.1, 0.18}}};
    static const Wavetable brass{1.0, 0.7, 0.5, 0.35, 0.22, 0.14};
    std::vector<float> out(SampleCount(1.5, sampleRate));
    Noise noise(0xB055u);
    OnePole skin(900.0, sampleRate);
    OnePole muted(1100.0, sampleRate);
    Oscillator drum;
    Oscillator low;
    Oscillator high;
    const double secondBeat = 0.24;
    const double stabAt = 0.24;
    double drumHertz = 0.0;
    const double lowHertz = MidiToHertz(38.0);   // D2
    const double highHertz = MidiToHertz(44.0);  // G#2, a tritone up
    for (std::size_t index = 0; index < out.size(); ++index) {
        const double t = static_cast<double>(index) / sampleRate;
        // Each beat starts high and drops fast, as a big drum's skin does; the second is louder and lower.
        const bool second = t >= secondBeat;
        const double beat = second ? t - secondBeat : t;
        const double gain = second ? 1.0 : 0.6;
        if (index % 16 == 0) drumHertz = (second ? 48.0 : 62.0) * (1.0 + 1.4 * std::exp(-beat / 0.03));
        double value =
            gain * Rise(beat, 0.002) * std::exp(-beat / 0.22) * drum.Next(SineTable(), drumHertz, sampleRate);
        value += 0.35 * gain * std::exp(-beat / 0.012) * skin.Lowpass(noise.Next());
        if (t >= stabAt) {
            const double local = t - stabAt;
            // Swells in a little late and dies slowly, so it sits under the gong's ring.
            const double swell = Rise(local, 0.05) * std::exp(-local / 0.55);
            const double tone = low.Next(brass, lowHertz, sampleRate) + 0.8 * high.Next(brass, highHertz, sampleRate);
            value += 0.28 * swell * muted.Lowpass(static_cast<float>(tone));
        }
        out[index] = static_cast<float>(value);
    }
    AddStrike(out, stabAt, 98.0, 0.3, gong, 0.004, sampleRate);
    return out;
}

void CheckSampleRate(int sampleRate) {
    if (sampleRate < SoundSynthMinSampleRate || sampleRate > SoundSynthMaxSampleRate) {
        throw std::invalid_argument("sound synthesis: sample rate " + std::to_string(sampleRate) + " Hz outside " +
                                    std::to_string(SoundSynthMinSampleRate) + ".." +
                                    std::to_string(SoundSynthMaxSampleRate));
    }
}

// Music ----------------------------------------------------------------------------------------

constexpr double Tempo = 100.0;
constexpr int BeatsPerBar = 4;
constexpr int Bars = 8;

struct Chord {
    double root;  // bass note
    std::array<double, 3> voicing;
};

// I V vi IV | I V IV V: the closing V leads back into the opening I when the track loops.
constexpr std::array<Chord, Bars> Progression{{
    {36.0, {60.0, 64.0, 67.0}},
    {43.0, {59.0, 62.0, 67.0}},
    {45.0, {60.0, 64.0, 69.0}},
    {41.0, {60.0, 65.0, 69.0}},
    {36.0, {60.0, 64.0, 67.0}},
    {43.0, {59.0, 62.0, 67.0}},
    {41.0, {60.0, 65.0, 69.0}},
    {43.0, {59.0, 62.0, 67.0}},
}};

struct Note {
    double beat;  // from the start of the track
    double beats;
    double pitch;
};

struct NoteShape {
    double attack;
    double decayTau;
    double sustain;
    double release;
};

// Sums a note into a buffer that wraps around: tails that run past the end sound at the start, which
// is exactly what the listener hears when the track loops, so the seam cannot click.
class LoopRenderer {
public:
    LoopRenderer(std::vector<float>& out, int sampleRate) : _out(out), _sampleRate(sampleRate) {}

    void AddNote(const Wavetable& table, double startSeconds, double lengthSeconds, double hertz, double gain,
                 const NoteShape& shape, double vibratoDepth, double phase) const {
        const auto held = [&](double t) {
            return gain * Rise(t, shape.attack) *
                   (shape.sustain + (1.0 - shape.sustain) * std::exp(-t / shape.decayTau));
        };
        const double releaseFrom = held(lengthSeconds);
        const auto envelope = [&](double t) {
            if (t <= lengthSeconds) {
                return held(t);
            }
            return releaseFrom * std::max(0.0, 1.0 - (t - lengthSeconds) / shape.release);
        };
        const auto pitch = [&](double t) { return 1.0 + vibratoDepth * Rise(t, 0.4) * std::sin(2.0 * Pi * 5.0 * t); };
        AddTone(_out, SampleCount(startSeconds, _sampleRate), SampleCount(lengthSeconds + shape.release, _sampleRate),
                Wrap::Around, table, hertz, phase, envelope, pitch, _sampleRate);
    }

    // Sums `samples` in from `startSeconds`, wrapping like the notes.
    void AddBuffer(const std::vector<float>& samples, double startSeconds) const {
        std::size_t position = SampleCount(startSeconds, _sampleRate) % _out.size();
        for (float value : samples) {
            _out[position] += value;
            if (++position == _out.size()) {
                position = 0;
            }
        }
    }

    void AddKick(double startSeconds, double gain) const {
        const std::size_t count = SampleCount(0.25, _sampleRate);
        std::size_t position = SampleCount(startSeconds, _sampleRate) % _out.size();
        Oscillator oscillator;
        Decay decay(0.07, _sampleRate);
        Decay glide(0.025, _sampleRate);
        for (std::size_t index = 0; index < count; ++index) {
            const double t = static_cast<double>(index) / _sampleRate;
            const double hertz = 52.0 + 60.0 * glide.Next();
            _out[position] += static_cast<float>(gain * Rise(t, 0.002) * decay.Next()) *
                              oscillator.Next(SineTable(), hertz, _sampleRate);
            if (++position == _out.size()) {
                position = 0;
            }
        }
    }

    void AddShaker(double startSeconds, double gain, Noise& noise) const {
        const std::size_t count = SampleCount(0.08, _sampleRate);
        std::size_t position = SampleCount(startSeconds, _sampleRate) % _out.size();
        OnePole dull(5000.0, _sampleRate);
        Decay decay(0.018, _sampleRate);
        for (std::size_t index = 0; index < count; ++index) {
            const double t = static_cast<double>(index) / _sampleRate;
            _out[position] += static_cast<float>(gain * Rise(t, 0.003) * decay.Next()) * dull.Highpass(noise.Next());
            if (++position == _out.size()) {
                position = 0;
            }
        }
    }

private:
    std::vector<float>& _out;
    int _sampleRate;
};

// One bar of a chord held on the pad, with its release tail. Each chord tone swells slowly at its
// own rate, which gives the held chord movement without the cost of a second, detuned voice.
std::vector<float> RenderPad(const Wavetable& table, const Chord& chord, double barSeconds, const NoteShape& shape,
                             int sampleRate) {
    std::vector<float> out(SampleCount(barSeconds + shape.release, sampleRate));
    int voice = 0;
    for (double pitch : chord.voicing) {
        ++voice;
        const double swellHertz = 0.3 + 0.13 * voice;
        const double swellPhase = 1.7 * voice;
        const auto held = [&](double t) {
            return 0.13 * Rise(t, shape.attack) *
                   (shape.sustain + (1.0 - shape.sustain) * std::exp(-t / shape.decayTau)) *
                   (0.8 + 0.2 * std::cos(2.0 * Pi * swellHertz * t + swellPhase));
        };
        const double releaseFrom = held(barSeconds);
        const auto envelope = [&](double t) {
            if (t <= barSeconds) {
                return held(t);
            }
            return releaseFrom * std::max(0.0, 1.0 - (t - barSeconds) / shape.release);
        };
        AddTone(out, 0, out.size(), Wrap::AtEnd, table, MidiToHertz(pitch), 0.37 * voice, envelope, SteadyPitch,
                sampleRate);
    }
    return out;
}

// The lead over the eight bars; beats counted from the start of the track.
constexpr std::array<Note, 38> Melody{{
    // C
    {0.0, 1.0, 76.0},
    {1.0, 1.0, 79.0},
    {2.0, 0.5, 76.0},
    {2.5, 0.5, 74.0},
    {3.0, 1.0, 72.0},
    // G
    {4.0, 1.0, 74.0},
    {5.0, 0.5, 71.0},
    {5.5, 0.5, 74.0},
    {6.0, 1.5, 79.0},
    // Am
    {8.0, 1.0, 72.0},
    {9.0, 1.0, 76.0},
    {10.0, 1.5, 81.0},
    {11.5, 0.5, 79.0},
    // F
    {12.0, 1.0, 77.0},
    {13.0, 0.5, 76.0},
    {13.5, 0.5, 74.0},
    {14.0, 2.0, 72.0},
    // C
    {16.0, 0.5, 76.0},
    {16.5, 0.5, 79.0},
    {17.0, 1.0, 84.0},
    {18.0, 0.5, 83.0},
    {18.5, 0.5, 79.0},
    {19.0, 1.0, 76.0},
    // G
    {20.0, 1.0, 74.0},
    {21.0, 1.0, 79.0},
    {22.0, 1.0, 83.0},
    {23.0, 0.5, 81.0},
    {23.5, 0.5, 79.0},
    // F
    {24.0, 1.0, 81.0},
    {25.0, 0.5, 79.0},
    {25.5, 0.5, 77.0},
    {26.0, 1.0, 76.0},
    {27.0, 1.0, 72.0},
    // G, easing back towards the top of the loop
    {28.0, 1.5, 74.0},
    {29.5, 0.5, 71.0},
    {30.0, 1.0, 67.0},
    {31.0, 0.5, 71.0},
    {31.5, 0.5, 74.0},
}};

// Quiet answers under the held notes of the first half.
constexpr std::array<Note, 5> Echoes{{
    {6.0, 0.5, 67.0},
    {7.0, 0.5, 71.0},
    {14.0, 0.5, 67.0},
    {15.0, 0.5, 69.0},
    {15.5, 0.5, 71.0},
}};

}  // namespace

namespace {

// Every effect in SoundNames order, with the function that makes its signal.
struct EffectMaker {
    SoundNames name;
    std::vector<float> (*make)(int sampleRate);
};
constexpr EffectMaker Effects[] = {
    {SoundNames::TargetHit, TargetHit},
    {SoundNames::KnifeThrow, KnifeThrow},
    {SoundNames::AppleHit, AppleHit},
    {SoundNames::GiftHit, GiftHit},
    {SoundNames::ObstacleHit, ObstacleHit},
    {SoundNames::TargetBreak, TargetBreak},
    {SoundNames::Lose, Lose},
    {SoundNames::Win, Win},
    {SoundNames::RandomBuy, RandomBuy},
    {SoundNames::GiftOpen, GiftOpen},
    {SoundNames::ButtonClick, ButtonClick},
    {SoundNames::FaceTurn, FaceTurn},
    {SoundNames::ScreenOpen, ScreenOpen},
    {SoundNames::AdButtonPress, AdButtonPress},
    {SoundNames::BossAppear, BossAppear},
};

std::vector<std::int16_t> SamplesOf(const platform::AudioClip& clip) {
    return {clip.Samples().begin(), clip.Samples().end()};
}

}  // namespace

std::vector<platform::AudioClip> SynthesizeEffects(int sampleRate) {
    CheckSampleRate(sampleRate);
    std::vector<platform::AudioClip> clips;
    clips.reserve(SoundNamesCount);
    for (const EffectMaker& effect : Effects)
        clips.push_back(FinishEffect(effect.name, sampleRate, effect.make(sampleRate)));
    return clips;
}

std::vector<platform::AudioClip> DeferredEffects(int sampleRate) {
    CheckSampleRate(sampleRate);
    std::vector<platform::AudioClip> clips;
    clips.reserve(SoundNamesCount);
    for (const EffectMaker& effect : Effects)
        clips.push_back(platform::AudioClip::Deferred(SoundNameText(effect.name), sampleRate, 1, [effect, sampleRate] {
            return SamplesOf(FinishEffect(effect.name, sampleRate, effect.make(sampleRate)));
        }));
    return clips;
}

platform::AudioClip DeferredMusic(int sampleRate) {
    CheckSampleRate(sampleRate);
    return platform::AudioClip::Deferred(MusicClipName, sampleRate, 1,
                                         [sampleRate] { return SamplesOf(SynthesizeMusic(sampleRate)); });
}

platform::AudioClip SynthesizeMusic(int sampleRate) {
    CheckSampleRate(sampleRate);
    const double beat = 60.0 / Tempo;
    const double bar = beat * BeatsPerBar;
    std::vector<float> out(SampleCount(bar * Bars, sampleRate));
    LoopRenderer renderer(out, sampleRate);

    static const Wavetable pad{1.0, 0.25, 0.1};
    static const Wavetable bass{1.0, 0.3, 0.1};
    static const Wavetable lead{1.0, 0.0, 0.1, 0.0, 0.03};
    const NoteShape padShape{0.35, 1.5, 0.75, 0.6};
    const NoteShape bassShape{0.006, 0.35, 0.35, 0.05};
    const NoteShape leadShape{0.025, 0.3, 0.7, 0.12};

    // Bass figure in beats within a bar: note offset in semitones from the root, start, length.
    struct BassStep {
        double interval;
        double start;
        double length;
    };
    static constexpr std::array<BassStep, 5> bassFigure{
        {{0.0, 0.0, 1.0}, {0.0, 1.5, 0.5}, {7.0, 2.0, 1.0}, {12.0, 3.0, 0.5}, {7.0, 3.5, 0.5}}};

    // A bar of pad per distinct chord, reused wherever the chord comes back.
    std::array<std::vector<float>, Bars> padBars;
    for (std::size_t barIndex = 0; barIndex < Progression.size(); ++barIndex) {
        std::size_t first = 0;
        while (Progression[first].voicing != Progression[barIndex].voicing) {
            ++first;
        }
        if (first == barIndex) {
            padBars[barIndex] = RenderPad(pad, Progression[barIndex], bar, padShape, sampleRate);
        }
        renderer.AddBuffer(padBars[first], bar * static_cast<double>(barIndex));
    }

    Noise shakerNoise(0x5EA7u);
    for (int barIndex = 0; barIndex < Bars; ++barIndex) {
        const Chord& chord = Progression[static_cast<std::size_t>(barIndex)];
        const double barStart = bar * barIndex;
        for (const BassStep& step : bassFigure) {
            renderer.AddNote(bass, barStart + step.start * beat, step.length * beat * 0.92,
                             MidiToHertz(chord.root + step.interval), 0.32, bassShape, 0.0, 0.0);
        }
        for (int beatIndex = 0; beatIndex < BeatsPerBar; ++beatIndex) {
            const double beatStart = barStart + beatIndex * beat;
            if (beatIndex % 2 == 0) {
                renderer.AddKick(beatStart, 0.3);
            }
            renderer.AddShaker(beatStart + 0.5 * beat, 0.05, shakerNoise);
            renderer.AddShaker(beatStart, 0.025, shakerNoise);
        }
    }
    for (const Note& note : Melody) {
        renderer.AddNote(lead, note.beat * beat, note.beats * beat * 0.9, MidiToHertz(note.pitch), 0.14, leadShape,
                         0.004, 0.0);
    }
    for (const Note& note : Echoes) {
        renderer.AddNote(lead, note.beat * beat, note.beats * beat * 0.9, MidiToHertz(note.pitch), 0.06, leadShape, 0.0,
                         0.0);
    }
    // No fades: the wrapped tails already make the end flow into the start.
    return Finish(MusicClipName, sampleRate, std::move(out), 0.0, 0.0);
}
