#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Rect.h"
#include "platform/SlotMap.h"
#include "platform/render/Camera.h"
#include "platform/render/FontLocator.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

namespace platform {

class ParticleSystem;

// Names a mesh uploaded to the renderer. A released handle reads as not valid even after its
// slot is reused, thanks to the generation; an empty handle (generation 0) is never valid.
struct MeshHandle : SlotHandle {
    bool IsEmpty() const { return generation == 0; }
    friend bool operator==(const MeshHandle&, const MeshHandle&) = default;
};

// One mesh drawn in the 3D pass. A colour with alpha below 1 is drawn blended, after every
// opaque item, farthest first.
struct DrawItem {
    MeshHandle mesh;
    Material surface = Material::Wood;
    glm::vec4 color{1.0f};
    glm::mat4 model{1.0f};
};

// One directional light plus ambient light.
struct Light {
    // The direction the light travels, in world space.
    glm::vec3 direction{0.35f, -0.75f, 0.55f};
    glm::vec3 color{1.0f, 0.97f, 0.92f};
    glm::vec3 ambient{0.38f, 0.40f, 0.46f};
};

enum class BackgroundStyle {
    Gradient,  // plain vertical gradient
    Rays,      // gradient with soft rays turning slowly about the upper middle
    Tiles,     // gradient with a faint diagonal checker
    Horizon,   // sky gradient over a floor with perspective lines
};

struct Background {
    BackgroundStyle style = BackgroundStyle::Gradient;
    glm::vec3 top{0.20f, 0.24f, 0.34f};
    glm::vec3 bottom{0.08f, 0.09f, 0.13f};
    // Colour of the rays, tiles or floor lines.
    glm::vec3 accent{0.32f, 0.36f, 0.48f};
    // Drives the slow motion of the pattern; real seconds since the scene started, say.
    float animationSeconds = 0.0f;
};

struct RectCommand {
    Rect area;
    glm::vec4 color{1.0f};
    float cornerRadius = 0.0f;
    // Width in reference units over which the edge fades out; 0 is a crisp edge. Used for shadows.
    float softness = 0.0f;
};

struct SpriteCommand {
    Rect area;
    Sprite image = Sprite::Circle;
    glm::vec4 color{1.0f};
    // Clockwise on screen, about the area's centre.
    float rotationDegrees = 0.0f;
};

enum class TextAlign { Left, Center, Right };

// Text anchored at a point: horizontally as `align` says, vertically centred on the anchor. Lines
// break at '\n'. `size` is the font's pixel size in reference units.
struct TextCommand {
    std::string text;
    glm::vec2 anchor{0.0f};
    float size = 32.0f;
    glm::vec4 color{1.0f};
    TextAlign align = TextAlign::Center;
    FontWeight weight = FontWeight::Regular;
};

using Command2D = std::variant<RectCommand, SpriteCommand, TextCommand>;

// The camera of the screen layers: fixed, looking along +z at the origin from 6 units, so that the plane z = 0
// shows 3.22 units high over the canvas's 960 (see ScreenPlanePoint).
inline Camera ScreenCamera() {
    Camera camera;
    camera.position = {0.0f, 0.0f, -6.0f};
    camera.fieldOfViewDegrees = 30.0f;
    return camera;
}

// Where a point of the reference canvas (540 x 960, y down) lies on the plane z = 0 seen by the
// screen camera.
glm::vec3 ScreenPlanePoint(glm::vec2 canvasPoint);
// World units per reference unit on that plane.
float ScreenPlaneScale();

// 3D items drawn in the middle of the 2D pass, after the first `afterCommands` 2D commands and
// before the rest, on a cleared depth buffer, seen by `DrawList::screenView` and lit by
// `DrawList::screenLighting`. Screens show their models this way: lit, above their own dimmed
// backdrop, under their buttons, and framed by a camera of their own whatever the play camera does.
struct ScreenLayer {
    std::size_t afterCommands = 0;
    std::vector<DrawItem> items;
};

// A billboard of the particle pass, as the particle looks this frame.
struct ParticleQuad {
    glm::vec3 position{0.0f};
    glm::vec4 color{1.0f};
    float size = 0.1f;
};

// Everything one frame shows, filled by the scene each frame and consumed by Renderer::Render.
// It holds no GL state, so it can be built and inspected without a window.
class DrawList {
public:
    Camera view;
    Light lighting;
    Background backdrop;
    // The camera and light of the screen layers.
    Camera screenView = ScreenCamera();
    Light screenLighting;

    void Clear();

    void Add(const DrawItem& item) { _items.push_back(item); }
    // Copies the particles as they look now.
    void AddParticles(const ParticleSystem& particles);

    // 2D commands are drawn in the order added, later ones on top.
    void AddRect(const RectCommand& command) { _commands.emplace_back(command); }
    void AddSprite(const SpriteCommand& command) { _commands.emplace_back(command); }
    void AddText(const TextCommand& command) { _commands.emplace_back(command); }
    // A 3D item drawn over the 2D commands added so far and under those added after it. Items
    // added with no 2D command between them share one layer (and one depth buffer).
    void AddOnScreen(const DrawItem& item);

    const std::vector<DrawItem>& Items() const { return _items; }
    const std::vector<ParticleQuad>& Particles() const { return _particles; }
    const std::vector<Command2D>& Commands() const { return _commands; }
    // In the order of the 2D pass.
    const std::vector<ScreenLayer>& ScreenLayers() const { return _screenLayers; }

private:
    std::vector<DrawItem> _items;
    std::vector<ParticleQuad> _particles;
    std::vector<Command2D> _commands;
    std::vector<ScreenLayer> _screenLayers;
};

}  // namespace platform
