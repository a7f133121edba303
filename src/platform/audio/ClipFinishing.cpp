/*
 * Turns a floating-point signal into a finished mono 16-bit clip by fading both ends, removing the
 * constant offset, scaling to the wanted peak and rounding. The peak is measured after the offset
 * is gone, because removing it shifts the samples. An empty signal gives an empty clip.
 */
#include "platform/audio/ClipFinishing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio/SignalMath.h"

namespace platform::dsp {

AudioClip FinishClip(std::string name, int sampleRate, std::vector<float> signal, double fadeIn, double fadeOut,
                     double peakLevel) {
    const std::size_t size = signal.size();
    // Each fade covers at most half the signal, so the two cannot overlap: 100 samples allow 50
    // each.
    const std::size_t fadeInCount = std::min(size / 2, SampleCount(fadeIn, sampleRate));
    const std::size_t fadeOutCount = std::min(size / 2, SampleCount(fadeOut, sampleRate));
    for (std::size_t index = 0; index < fadeInCount; ++index) {
        signal[index] *= static_cast<float>(
            0.5 - 0.5 * std::cos(Pi * static_cast<double>(index) / static_cast<double>(fadeInCount)));
    }
    for (std::size_t index = 0; index < fadeOutCount; ++index) {
        signal[size - 1 - index] *= static_cast<float>(
            0.5 - 0.5 * std::cos(Pi * static_cast<double>(index) / static_cast<double>(fadeOutCount)));
    }
    double sum = 0.0;
    for (float value : signal) {
        sum += value;
    }
    if (fadeInCount + fadeOutCount > 0 && size > 1) {
        // The offset is taken out as a slow Hann-shaped bump, which keeps the faded ends at zero.
        const double windowSum = 0.5 * static_cast<double>(size - 1);
        // Scaled so that the bump adds up to the same sum as the signal. With 5 samples the
        // weights are 0, 0.5, 1, 0.5, 0 and add up to 2, so a sum of 1 gives a scale of 0.5.
        const double scale = sum / windowSum;
        // cos(2 pi index / (size - 1)) by rotation, which costs a multiply where std::cos costs a call.
        const double step = 2.0 * Pi / static_cast<double>(size - 1);
        const double stepCos = std::cos(step);
        const double stepSin = std::sin(step);
        double cosine = 1.0;
        double sine = 0.0;
        for (std::size_t index = 0; index < size; ++index) {
            signal[index] -= static_cast<float>(scale * (0.5 - 0.5 * cosine));
            const double nextCosine = cosine * stepCos - sine * stepSin;
            sine = sine * stepCos + cosine * stepSin;
            cosine = nextCosine;
        }
    } else if (size > 0) {
        const float mean = static_cast<float>(sum / static_cast<double>(size));
        for (float& value : signal) {
            value -= mean;
        }
    }
    float peak = 0.0f;
    for (float value : signal) {
        peak = std::max(peak, std::abs(value));
    }
    // Silence has no peak to divide by and stays silent.
    const double gain = peak > 0.0f ? peakLevel / peak : 0.0;
    std::vector<std::int16_t> samples(size);
    for (std::size_t index = 0; index < size; ++index) {
        const double scaled = signal[index] * gain * 32767.0;
        // The cast cuts toward zero, so half a step is added away from zero to round to nearest. A
        // peak of 0.5 with peakLevel 0.8 has a gain of 1.6 and gives about 26213.6, stored as
        // 26214.
        samples[index] = static_cast<std::int16_t>(scaled >= 0.0 ? scaled + 0.5 : scaled - 0.5);
    }
    return AudioClip(std::move(name), sampleRate, 1, std::move(samples));
}

}  // namespace platform::dsp
