#include "platform/render/SceneDrawer.h"

#include <algorithm>
#include <string_view>

#include "platform/Engine.h"
#include "platform/LoadingIndicator.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleBurst.h"
#include "platform/SceneCamera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/WidgetPainter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputRouter.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

glm::vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The sort order of the canvas at the root of the widget's tree.
int CanvasOrder(const GameObject& object) {
    const GameObject* root = &object;
    while (root->Parent()) root = root->Parent();
    const Canvas* canvas = root->GetComponent<Canvas>();
    return canvas ? canvas->sortOrder : 0;
}

// The backdrop picture of each mode, by the sprite name the background image carries.
Background BackdropFor(std::string_view sprite) {
    Background result;
    if (sprite == "background_mark") {
        result.style = BackgroundStyle::Rays;
        result.top = {0.24f, 0.27f, 0.46f};
        result.bottom = {0.08f, 0.08f, 0.17f};
        result.accent = {0.32f, 0.35f, 0.60f};
    } else if (sprite == "background_cube") {
        result.style = BackgroundStyle::Tiles;
        result.top = {0.12f, 0.32f, 0.36f};
        result.bottom = {0.04f, 0.11f, 0.14f};
        result.accent = {0.18f, 0.42f, 0.46f};
    } else if (sprite == "background_flat") {
        result.style = BackgroundStyle::Horizon;
        result.top = {0.40f, 0.24f, 0.44f};
        result.bottom = {0.10f, 0.07f, 0.15f};
        result.accent = {0.60f, 0.38f, 0.62f};
    }
    return result;
}

enum class ImageShape { PlainRectangle, RoundedRectangle, Picture };

struct ImageLook {
    ImageShape shape = ImageShape::RoundedRectangle;
    Sprite sprite = Sprite::RoundedSquare;
    glm::vec4 color{1.0f};
};

// What an image's sprite name draws. The names of the game's own pictures map onto our
// procedural sprites; any sprite name we know draws that sprite; anything else a plain rounded
// rectangle in the image's colour.
ImageLook LookOf(std::string_view name, glm::vec4 colour) {
    if (name.empty()) return {ImageShape::PlainRectangle, Sprite::RoundedSquare, colour};
    if (name == "point") return {ImageShape::Picture, Sprite::Circle, colour};
    if (name == "boss") return {ImageShape::Picture, Sprite::Star, colour};
    // The knives left to throw: bright while still to come, a dark ghost once stuck.
    if (name == "knife_left" || name == "knife_spent") {
        if (auto icon = ParseSprite("knife-icon")) {
            if (name == "knife_left") return {ImageShape::Picture, *icon, colour};
            return {ImageShape::Picture, *icon, {glm::vec3(colour) * 0.22f, colour.w * 0.55f}};
        }
        name = name == "knife_left" ? "knife_on" : "knife_off";
    }
    if (name == "knife_on") name = "knife";
    // A knife not yet thrown shows as a dim outline of the lit one.
    if (name == "knife_off") {
        if (auto knife = ParseSprite("knife"))
            return {ImageShape::Picture, *knife, {glm::vec3(colour) * 0.3f, colour.w * 0.85f}};
    }
    if (auto sprite = ParseSprite(name)) return {ImageShape::Picture, *sprite, colour};
    return {ImageShape::RoundedRectangle, Sprite::RoundedSquare, colour};
}

// A label sinks with the pressed button it sits on.
float PressOffset(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent())
        if (const Button* button = o->GetComponent<Button>(); button && button->Enabled())
            return button->pressed ? WidgetPainter::PressDepth : 0.0f;
    return 0.0f;
}

void AddButton(const Button& button, float opacity, DrawList& list) {
    const ButtonLook look = !button.IsInteractable() ? ButtonLook::NotInteractable
                            : button.pressed         ? ButtonLook::Pressed
                                                     : ButtonLook::Normal;
    std::optional<Sprite> icon;
    if (button.sprite != "button") icon = ParseSprite(button.sprite);
    WidgetPainter::Button(list, button.Bounds(), ToVec4(button.color), look, "", opacity, icon);
}

void AddImage(const Image& image, float opacity, DrawList& list) {
    const platform::Rect area = image.Bounds();
    const ImageLook look = LookOf(image.sprite, ToVec4(image.color));
    switch (look.shape) {
        case ImageShape::PlainRectangle: WidgetPainter::Panel(list, area, look.color, opacity, 0.0f); break;
        case ImageShape::RoundedRectangle:
            WidgetPainter::Panel(list, area, look.color, opacity, std::min(area.size.x, area.size.y) * 0.2f);
            break;
        case ImageShape::Picture: WidgetPainter::Image(list, area, look.sprite, look.color, opacity); break;
    }
}

void AddText(const Text& text, float opacity, DrawList& list) {
    if (text.text.empty()) return;
    const platform::Rect rect = text.Bounds();
    glm::vec2 anchor = rect.Center();
    platform::TextAlign align = platform::TextAlign::Center;
    if (text.align == TextAlignment::Left) {
        anchor.x = rect.Min().x;
        align = platform::TextAlign::Left;
    } else if (text.align == TextAlignment::Right) {
        anchor.x = rect.Max().x;
        align = platform::TextAlign::Right;
    }
    anchor.y += PressOffset(text.Owner());
    // Text grows with the objects above it, as a highlighted button does.
    const float size = text.fontSize * std::abs(text.Owner().LossyScale().y);
    WidgetPainter::Label(list, text.text, anchor, size, ToVec4(text.color), opacity, align,
                         text.bold ? FontWeight::Bold : FontWeight::Regular);
}

// Screen models are shown off: a brighter key light from the upper left front and more ambient
// light than the play field has, so a cup reads as gold against a dark screen.
Light ScreenLight() {
    Light light;
    light.direction = {0.45f, -0.55f, 0.7f};
    light.color = {1.0f, 0.97f, 0.9f};
    light.ambient = {0.46f, 0.46f, 0.52f};
    return light;
}

// The widget a screen model is drawn after: the nearest one above it.
const Widget* ScreenAnchor(const GameObject& object) {
    for (const GameObject* o = object.Parent(); o; o = o->Parent())
        if (const Widget* widget = o->GetComponent<Widget>()) return widget;
    return nullptr;
}

// A scene that shows a load's progress itself (the loading scene's bar).
bool ShowsOwnLoadingBar(Engine& engine) {
    bool found = false;
    engine.ActiveScene().ForEachObject([&](GameObject& object) {
        if (found || !object.ActiveInHierarchy() || object.IsDestroyed()) return;
        const auto* bar = object.GetComponent<LoadingIndicator>();
        found = bar && bar->Enabled();
    });
    return found;
}

}  // namespace

SceneDrawer::~SceneDrawer() {
    for (auto& [key, mesh] : _meshes) _renderer.Release(mesh.handle);
}

MeshHandle SceneDrawer::MeshFor(const std::shared_ptr<const MeshData>& mesh) {
    auto found = _meshes.find(mesh.get());
    // An expired entry under the same address is an older mesh whose memory was reused.
    if (found != _meshes.end() && found->second.data.expired()) {
        _renderer.Release(found->second.handle);
        _meshes.erase(found);
        found = _meshes.end();
    }
    if (found == _meshes.end()) {
        // A malformed mesh gets an empty handle, kept so that it is not tried again every frame.
        found = _meshes.emplace(mesh.get(), UploadedMesh{mesh, _renderer.Upload(*mesh), _frame}).first;
    } else if (!found->second.handle.IsEmpty() && !_renderer.IsValid(found->second.handle)) {
        // The renderer forgot it with a lost graphics context: uploaded again into the new one.
        found->second.handle = _renderer.Upload(*mesh);
    }
    found->second.lastDrawnFrame = _frame;
    return found->second.handle;
}

void SceneDrawer::ReleaseUnused() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (it->second.data.expired() || _frame - it->second.lastDrawnFrame > UnusedFramesBeforeRelease) {
            _renderer.Release(it->second.handle);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneDrawer::AddWorld(Engine& engine, DrawList& list) {
    bool haveCamera = false;
    for (Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
        scene->ForEachObject([&](GameObject& object) {
            if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
            if (!haveCamera) {
                if (const SceneCamera* camera = object.GetComponent<SceneCamera>(); camera && camera->Enabled()) {
                    list.view.position = object.Position();
                    list.view.rotation = object.Rotation();
                    list.view.fieldOfViewDegrees = camera->fieldOfViewDegrees;
                    haveCamera = true;
                }
            }
            if (const MeshRenderer* renderer = object.GetComponent<MeshRenderer>();
                renderer && renderer->Enabled() && renderer->mesh) {
                const DrawItem item{MeshFor(renderer->mesh), renderer->material, renderer->color,
                                    object.LocalToWorld()};
                if (renderer->layer == MeshLayer::World)
                    list.Add(item);
                else if (const Widget* anchor = ScreenAnchor(object))
                    _screenItems[anchor].push_back(item);
            }
            if (const ParticleBurst* burst = object.GetComponent<ParticleBurst>(); burst && burst->Enabled()) {
                // The same object always sprays the same way, so its particles move smoothly
                // from frame to frame although they are made anew each time from the age.
                const ObjectId id = object.Id();
                ParticleSystem particles(id.index * 2654435761u ^ id.generation,
                                         std::size_t(std::max(burst->count, 0)));
                ParticleEmission spray;
                spray.position = object.Position();
                spray.color = ToVec4(burst->color);
                spray.count = burst->count;
                spray.speed = burst->speed;
                spray.lifetime = burst->lifetime;
                spray.size = burst->size;
                particles.Emit(spray);
                particles.Update(burst->Age());
                list.AddParticles(particles);
            }
        });
    }
}

void SceneDrawer::AddWidgets(const InputRouter& input, std::optional<float> loadingProgress, DrawList& list) {
    // Drawn once, under the first overlay canvas, or after everything when there is none.
    bool loadingScreenDue = loadingProgress.has_value();
    const float progress = loadingProgress.value_or(0.0f);
    for (const Widget* widget : input.WidgetsInDrawOrder()) {
        const GameObject& object = widget->Owner();
        const int order = CanvasOrder(object);
        if (loadingScreenDue && order >= OverlaySortOrder) {
            AddLoadingScreen(progress, list);
            loadingScreenDue = false;
        }
        if (order < 0) {
            // Behind the world only the backdrop can be drawn; its image picks the picture.
            if (const auto* image = dynamic_cast<const Image*>(widget)) {
                const Background chosen = BackdropFor(image->sprite);
                const glm::vec3 tint(image->color.r, image->color.g, image->color.b);
                list.backdrop.style = chosen.style;
                list.backdrop.top = chosen.top * tint;
                list.backdrop.bottom = chosen.bottom * tint;
                list.backdrop.accent = chosen.accent * tint;
            }
            continue;
        }
        const float opacity = Panel::EffectiveAlpha(object);
        if (opacity <= 0.001f) continue;
        if (const auto* button = dynamic_cast<const Button*>(widget)) {
            AddButton(*button, opacity, list);
        } else if (const auto* image = dynamic_cast<const Image*>(widget)) {
            AddImage(*image, opacity, list);
        } else if (const auto* text = dynamic_cast<const Text*>(widget)) {
            AddText(*text, opacity, list);
        } else if (const auto* slider = dynamic_cast<const Slider*>(widget)) {
            WidgetPainter::Slider(list, slider->Bounds(), slider->Normalized(), ToVec4(slider->fill),
                                  ButtonLook::Normal, opacity);
        } else if (const auto* panel = dynamic_cast<const Panel*>(widget); panel && panel->background.a > 0) {
            // The panel's own opacity is in EffectiveAlpha already.
            WidgetPainter::Panel(list, panel->Bounds(), ToVec4(panel->background), opacity);
        }
        AddScreenModels(*widget, opacity, list);
    }
    if (loadingScreenDue) AddLoadingScreen(progress, list);
}

void SceneDrawer::AddScreenModels(const Widget& anchor, float opacity, DrawList& list) {
    const auto found = _screenItems.find(&anchor);
    if (found == _screenItems.end()) return;
    for (DrawItem item : found->second) {
        // A model fades with its screen.
        item.color.w *= opacity;
        list.AddOnScreen(item);
    }
}

void SceneDrawer::AddLoadingScreen(float progress, DrawList& list) {
    const float width = ReferenceLayout::ReferenceWidth, height = ReferenceLayout::ReferenceHeight;
    list.AddRect({{{0, 0}, {width, height}}, {0.07f, 0.08f, 0.12f, 1.0f}, 0.0f, 0.0f});
    WidgetPainter::Label(list, "KNIFE GAME", {width / 2, height * 0.38f}, 52, glm::vec4(1.0f), 1.0f,
                         platform::TextAlign::Center, FontWeight::Bold);
    WidgetPainter::Label(list, "Loading", {width / 2, height * 0.58f}, 26, {0.75f, 0.78f, 0.85f, 1.0f}, 1.0f);
    const platform::Rect track{{90, height * 0.62f}, {width - 180, 18}};
    list.AddRect({track, {0.0f, 0.0f, 0.0f, 0.45f}, 9.0f, 0.0f});
    const float filled = std::clamp(progress, 0.0f, 1.0f) * track.size.x;
    if (filled > 0)
        list.AddRect(
            {{track.position, {std::max(filled, 18.0f), track.size.y}}, {1.0f, 0.78f, 0.2f, 1.0f}, 9.0f, 0.0f});
}

void SceneDrawer::Fill(Engine& engine, const InputRouter& input, DrawList& list) {
    ++_frame;
    list.Clear();
    list.view = Camera{};
    list.backdrop = Background{};
    list.screenView = ScreenCamera();
    list.screenLighting = ScreenLight();
    _screenItems.clear();
    list.backdrop.animationSeconds = float(engine.GetTime().unscaledTime);
    input.ArrangeLayouts();
    AddWorld(engine, list);
    const float animation = list.backdrop.animationSeconds;
    std::optional<float> loading;
    if (const auto pending = engine.PendingSceneLoad(); pending && !pending->IsDone() && !ShowsOwnLoadingBar(engine))
        loading = pending->Progress();
    AddWidgets(input, loading, list);
    list.backdrop.animationSeconds = animation;
    ReleaseUnused();
}

}  // namespace platform
