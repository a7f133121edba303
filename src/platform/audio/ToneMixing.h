#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/audio/Noise.h"
#include "platform/audio/OnePole.h"
#include "platform/audio/SignalMath.h"
#include "platform/audio/Wavetable.h"

namespace platform::dsp {

// Sums tones into a mono float buffer at `sampleRate`.
enum class Wrap { AtEnd, Around };

// Adds a tone of `table` into `out` from sample `start` for `count` samples. Envelope and pitch
// are functions of the time since the tone began; they change slowly, so they are evaluated once
// per block of samples and the gain is interpolated in between, which keeps the inner loop to a
// table read and an add. With Wrap::Around the tone runs past the end into the start of `out`.
template <typename Envelope, typename Pitch>
inline void AddTone(std::vector<float>& out, std::size_t start, std::size_t count, Wrap wrap, const Wavetable& table,
                    double hertz, double startPhase, Envelope envelope, Pitch pitch, int sampleRate) {
    constexpr std::size_t Block = 32;
    if (out.empty()) {
        return;
    }
    if (wrap == Wrap::AtEnd) {
        if (start >= out.size()) {
            return;
        }
        count = std::min(count, out.size() - start);
    }
    constexpr double CyclesToFixed = 4294967296.0;
    std::size_t position = start % out.size();
    std::uint32_t phase = static_cast<std::uint32_t>((startPhase - std::floor(startPhase)) * CyclesToFixed);
    double gainStart = envelope(0.0);
    for (std::size_t done = 0; done < count;) {
        const std::size_t length = std::min(Block, count - done);
        const double t = static_cast<double>(done) / sampleRate;
        const double gainEnd = envelope(static_cast<double>(done + length) / sampleRate);
        const auto increment = static_cast<std::uint32_t>(hertz * pitch(t) / sampleRate * CyclesToFixed);
        float gain = static_cast<float>(gainStart);
        const float step = static_cast<float>((gainEnd - gainStart) / static_cast<double>(length));
        // Split where the tone wraps, so the inner loop runs over contiguous samples.
        for (std::size_t remaining = length; remaining > 0;) {
            const std::size_t run = std::min(remaining, out.size() - position);
            float* target = out.data() + position;
            for (std::size_t index = 0; index < run; ++index) {
                target[index] += gain * table.AtFixed(phase);
                phase += increment;
                gain += step;
            }
            remaining -= run;
            position += run;
            if (position == out.size()) {
                position = 0;
            }
        }
        gainStart = gainEnd;
        done += length;
    }
}

inline double SteadyPitch(double) { return 1.0; }

struct Partial {
    double ratio;
    double gain;
    double tau;
};

// Struck tone: each partial decays on its own; partials at or above 0.45 of the sample rate are
// left out so that low sample rates do not alias.
inline void AddStrike(std::vector<float>& out, double startSeconds, double hertz, double gain,
                      std::span<const Partial> partials, double attack, int sampleRate) {
    const std::size_t start = SampleCount(startSeconds, sampleRate);
    for (const Partial& partial : partials) {
        const double frequency = hertz * partial.ratio;
        if (frequency >= 0.45 * sampleRate) {
            continue;
        }
        // Stops at -80 dB, where the partial can no longer be heard.
        const std::size_t audible = SampleCount(partial.tau * std::log(1e4), sampleRate);
        const double level = gain * partial.gain;
        AddTone(
            out, start, audible, Wrap::AtEnd, SineTable(), frequency, 0.0,
            [&](double t) { return level * Rise(t, attack) * std::exp(-t / partial.tau); }, SteadyPitch, sampleRate);
    }
}

// Karplus-Strong string: a noise burst circulating through an averaging delay line.
inline void AddPluck(std::vector<float>& out, double startSeconds, double hertz, double gain, double sustain,
                     int sampleRate, Noise& noise) {
    // The averaging adds half a sample of delay, which the period accounts for.
    const int period = std::max(2, static_cast<int>(std::lround(sampleRate / hertz - 0.5)));
    std::vector<float> line(static_cast<std::size_t>(period));
    OnePole soften(hertz * 6.0, sampleRate);
    float mean = 0.0f;
    for (float& value : line) {
        value = soften.Lowpass(noise.Next());
        mean += value;
    }
    mean /= static_cast<float>(period);
    for (float& value : line) {
        value -= mean;
    }
    const float feedback = static_cast<float>(0.5 * sustain);
    std::size_t position = 0;
    for (std::size_t index = SampleCount(startSeconds, sampleRate); index < out.size(); ++index) {
        const std::size_t next = position + 1 == line.size() ? 0 : position + 1;
        const float current = line[position];
        line[position] = feedback * (current + line[next]);
        out[index] += static_cast<float>(gain) * current;
        position = next;
    }
}

}  // namespace platform::dsp
