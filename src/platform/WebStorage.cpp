#include "platform/WebStorage.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

// The page's side (WebStorage.pre.js) knows whether the browser keeps anything; without it, nothing is sent.
EM_JS(void, knife_flush_storage, (), {
    if (Module['knifeStorage'] && Module['knifeStorage'].flush) Module['knifeStorage'].flush();
});
#endif

namespace platform::web_storage {

void Flush() {
#if defined(__EMSCRIPTEN__)
    knife_flush_storage();
#endif
}

}  // namespace platform::web_storage
