#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include <glm/glm.hpp>

#include "platform/render/FontLocator.h"
#include "platform/render/GlFunctions.h"

struct _TTF_Font;

namespace platform {

// One line of text as a texture: white, premultiplied alpha, tinted when drawn.
struct TextTexture {
    GLuint texture = 0;
    glm::ivec2 pixelSize{0};
    std::uint64_t lastUsedFrame = 0;
};

// Lines of text rendered through SDL_ttf with DejaVu Sans, kept as textures keyed by text, pixel
// size and weight. The colour is applied when drawing, so one texture serves every colour.
// Needs the GL context current on this thread, as the renderer does.
class TextCache {
public:
    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // False when no font could be found or opened; Error then says why, and text is not drawn.
    bool HasFonts() const { return _error.empty(); }
    const std::string& Error() const { return _error; }

    // The texture of one line at that pixel size; null for an empty line or without fonts.
    // Valid until the next EndFrame.
    const TextTexture* Line(const std::string& text, int pixelSize, FontWeight weight);
    // Size of one line in pixels without rendering it.
    glm::ivec2 Measure(const std::string& text, int pixelSize, FontWeight weight);
    // Distance between baselines of consecutive lines, in pixels.
    int LineSkip(int pixelSize, FontWeight weight);

    // Frees textures unused for a while, so changing texts (a countdown) do not pile up.
    void EndFrame();
    // Deletes every line's texture (the context that held them was lost, or is about to be); lines are drawn
    // again as they are asked for. The fonts stay open.
    void ReleaseTextures();
    std::size_t Size() const { return _lines.size(); }

private:
    _TTF_Font* Font(int pixelSize, FontWeight weight);

    std::string _error;
    bool _ttfStarted = false;
    std::string _regularPath;
    std::string _boldPath;
    std::map<std::pair<int, FontWeight>, _TTF_Font*> _fonts;
    std::map<std::tuple<std::string, int, FontWeight>, TextTexture> _lines;
    std::uint64_t _frame = 1;
};

}  // namespace platform
