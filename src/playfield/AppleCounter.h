#pragma once

#include "platform/Component.h"
#include "platform/ui/Text.h"

// The apples cut in this session, beside an apple icon.
class AppleCounter : public platform::Cloneable<AppleCounter> {
public:
    // Set in the scene.
    platform::Ref<platform::Text> _countText;

    void SetCount(int count);
};
