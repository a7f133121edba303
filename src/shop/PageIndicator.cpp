#include "shop/PageIndicator.h"

#include "platform/GameObject.h"

void PageIndicator::Awake() { _image = platform::Ref<platform::Image>(Owner().GetComponent<platform::Image>()); }

// The swiper above a dot marks it when it is enabled, before the dot itself has woken.
void PageIndicator::EnablePoint() {
    if (!_image) Awake();
    if (platform::Image* image = _image.Get()) image->color = _enabled;
}

void PageIndicator::DisablePoint() {
    if (!_image) Awake();
    if (platform::Image* image = _image.Get()) image->color = _disabled;
}
