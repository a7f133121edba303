#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/InputEvent.h"
#include "platform/render/ReferenceLayout.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

enum class GraphicsApi {
    DesktopCore33,  // OpenGL 3.3 core profile
    Es30,           // OpenGL ES 3.0, as on phones and in browsers
};

enum class VerticalSync { On, Off };

enum class WindowVisibility { Shown, Hidden };

struct WindowSettings {
    std::string title = "Knife Game";
    // Window size in screen units; on HiDPI screens the drawable has more pixels.
    glm::ivec2 size{540, 960};
    GraphicsApi api = GraphicsApi::DesktopCore33;
    VerticalSync sync = VerticalSync::On;
    WindowVisibility visibility = WindowVisibility::Shown;
    // Multisampling for smooth edges: samples per pixel asked for, 0 for none. The window itself is
    // single-sampled; the renderer draws into a multisampled framebuffer of its own with Window::Samples()
    // (Renderer::SetSamples). More than the driver offers gives none (see Window::Note).
    int samples = 4;
};

// There is no screen to show a window on: SDL found no video driver but its stand-ins that draw
// nowhere (offscreen, dummy), which are used only when asked for by SDL_VIDEODRIVER.
class NoDisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An SDL2 window with its OpenGL context, current on the thread that made it. Resizable; the
// content keeps the reference layout scaled to fit. F11 toggles desktop fullscreen.
class Window {
public:
    // Throws NoDisplayError when there is no screen, std::runtime_error with SDL's message when
    // the window or context cannot be made or the GL functions cannot be loaded.
    explicit Window(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Every event waiting, mapped into reference coordinates. F11 also toggles fullscreen here.
    std::vector<InputEvent> PollEvents();

    void SwapBuffers();
    // False from a resize until the next SwapBuffers. Some drivers (Mesa under X) keep the old
    // back-buffer size until a swap, so the first frame after a resize may be cut off: take
    // screenshots only once this is true.
    bool IsFrameSizeSettled() const { return _presentedSinceResize; }
    void ToggleFullscreen();
    bool IsFullscreen() const;
    void SetSize(glm::ivec2 size);

    glm::ivec2 WindowSize() const;
    glm::ivec2 DrawableSize() const;

    // Drawable pixels per window unit the screen itself has (a browser's devicePixelRatio).
    float ScreenRatio() const;
    // In a browser, the page's canvas gets a drawing buffer of `density` pixels per CSS pixel (rounded down), now
    // and after every resize; DrawableSize follows it. On the desktop the drawable is the screen's (HiDPI) and
    // this does nothing.
    void SetDensity(float density);
    float Density() const { return _density; }
    // True while the GL context is lost (a browser took the page's graphics memory); it may come back empty.
    bool IsContextLost() const;
    // Losses of the GL context since the window opened, counted as they happen: a loss and its restoration
    // while no frame ran (a hidden page gets none) count too.
    int ContextLosses() const { return _contextLosses; }
    ReferenceLayout Layout() const { return ReferenceLayout::Fit(DrawableSize()); }
    // Samples per pixel the renderer can smooth edges with (Renderer::SetSamples); 0 without multisampling.
    int Samples() const { return _samples; }
    // Why the window has less than it asked for (no multisampling); empty when it has all.
    const std::string& Note() const { return _note; }

    // Maps one SDL event; returns false for events the game does not use. Public so that events
    // can be fed in by tests or by another event loop.
    bool Translate(const SDL_Event& event, InputEvent& result);

private:
    glm::vec2 WindowToReference(glm::vec2 windowPoint) const;
    // Sizes a page's drawing buffer by the density; nothing on the desktop.
    void ApplyDensity();

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _presentedSinceResize = true;
    int _samples = 0;
    float _density = 1.0f;
    int _contextLosses = 0;
    std::string _note;
};

}  // namespace platform
