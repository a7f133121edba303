/*
 * Paints win rates as a chart in memory, with the modes' panels one under another, and writes it
 * as a PNG. Canvas holds the pixels and mixes shapes into them; Writer renders words through
 * SDL_ttf and puts them in through the same Blend. DrawDifficultyCurve takes a panel's scale from
 * the summaries of its mode, then draws grid, axes and curves in that order, since later strokes
 * cover earlier ones.
 */
#include "tools/Plot.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/render/FontLocator.h"
#include "platform/render/Png.h"
#include "platform/render/RgbaImage.h"

namespace app {

namespace {

using Colour = glm::u8vec4;

const Colour Paper{255, 255, 255, 255};
const Colour Ink{40, 40, 40, 255};
const Colour Grid{225, 225, 225, 255};
// One a skill, told apart also in grey print by their lightness.
const Colour Palette[] = {{31, 119, 180, 255}, {255, 127, 14, 255},  {44, 160, 44, 255},
                          {214, 39, 40, 255},  {148, 103, 189, 255}, {140, 86, 75, 255}};

class Canvas {
public:
    Canvas(int width, int height) : image(width, height) { Fill(0, 0, width, height, Paper); }

    // Mixes the colour into the pixel by its coverage: Ink (40) over Paper (255) at 0.5 gives
    // 147.5, stored as 148. Pixels outside the image are skipped, so lines and words may run over
    // the edge.
    void Blend(int x, int y, Colour colour, float alpha) {
        if (!image.Contains(x, y) || alpha <= 0) return;
        alpha = std::min(alpha, 1.0f) * (colour.w / 255.0f);
        const Colour under = image.At(x, y);
        auto mix = [&](int a, int b) { return std::uint8_t(std::lround(float(a) + float(b - a) * alpha)); };
        image.Set(x, y, {mix(under.x, colour.x), mix(under.y, colour.y), mix(under.z, colour.z), 255});
    }
    void Fill(int x0, int y0, int x1, int y1, Colour colour) {
        for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) image.Set(x, y, colour);
    }
    // A line `width` pixels wide with soft edges.
    void Line(float x0, float y0, float x1, float y1, float width, Colour colour) {
        const float r = width / 2;
        // One pixel more than the radius on each side leaves room for the soft edge.
        const int left = int(std::floor(std::min(x0, x1) - r - 1)), right = int(std::ceil(std::max(x0, x1) + r + 1));
        const int top = int(std::floor(std::min(y0, y1) - r - 1)), bottom = int(std::ceil(std::max(y0, y1) + r + 1));
        const float dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                const float px = float(x) + 0.5f - x0, py = float(y) + 0.5f - y0;
                // The nearest point of the segment lies at u, from 0 at its start to 1 at its end.
                // The clamp gives round ends, and a line without length keeps u at 0, which makes
                // it a disc and avoids dividing by zero.
                const float u = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f) : 0.0f;
                const float distance = std::hypot(px - u * dx, py - u * dy);
                // Coverage falls from 1 to 0 across the edge: with a width of 3, r is 1.5, so a
                // pixel centre 1 away is full, 1.5 away is half and 2 away is empty.
                Blend(x, y, colour, r + 0.5f - distance);
            }
    }
    void Disc(float cx, float cy, float radius, Colour colour) { Line(cx, cy, cx, cy, radius * 2, colour); }

    platform::RgbaImage image;
};

class Writer {
public:
    Writer() {
        // Leaving here keeps _fontPath empty, so Font returns null and Text draws nothing.
        if (TTF_WasInit() == 0 && TTF_Init() != 0) return;
        _started = true;
        if (const auto path = platform::FontLocator::Find(platform::FontWeight::Regular)) _fontPath = path->string();
    }
    ~Writer() {
        for (auto& [size, font] : _fonts)
            if (font) TTF_CloseFont(font);
        if (_started) TTF_Quit();
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Draws `text` with its left (align 0), centre (0.5) or right (1) at x and its middle at y.
    void Text(Canvas& canvas, const std::string& text, float x, float y, int size, Colour colour, float align = 0) {
        TTF_Font* font = Font(size);
        if (!font || text.empty()) return;
        // Rendered in white because only the alpha is read below; Blend brings in the colour.
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!rendered) return;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (!rgba) return;
        const int left = int(std::lround(x - align * float(rgba->w)));
        const int top = int(std::lround(y - float(rgba->h) / 2.0f));
        SDL_LockSurface(rgba);
        for (int row = 0; row < rgba->h; ++row) {
            // Rows are pitch bytes apart, which may be more than the width times 4. RGBA32 keeps
            // alpha in the fourth byte on either byte order.
            const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels) + row * rgba->pitch;
            for (int column = 0; column < rgba->w; ++column)
                canvas.Blend(left + column, top + row, colour, pixels[column * 4 + 3] / 255.0f);
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }

private:
    // Opens a size at its first use and keeps it until the destructor. A failed open leaves null
    // in the map and is tried again at the next call.
    TTF_Font* Font(int size) {
        if (_fontPath.empty()) return nullptr;
        auto& font = _fonts[size];
        if (!font) font = TTF_OpenFont(_fontPath.c_str(), size);
        return font;
    }
    bool _started = false;
    std::string _fontPath;
    std::map<int, TTF_Font*> _fonts;
};

// 60 gives "60 ms" and 62.5 gives "62.500000 ms", as to_string writes six decimals.
std::string SkillName(double skill) {
    if (skill <= 0) return "perfect (0 ms)";
    const double rounded = std::round(skill);
    return (std::abs(rounded - skill) < 1e-9 ? std::to_string(int(rounded)) : std::to_string(skill)) + " ms";
}

// Takes the smallest step that leaves about a dozen labels: for 30 levels the quotients are 30, 15
// and 6, so the step is 5. From 1300 levels on even 100 is too fine.
int LabelStep(int levels) {
    for (int step : {1, 2, 5, 10, 20, 25, 50, 100})
        if (levels / step <= 12) return step;
    return 200;
}

}  // namespace

bool DrawDifficultyCurve(const std::vector<LevelSummary>& summaries, const std::vector<GameMode>& modes,
                         const std::vector<double>& skills, int width, int height, const std::filesystem::path& file,
                         std::string& error) {
    width = std::clamp(width, 200, 8000);
    height = std::clamp(height, 120, 8000);
    Canvas canvas(width, height);
    Writer writer;
    // At least one panel, as the height is divided by this number.
    const int panels = std::max<int>(1, int(modes.size()));
    const float panelHeight = float(height) / float(panels);
    const int text = std::clamp(int(panelHeight / 18), 10, 16);
    const float left = float(text) * 4.2f, right = float(text) * 11.0f;
    const float top = float(text) * 2.2f, bottom = float(text) * 3.0f;

    for (int p = 0; p < panels; ++p) {
        const GameMode mode = modes.empty() ? GameMode::Mark : modes[std::size_t(p)];
        int levels = 0;
        for (const LevelSummary& s : summaries)
            if (s.mode == mode) levels = std::max(levels, s.level + 1);
        // Starting from one past the highest level lets the loop only lower it. A mode without
        // summaries has 0 for both, so no ticks are drawn.
        int firstLevel = levels;
        for (const LevelSummary& s : summaries)
            if (s.mode == mode) firstLevel = std::min(firstLevel, s.level);
        const float x0 = left, x1 = float(width) - right;
        const float y0 = float(p) * panelHeight + top, y1 = float(p + 1) * panelHeight - bottom;
        // With a single level the difference is 0; a span of 1 avoids the division by zero and
        // puts that level at the left edge.
        const int span = std::max(1, levels - 1 - firstLevel);
        auto xAt = [&](int level) { return x0 + (x1 - x0) * float(level - firstLevel) / float(span); };
        auto yAt = [&](double rate) { return y1 - (y1 - y0) * float(rate); };

        writer.Text(canvas, std::string("Win rate by level: ") + ModeName(mode), x0, y0 - float(text) * 1.1f, text + 2,
                    Ink);
        for (int percent = 0; percent <= 100; percent += 25) {
            const float y = yAt(percent / 100.0);
            canvas.Line(x0, y, x1, y, 1, Grid);
            writer.Text(canvas, std::to_string(percent) + "%", x0 - 6, y, text, Ink, 1);
        }
        const int step = LabelStep(levels - firstLevel);
        for (int level = firstLevel; level < levels; ++level) {
            const float x = xAt(level);
            canvas.Line(x, y1, x, y1 + 4, 1, Ink);
            // Labels fall on multiples of the step in the numbers shown, which count from 1; the
            // first and last level get one regardless.
            if ((level + 1) % step == 0 || level == firstLevel || level == levels - 1)
                writer.Text(canvas, std::to_string(level + 1), x, y1 + float(text), text, Ink, 0.5f);
        }
        canvas.Line(x0, y0, x0, y1, 1.5f, Ink);
        canvas.Line(x0, y1, x1, y1, 1.5f, Ink);
        writer.Text(canvas, "level", (x0 + x1) / 2, y1 + float(text) * 2.2f, text, Ink, 0.5f);

        for (std::size_t k = 0; k < skills.size(); ++k) {
            const Colour colour = Palette[k % std::size(Palette)];
            std::vector<std::pair<float, float>> points;
            for (const LevelSummary& s : summaries)
                if (s.mode == mode && std::abs(s.skillMs - skills[k]) < 1e-9)
                    points.push_back({xAt(s.level), yAt(s.WinRate())});
            // Sorted by x, which rises with the level, so that the line joins neighbouring levels
            // whatever the order of the summaries.
            std::sort(points.begin(), points.end());
            for (std::size_t i = 1; i < points.size(); ++i)
                canvas.Line(points[i - 1].first, points[i - 1].second, points[i].first, points[i].second, 2.5f, colour);
            for (const auto& [x, y] : points) canvas.Disc(x, y, 3.5f, colour);
            // Legend, to the right of the panel.
            const float ly = y0 + float(k) * float(text) * 1.6f + float(text);
            canvas.Line(x1 + 14, ly, x1 + 38, ly, 3, colour);
            canvas.Disc(x1 + 26, ly, 3.5f, colour);
            writer.Text(canvas, SkillName(skills[k]), x1 + 44, ly, text, Ink);
        }
    }
    return platform::Png::Write(file, canvas.image, error);
}

}  // namespace app
