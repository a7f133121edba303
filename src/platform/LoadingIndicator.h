#pragma once

#include "platform/Component.h"

namespace platform {

// The base of a component that shows a pending scene load's progress itself. While an enabled one is active in the
// active scene, the scene drawer leaves the picture to it and draws no loading screen of its own over the scene.
class LoadingIndicator : public Component {
public:
    using Component::Component;
};

}  // namespace platform
