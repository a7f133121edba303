#pragma once

#include <functional>

#include "platform/GameObject.h"
#include "platform/ads/AdTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace platform {

// What a shown advertisement looks like: a canvas above every other ("AdOverlay") whose panel
// covers the screen and takes every press, a countdown text ("AdCountdown") and a close button
// ("AdClose"). It lives in the scene that survives loads, so a scene switch under it leaves it
// in place.
class AdOverlay {
public:
    // Far above any canvas the game uses; the window draws its loading screen below it too.
    static constexpr int SortOrder = 30000;

    // Builds the widgets. The close button runs `onClose` when clicked while it is allowed:
    // at once for a rewarded advertisement, after AllowClose for an interstitial.
    void Open(AdKind kind, std::function<void()> onClose);
    // Shows whole seconds left, rounded up; nothing once none are left.
    void SetSecondsLeft(double seconds);
    void AllowClose();
    // Removes the widgets; safe to call when closed or once the engine has gone.
    void Close();
    bool IsOpen() const { return bool(_root); }

private:
    Ref<GameObject> _root;
    Ref<Text> _countdown;
    Ref<Button> _close;
};

}  // namespace platform
