#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Image.h"

// One dot under a page strip, lit while its page is in view.
class PageIndicator : public platform::Cloneable<PageIndicator> {
public:
    // Set in the scene.
    platform::Color _enabled{1, 1, 1, 1};
    platform::Color _disabled{1, 1, 1, 0.3f};

    void Awake() override;
    void EnablePoint();
    void DisablePoint();

private:
    platform::Ref<platform::Image> _image;
};
