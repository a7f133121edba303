#pragma once

#include <cstdint>

#include "platform/GameContext.h"

namespace platform {

// A short cross-fade of the whole picture: the last frame of the old picture lies over the new
// one and fades out. This holds only its timing; the window keeps the old frame (see
// Renderer::CaptureCrossFade) and draws it with Opacity. Game code asks for one with Request
// when the picture changes at a stroke (a new game mode); a scene activation brings one anyway.
class CrossFade {
public:
    static constexpr double SceneSeconds = 0.3;
    static constexpr double ChangeSeconds = 0.25;

    // Asks the window, if there is one, to cross-fade into the next frame it draws.
    static void Request() { ++GameContext::Current().Get<Asked>().requests; }
    // Requests so far; a window compares it with the count it saw last.
    static std::uint64_t Requests() { return GameContext::Current().Get<Asked>().requests; }

    void Begin(double now, double seconds);
    // The old picture's opacity at `now`: 1 at the start, easing down to 0 at the end.
    float Opacity(double now) const;
    bool IsActive(double now) const { return Opacity(now) > 0.0f; }

private:
    double _start = 0;
    double _seconds = 0;
    bool _begun = false;
    // The running game's requests.
    struct Asked {
        std::uint64_t requests = 0;
    };
};

}  // namespace platform
