#pragma once

#include "platform/Component.h"

namespace platform {

// The camera the world is drawn from: its object's world pose, this vertical field of view.
class SceneCamera : public Cloneable<SceneCamera> {
public:
    float fieldOfViewDegrees = 50;
};

}  // namespace platform
