#pragma once

#include "platform/physics/BodyId.h"

#include <glm/glm.hpp>

#include <vector>

namespace platform {

struct ContactPoint {
    glm::vec3 pointOnFirst{0.0f};
    glm::vec3 pointOnSecond{0.0f};
    // Unit normal on the second body's surface, pointing towards the first body.
    glm::vec3 normal{0.0f};
    // Negative when the bodies overlap.
    float separation = 0.0f;
    // Which solid shape of each body touches, as an index into the body's shape list.
    int shapeOnFirst = 0;
    int shapeOnSecond = 0;
};

// Two solid bodies began to touch in the last step. At least one of them is dynamic.
struct ContactEvent {
    BodyId first;
    BodyId second;
    std::vector<ContactPoint> points;
};

// A body's solid shapes entered one trigger shape of another body in the last step.
struct TriggerEvent {
    BodyId body;
    BodyId triggerBody;
    int triggerShape = 0;
};

}  // namespace platform
