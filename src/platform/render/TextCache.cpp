/*
 * Turns lines of text into GL textures and keeps them for reuse. The constructor starts SDL_ttf
 * and finds the font files, and a failure there sets _error, which makes Line return null from
 * then on. Line looks a text up in _lines and, on a miss, gets an open font from Font, renders the
 * text, reduces it to coverage and uploads it. Each use stamps the entry with _frame, and
 * EndFrame, meant to be called once a frame, advances that counter and frees entries left
 * unstamped for too long.
 */
#include "platform/render/TextCache.h"

#include <algorithm>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

namespace platform {

namespace {
// Frames a line may go unused before its texture is freed: a few seconds at 60 Hz.
constexpr std::uint64_t UnusedFramesKept = 300;
// Sizes are clamped before they become map keys, so requests for 2 and 3 pixels share the entry
// for 4.
constexpr int MinPixelSize = 4;
constexpr int MaxPixelSize = 400;
}  // namespace

TextCache::TextCache() {
    if (TTF_Init() != 0) {
        _error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
        return;
    }
    // Recorded so that the destructor calls TTF_Quit only after a successful TTF_Init.
    _ttfStarted = true;
    const auto regular = FontLocator::Find(FontWeight::Regular);
    const auto bold = FontLocator::Find(FontWeight::Bold);
    if (!regular || !bold) {
        _error = "DejaVu Sans (DejaVuSans.ttf) was not found; install fonts-dejavu-core or set KNIFE_FONT_DIR";
        return;
    }
    _regularPath = regular->string();
    _boldPath = bold->string();
    // Opens one font early so that an unreadable regular file is reported here. The bold file is
    // not tried until it is first asked for. The opened font stays in _fonts.
    if (Font(32, FontWeight::Regular) == nullptr) {
        _error = "cannot open " + _regularPath + ": " + TTF_GetError();
    }
}

// The GL context must still be current here, as textures are deleted. Fonts are closed before
// TTF_Quit shuts down the library they belong to.
TextCache::~TextCache() {
    ReleaseTextures();
    for (auto& [key, font] : _fonts) {
        if (font != nullptr) {
            TTF_CloseFont(font);
        }
    }
    if (_ttfStarted) {
        TTF_Quit();
    }
}

_TTF_Font* TextCache::Font(int pixelSize, FontWeight weight) {
    if (_regularPath.empty()) {
        return nullptr;
    }
    pixelSize = std::clamp(pixelSize, MinPixelSize, MaxPixelSize);
    const auto key = std::pair{pixelSize, weight};
    const auto found = _fonts.find(key);
    if (found != _fonts.end()) {
        return found->second;
    }
    TTF_Font* font = TTF_OpenFont((weight == FontWeight::Bold ? _boldPath : _regularPath).c_str(), pixelSize);
    // A failed open is stored as null too, so the file is not tried again on each call. Fonts stay
    // open until the destructor, which is why callers must not close them.
    _fonts.emplace(key, font);
    return font;
}

// The returned pointer refers to the map's own entry, which stays in place while other lines are
// added. A line that fails to render is not stored, so the next call tries it again.
const TextTexture* TextCache::Line(const std::string& text, int pixelSize, FontWeight weight) {
    if (text.empty() || !HasFonts()) {
        return nullptr;
    }
    pixelSize = std::clamp(pixelSize, MinPixelSize, MaxPixelSize);
    const auto key = std::tuple{text, pixelSize, weight};
    if (auto found = _lines.find(key); found != _lines.end()) {
        found->second.lastUsedFrame = _frame;
        return &found->second;
    }
    TTF_Font* font = Font(pixelSize, weight);
    if (font == nullptr) {
        return nullptr;
    }
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) {
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (rgba == nullptr) {
        return nullptr;
    }
    // White text premultiplied by its coverage: every channel is the coverage.
    std::vector<std::uint8_t> pixels(std::size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // SDL may pad its rows, so each row is found through pitch, while the copy is packed
        // tightly. In RGBA32 the alpha is the fourth byte on any byte order.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + std::ptrdiff_t(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const std::uint8_t coverage = row[x * 4 + 3];
            std::fill_n(&pixels[(std::size_t(y) * rgba->w + x) * 4], 4, coverage);
        }
    }
    SDL_UnlockSurface(rgba);
    TextTexture line;
    line.pixelSize = {rgba->w, rgba->h};
    line.lastUsedFrame = _frame;
    SDL_FreeSurface(rgba);

    gl::GenTextures(1, &line.texture);
    gl::BindTexture(GL_TEXTURE_2D, line.texture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, line.pixelSize.x, line.pixelSize.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   pixels.data());
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so without this
    // the texture would be incomplete. The new texture is still bound when Line returns.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return &_lines.emplace(key, line).first->second;
}

glm::ivec2 TextCache::Measure(const std::string& text, int pixelSize, FontWeight weight) {
    TTF_Font* font = text.empty() ? nullptr : Font(pixelSize, weight);
    int width = 0;
    int height = 0;
    // Empty text, a missing font and a failed measurement all give a zero size.
    if (font == nullptr || TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) {
        return {0, 0};
    }
    return {width, height};
}

int TextCache::LineSkip(int pixelSize, FontWeight weight) {
    TTF_Font* font = Font(pixelSize, weight);
    // Without a font the requested size stands in, so stacked lines still advance.
    return font == nullptr ? pixelSize : TTF_FontLineSkip(font);
}

void TextCache::ReleaseTextures() {
    for (auto& [key, line] : _lines) gl::DeleteTextures(1, &line.texture);
    _lines.clear();
}

void TextCache::EndFrame() {
    for (auto it = _lines.begin(); it != _lines.end();) {
        // A line last used in frame 10 survives frame 310 and is freed at the end of frame 311,
        // when its age is 301. The stamp is never ahead of _frame, so the unsigned subtraction
        // cannot wrap.
        if (_frame - it->second.lastUsedFrame > UnusedFramesKept) {
            gl::DeleteTextures(1, &it->second.texture);
            it = _lines.erase(it);
        } else {
            ++it;
        }
    }
    ++_frame;
}

}  // namespace platform
