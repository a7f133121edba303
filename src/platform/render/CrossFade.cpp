#include "platform/render/CrossFade.h"

#include <algorithm>

namespace platform {

void CrossFade::Begin(double now, double seconds) {
    _start = now;
    _seconds = std::max(seconds, 0.0);
    _begun = true;
}

float CrossFade::Opacity(double now) const {
    if (!_begun || _seconds <= 0) return 0.0f;
    const double t = std::clamp((now - _start) / _seconds, 0.0, 1.0);
    // Smooth at both ends, so neither the start nor the end of the fade shows as a step.
    return float(1.0 - t * t * (3.0 - 2.0 * t));
}

}  // namespace platform
