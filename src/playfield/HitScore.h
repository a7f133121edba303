#pragma once

#include <string>

#include "platform/Component.h"

namespace platform {
class Image;
}

// One hit mark; its own picture is the unlit look.
class HitScore : public platform::Cloneable<HitScore> {
public:
    std::string _scoreOn;  // the lit picture

    void Awake() override;
    void TurnOn();

private:
    platform::Ref<platform::Image> _image;
};
