#include "host/WebHook.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <string>

#include "host/GameHost.h"
#include "platform/GameObject.h"
#include "platform/ui/Widget.h"

namespace {
app::GameHost* attached = nullptr;
std::string lastState;
char widgetName[256];
}  // namespace

// The text stays valid until the next call; the page copies it at once.
extern "C" EMSCRIPTEN_KEEPALIVE const char* knife_web_state() {
    nlohmann::ordered_json state;
    if (attached) {
        state = attached->DumpState();
        state["mainScene"] = attached->IsMainSceneUp();
    } else {
        state["mainScene"] = false;
    }
    lastState = state.dump();
    return lastState.c_str();
}

// The page writes the name here, cut to fit, before it asks for the widget.
extern "C" EMSCRIPTEN_KEEPALIVE char* knife_web_widget_name() { return widgetName; }

// Where a widget a player can press lies, in reference units (540 x 960, y down), or null while none of that name
// is active.
extern "C" EMSCRIPTEN_KEEPALIVE const char* knife_web_widget() {
    nlohmann::ordered_json place;
    widgetName[sizeof widgetName - 1] = '\0';
    if (platform::GameObject* object = attached ? attached->FindWidget(widgetName) : nullptr) {
        const platform::Rect bounds = object->GetComponent<platform::Widget>()->Bounds();
        place = {{"x", bounds.position.x}, {"y", bounds.position.y}, {"w", bounds.size.x}, {"h", bounds.size.y}};
    }
    lastState = place.dump();
    return lastState.c_str();
}

EM_JS(void, knife_install_web_hook, (), {
    Module['knifeState'] = function() { return JSON.parse(UTF8ToString(Module['_knife_web_state']())); };
    Module['knifeWidget'] = function(name) {
        stringToUTF8(String(name), Module['_knife_web_widget_name'](), 256);
        return JSON.parse(UTF8ToString(Module['_knife_web_widget']()));
    };
});
#endif

namespace app::web_hook {

void Attach([[maybe_unused]] GameHost* host) {
#if defined(__EMSCRIPTEN__)
    attached = host;
    knife_install_web_hook();
#endif
}

}  // namespace app::web_hook
