#include "app/CommandLine.h"

#include <csignal>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

#include <initializer_list>

// SDL's D-Bus connection lives until exit by design. The GL driver keeps a little memory for
// the life of the process; pinning its libraries keeps that memory reachable, so the leak
// checker of the sanitizer build reports only what is ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {
void KeepDriversLoaded() {
    for (const char* library : {"libGLX_mesa.so.0", "libEGL_mesa.so.0", "libglapi.so.0", "swrast_dri.so",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        ::dlopen(library, RTLD_NOW | RTLD_NODELETE);
}
}  // namespace
#endif

int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__)
    KeepDriversLoaded();
#endif
#if defined(SIGXFSZ)
    // A write past the file size limit then fails like one to a full disk, and the game says
    // which file it could not write instead of being killed with a core dump.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    const int status = app::RunCommandLine(argc, argv);
#if defined(__EMSCRIPTEN__)
    // In a browser a game that runs returns at once and goes on in the page's frames; one that
    // could not start tells the page so.
    if (status != 0)
        EM_ASM(
            {
                if (Module["onGameEnded"]) Module["onGameEnded"]($0);
            },
            status);
#endif
    return status;
}
