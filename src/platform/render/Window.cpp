#include "platform/render/Window.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <SDL.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#include "platform/render/GlFunctions.h"

namespace platform {

namespace {

#if defined(__EMSCRIPTEN__)
// The page's canvas, as SDL names it.
constexpr const char* CanvasTarget = "#canvas";

// Counts a loss into the int at `losses`; the default is prevented, so that the browser gives the context back.
EM_BOOL CountContextLoss(int, const void*, void* losses) {
    ++*static_cast<int*>(losses);
    return EM_TRUE;
}
#endif

// Reads SDL's last error at the moment of the call, so it has to run before any cleanup that could
// replace that text.
std::runtime_error SdlFailure(const std::string& what) { return std::runtime_error(what + ": " + SDL_GetError()); }

// Keys without a meaning here become None, which makes Translate drop the event.
Key KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back button
            return Key::Escape;
        case SDLK_F11: return Key::F11;
        default: return Key::None;
    }
}

// A variable that is set but empty counts as not set.
bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// The video drivers that can show a window here, best first, as SDL would try them; empty when
// there are none. Left to itself SDL falls back to drivers that draw nowhere, and the game would
// run on unseen.
std::string DriversWithAScreen() {
    // SDL takes the hint as a comma-separated list and tries the names in turn, so the order of
    // its own driver table is kept.
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        // Wayland cannot be reached without either of these; trying only prints a complaint.
        if (name == "wayland" && !IsSet("WAYLAND_DISPLAY") && !IsSet("XDG_RUNTIME_DIR")) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    return drivers;
}

// SDL's X11 driver opens an input method at start, and Xlib's own then reads the locale's whole table of compose
// sequences (about 20 ms on a slow core, before the first frame). The game takes no text, only a few keys, so the
// table is an empty one while video starts; the environment is given back as it was.
int InitVideoWithoutCompose() {
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
    constexpr const char* Variable = "XCOMPOSEFILE";
    const char* own = std::getenv(Variable);
    const std::optional<std::string> kept = own != nullptr ? std::optional<std::string>(own) : std::nullopt;
    ::setenv(Variable, "/dev/null", 1);
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (kept)
        ::setenv(Variable, kept->c_str(), 1);
    else
        ::unsetenv(Variable);
    return started;
#else
    return SDL_InitSubSystem(SDL_INIT_VIDEO);
#endif
}

void StartVideo() {
    // A driver asked for by name is used as it is, stand-ins included.
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr) {
        if (InitVideoWithoutCompose() != 0) throw SdlFailure("SDL video cannot start");
        return;
    }
    const std::string drivers = DriversWithAScreen();
    if (drivers.empty()) throw NoDisplayError("no video driver that can show a window");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    const int started = InitVideoWithoutCompose();
    const std::string error = SDL_GetError();
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started != 0) throw NoDisplayError("no display could be reached (" + error + ")");
}

}  // namespace

Window::Window(const WindowSettings& settings) {
    StartVideo();
    const bool es = settings.api == GraphicsApi::Es30;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    if (!es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

#if defined(__EMSCRIPTEN__)
    // The page's drawing buffer is sized by our density (SetDensity), not by SDL at the screen's full ratio.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
#else
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    flags |= settings.visibility == WindowVisibility::Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    const glm::ivec2 size = glm::max(settings.size, glm::ivec2(1));
    // The window itself is single-sampled: the renderer draws what needs smooth edges into a multisampled
    // framebuffer of its own and resolves it once, so the 2D pass over it costs one sample a pixel.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    _window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (_window != nullptr) _context = SDL_GL_CreateContext(_window);
    if (_window == nullptr) {
        const std::runtime_error failure = SdlFailure("cannot open the window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw failure;
    }
    std::string missing;
    if (_context == nullptr || SDL_GL_MakeCurrent(_window, _context) != 0 ||
        !gl::Load([](const char* name) { return SDL_GL_GetProcAddress(name); }, missing)) {
        const std::runtime_error failure = missing.empty() ? SdlFailure(es ? "cannot create an OpenGL ES 3.0 context"
                                                                           : "cannot create an OpenGL 3.3 core context")
                                                           : std::runtime_error("the OpenGL driver lacks " + missing);
        if (_context != nullptr) {
            SDL_GL_DeleteContext(_context);
        }
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw failure;
    }
#if defined(__EMSCRIPTEN__)
    emscripten_set_webglcontextlost_callback(CanvasTarget, &_contextLosses, EM_FALSE, CountContextLoss);
#endif
    GLint most = 0;
    gl::GetIntegerv(GL_MAX_SAMPLES, &most);
    _samples = settings.samples <= most ? std::max(settings.samples, 0) : 0;
    if (settings.samples > 0 && _samples == 0)
        _note = "no multisampling (" + std::to_string(settings.samples) +
                " samples asked for, the driver offers at most " + std::to_string(most) +
                "); edges are drawn without smoothing";
    if (settings.sync == VerticalSync::On) {
        // Adaptive sync where the driver has it, plain vsync otherwise.
        if (SDL_GL_SetSwapInterval(-1) != 0) {
            SDL_GL_SetSwapInterval(1);
        }
    } else {
        SDL_GL_SetSwapInterval(0);
    }
}

Window::~Window() {
#if defined(__EMSCRIPTEN__)
    emscripten_set_webglcontextlost_callback(CanvasTarget, nullptr, EM_FALSE, nullptr);
#endif
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Drains SDL's queue completely and returns the translated events in their order of arrival; those
// Translate rejects are left out.
std::vector<InputEvent> Window::PollEvents() {
    std::vector<InputEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        InputEvent translated;
        if (!Translate(event, translated)) {
            continue;
        }
        // Fullscreen is switched here, and the key event still goes to the caller. Translate drops
        // key repeats, so holding F11 switches once.
        if (translated.kind == InputEventKind::KeyDown && translated.keyCode == Key::F11) {
            ToggleFullscreen();
        }
        events.push_back(translated);
    }
    return events;
}

bool Window::Translate(const SDL_Event& event, InputEvent& result) {
    result = InputEvent{};
    switch (event.type) {
        case SDL_QUIT: result.kind = InputEventKind::Close; return true;
        case SDL_APP_WILLENTERBACKGROUND: result.kind = InputEventKind::FocusLost; return true;
        case SDL_APP_DIDENTERFOREGROUND: result.kind = InputEventKind::FocusGained; return true;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
#if defined(__EMSCRIPTEN__)
                // A page pauses while it is hidden, which the page itself reports. Its focus can go
                // with the page still in view, and on phones need not come back with it.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_FOCUS_GAINED: return false;
#else
                case SDL_WINDOWEVENT_FOCUS_LOST: result.kind = InputEventKind::FocusLost; return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED: result.kind = InputEventKind::FocusGained; return true;
#endif
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // SDL has just sized a page's buffer to the CSS size, one pixel a point.
                    ApplyDensity();
                    _presentedSinceResize = false;
                    result.kind = InputEventKind::Resized;
                    result.size = DrawableSize();
                    return true;
                default: return false;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; SDL's mouse copies of them would press twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            result.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEventKind::PointerDown : InputEventKind::PointerUp;
            result.position = WindowToReference({float(event.button.x), float(event.button.y)});
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            result.kind = InputEventKind::PointerMove;
            result.position = WindowToReference({float(event.motion.x), float(event.motion.y)});
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            result.kind = event.type == SDL_FINGERDOWN ? InputEventKind::PointerDown
                          : event.type == SDL_FINGERUP ? InputEventKind::PointerUp
                                                       : InputEventKind::PointerMove;
            result.source = PointerSource::Touch;
            result.pointerId = std::int64_t(event.tfinger.fingerId);
            // Finger positions are fractions of the window.
            const glm::vec2 window(WindowSize());
            result.position = WindowToReference({event.tfinger.x * window.x, event.tfinger.y * window.y});
            return true;
        }
        case SDL_KEYDOWN:
            if (event.key.repeat != 0) {
                return false;
            }
            result.kind = InputEventKind::KeyDown;
            result.keyCode = KeyOf(event.key.keysym.sym);
            return result.keyCode != Key::None;
        default: return false;
    }
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(_window);
    _presentedSinceResize = true;
}

void Window::ToggleFullscreen() {
    SDL_SetWindowFullscreen(_window, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The desktop mode contains the bit of ordinary fullscreen, so a non-zero result covers both
// kinds.
bool Window::IsFullscreen() const { return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::SetSize(glm::ivec2 size) {
    size = glm::max(size, glm::ivec2(1));
    SDL_SetWindowSize(_window, size.x, size.y);
}

// The floor of 1 in each direction keeps the division in WindowToReference defined when SDL
// reports a zero size.
glm::ivec2 Window::WindowSize() const {
    glm::ivec2 size(0);
    SDL_GetWindowSize(_window, &size.x, &size.y);
    return glm::max(size, glm::ivec2(1));
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 size(0);
#if defined(__EMSCRIPTEN__)
    emscripten_get_canvas_element_size(CanvasTarget, &size.x, &size.y);
#else
    SDL_GL_GetDrawableSize(_window, &size.x, &size.y);
#endif
    return glm::max(size, glm::ivec2(1));
}

float Window::ScreenRatio() const {
#if defined(__EMSCRIPTEN__)
    return float(emscripten_get_device_pixel_ratio());
#else
    return float(DrawableSize().x) / float(WindowSize().x);
#endif
}

void Window::SetDensity(float density) {
    if (!(density > 0.0f)) return;
    _density = density;
    ApplyDensity();
}

void Window::ApplyDensity() {
#if defined(__EMSCRIPTEN__)
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size(CanvasTarget, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
    // Rounded down, so the buffer never has more than `density` pixels a point.
    const int width = std::max(1, int(cssWidth * _density + 1e-3));
    const int height = std::max(1, int(cssHeight * _density + 1e-3));
    int current[2] = {0, 0};
    emscripten_get_canvas_element_size(CanvasTarget, &current[0], &current[1]);
    if (current[0] == width && current[1] == height) return;
    emscripten_set_canvas_element_size(CanvasTarget, width, height);
    _presentedSinceResize = false;
#endif
}

bool Window::IsContextLost() const {
#if defined(__EMSCRIPTEN__)
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    return context != 0 && emscripten_is_webgl_context_lost(context);
#else
    return false;
#endif
}

// For a window 800 units wide with 1600 drawable pixels the factor is 2, so x = 100 becomes pixel
// 200 before the layout maps it. Both sizes are read on each call, so a resize takes effect at
// once.
glm::vec2 Window::WindowToReference(glm::vec2 windowPoint) const {
    // On HiDPI screens window units and drawable pixels differ.
    const glm::vec2 pixelsPerUnit = glm::vec2(DrawableSize()) / glm::vec2(WindowSize());
    return Layout().ToReference(windowPoint * pixelsPerUnit);
}

}  // namespace platform
