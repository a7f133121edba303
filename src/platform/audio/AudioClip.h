#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A sound held in memory as 16-bit signed PCM, interleaved when it has two channels.
// The samples are immutable and shared between copies, so copying a clip is cheap and an
// audio device can keep the samples alive for as long as it may still play them.
class AudioClip {
public:
    // Throws std::invalid_argument for a sample rate that is not positive, a channel count other
    // than 1 or 2, or a sample count that is not a whole number of frames.
    AudioClip(std::string name, int sampleRate, int channelCount, std::vector<std::int16_t> samples)
        : _name(std::move(name)), _sampleRate(sampleRate), _channelCount(channelCount) {
        if (sampleRate <= 0) {
            throw std::invalid_argument("audio clip '" + _name + "': sample rate must be positive, got " +
                                        std::to_string(sampleRate));
        }
        if (channelCount != 1 && channelCount != 2) {
            throw std::invalid_argument("audio clip '" + _name + "': channel count must be 1 or 2, got " +
                                        std::to_string(channelCount));
        }
        if (samples.size() % static_cast<std::size_t>(channelCount) != 0) {
            throw std::invalid_argument("audio clip '" + _name + "': " + std::to_string(samples.size()) +
                                        " samples do not make whole frames of " + std::to_string(channelCount) +
                                        " channels");
        }
        _samples = std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
    }

    // A clip whose samples `make` makes the first time anything asks for them (an audio device about to play it,
    // its length), once for all copies: a run that plays no sound never pays for making them. `make`'s result is
    // checked then, with the errors above.
    static AudioClip Deferred(std::string name, int sampleRate, int channelCount,
                              std::function<std::vector<std::int16_t>()> make) {
        AudioClip clip(std::move(name), sampleRate, channelCount, {});
        clip._samples.reset();
        clip._deferred = std::make_shared<DeferredSamples>();
        clip._deferred->make = std::move(make);
        return clip;
    }

    const std::string& Name() const { return _name; }
    int SampleRate() const { return _sampleRate; }
    int ChannelCount() const { return _channelCount; }
    std::size_t FrameCount() const { return Made()->size() / static_cast<std::size_t>(_channelCount); }
    std::span<const std::int16_t> Samples() const { return *Made(); }

    // Length in seconds.
    double Duration() const { return static_cast<double>(FrameCount()) / _sampleRate; }

    // The shared sample buffer; its address identifies the sound across copies of the clip.
    const std::shared_ptr<const std::vector<std::int16_t>>& SharedSamples() const { return Made(); }

private:
    struct DeferredSamples {
        std::once_flag once;
        std::function<std::vector<std::int16_t>()> make;
        std::shared_ptr<const std::vector<std::int16_t>> samples;
    };

    const std::shared_ptr<const std::vector<std::int16_t>>& Made() const {
        if (!_deferred) return _samples;
        std::call_once(_deferred->once, [this] {
            AudioClip made(_name, _sampleRate, _channelCount, _deferred->make());
            _deferred->samples = made._samples;
            _deferred->make = nullptr;
        });
        return _deferred->samples;
    }

    std::string _name;
    int _sampleRate;
    int _channelCount;
    std::shared_ptr<const std::vector<std::int16_t>> _samples;
    // Shared by every copy of a deferred clip; null for a clip made with its samples.
    std::shared_ptr<DeferredSamples> _deferred;
};

}  // namespace platform
