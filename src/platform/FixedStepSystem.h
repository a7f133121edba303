#pragma once

namespace platform {

// A system stepped at the fixed physics rate, before the frame ticks (physics).
class FixedStepSystem {
public:
    virtual ~FixedStepSystem() = default;
    virtual void FixedStep(float fixedDeltaTime) = 0;
};

}  // namespace platform
