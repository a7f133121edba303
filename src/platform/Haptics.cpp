#include "platform/Haptics.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

// Desktop browsers and iOS have no navigator.vibrate; a page without the user's first tap may be refused. Either
// way the game plays on without the buzz.
EM_JS(void, knife_vibrate, (int milliseconds), {
    try {
        if (typeof navigator != 'undefined' && typeof navigator.vibrate == 'function') navigator.vibrate(milliseconds);
    } catch (e) {}
});
#endif

namespace platform {

#if defined(__EMSCRIPTEN__)
namespace {
class BrowserHaptics : public Haptics {
public:
    void Vibrate(int milliseconds) override { knife_vibrate(milliseconds); }
};
}  // namespace

Haptics* Haptics::Device() {
    static BrowserHaptics browser;
    return &browser;
}
#else
Haptics* Haptics::Device() { return nullptr; }
#endif

}  // namespace platform
