// The scene drawer on small scenes of our own, in a real window: what it uploads and releases,
// how widgets look, the loading bar, the particles of a burst and a graphics context lost and restored.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "assets/GameModels.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleBurst.h"
#include "platform/SceneCamera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/SceneDrawer.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputRouter.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "render/TestDisplay.h"
#include "render/WindowSuite.h"
#include "scenes/GameSprites.h"

using namespace platform;

namespace {

// Makes an object with one widget of type T under the given parent. In these scenes a position is
// the offset of the widget's centre from its parent's centre, with y growing downwards: {0, -300}
// with size {300, 100} on the 540 x 960 canvas covers x 120 to 420 and y 130 to 230. The pixel
// coordinates in the checks are worked out this way.
template <class T>
T& AddWidget(Scene& scene, GameObject* parent, const char* name, Vec2 position, Vec2 size) {
    GameObject& object = scene.CreateObject(name, parent);
    auto* widget = object.AddComponent<T>();
    widget->position = position;
    widget->size = size;
    return *widget;
}

// The root carries a Widget as large as the reference canvas, which gives its children a rectangle
// to be placed in. It returns the object and not the widget, because callers pass it on as the
// parent in AddWidget.
GameObject& AddCanvas(Scene& scene, const char* name, int order) {
    GameObject& root = scene.CreateObject(name);
    root.AddComponent<Canvas>()->sortOrder = order;
    auto* widget = root.AddComponent<Widget>();
    widget->size = {ReferenceWidth, ReferenceHeight};
    return root;
}

// White pixels (a label's glyphs) in a rectangle of the reference canvas, drawn at 540 x 960.
int BrightText(const RgbaImage& image, const Rect& area) {
    int count = 0;
    // The bounds are half open: an area at {20, 60} of size {500, 80} reads x 20 to 519 and y 60
    // to 139. The area must lie inside the image, as nothing is clipped here.
    for (int y = int(area.position.y); y < int(area.position.y + area.size.y); ++y)
        for (int x = int(area.position.x); x < int(area.position.x + area.size.x); ++x) {
            const glm::u8vec4 c = image.At(x, y);
            // All three channels must be high, so a coloured face does not count as text: the blue
            // {0.2, 0.4, 0.9} is strong in z but has x near 51.
            count += c.x > 200 && c.y > 200 && c.z > 200 ? 1 : 0;
        }
    return count;
}

// GoogleTest builds a new fixture object for each test, so the engine, router and draw list start
// fresh every time. The window and the renderer come from the base class.
class SceneDrawerTest : public WindowSuite<SceneDrawerTest> {
public:
    static constexpr const char* WindowTitle = "scene drawer test";

protected:
    // Draws a list that has already been filled and returns its pixels. They are read before the
    // swap, because the back buffer's content is undefined once the buffers have been swapped.
    RgbaImage Render(const DrawList& list) {
        _renderer->Render(list, _window->Layout());
        RgbaImage image = _renderer->ReadPixels(_window->Layout());
        _window->SwapBuffers();
        return image;
    }

    Engine _engine{1};
    // Members are built in the order they are declared, so the engine has to stay above the router
    // that is constructed from it.
    InputRouter _input{_engine};
    // Fill replaces the content of this list, so anything a test wants to compare later must be
    // copied out before the next Fill.
    DrawList _list;
};

TEST_F(SceneDrawerTest, SharedMeshesUploadOnceAndGoWithTheirScene) {
    // Each build makes its meshes anew, as the game's scene does for every level.
    _engine.SetBuildList({{"Field",
                           [](Scene& scene) {
                               // The builder runs again on every load, so each load brings new
                               // MeshData objects at new shared pointers even though the shapes
                               // are the same.
                               scene.CreateObject("Camera").AddComponent<SceneCamera>();
                               auto disc = std::make_shared<MeshData>(GameModels::DiscTarget({}).Merged());
                               GameObject& holder = scene.CreateObject("Templates");
                               // The holder is switched off before its child is made. The disc
                               // under it uses the same mesh as the two others but must add no
                               // draw item.
                               holder.SetActive(false);
                               // The casts give all three entries the type GameObject*, which the
                               // braced list needs to deduce its element type. A null parent puts
                               // the disc at the top of the scene.
                               for (GameObject* parent : {&holder, (GameObject*)nullptr, (GameObject*)nullptr}) {
                                   GameObject& copy = scene.CreateObject("Disc", parent);
                                   copy.SetPosition({0, 0, 10});
                                   copy.AddComponent<MeshRenderer>()->mesh = disc;
                               }
                               auto* box = scene.CreateObject("Box").AddComponent<MeshRenderer>();
                               box->mesh = std::make_shared<MeshData>(MeshBuilder::Box(Vec3(1)));
                           }},
                          {"Empty", [](Scene&) {}}});
    // The counts below are compared with this baseline, so meshes that the renderer already holds
    // do not disturb the test.
    const std::size_t before = _renderer->MeshCount();
    platform::SceneDrawer drawer(*_renderer);
    // Each load makes two new meshes. If the old scene's meshes were kept, the count would stand
    // at before + 10 after the fifth load instead of before + 2.
    for (int load = 0; load < 5; ++load) {
        _engine.LoadScene(0);
        drawer.Fill(_engine, _input, _list);
        EXPECT_EQ(_list.Items().size(), 3u) << "two discs and the box; the inactive template is not drawn";
        EXPECT_EQ(drawer.UploadedMeshCount(), 2u) << "the discs share one mesh";
        EXPECT_EQ(_renderer->MeshCount(), before + 2) << "after load " << load;
        // Items 0 and 1 are the two visible discs, made before the box. Equal handles show that
        // sharing one MeshData leads to one upload.
        EXPECT_EQ(_list.Items()[0].mesh, _list.Items()[1].mesh);
        for (const DrawItem& item : _list.Items()) EXPECT_TRUE(_renderer->IsValid(item.mesh));
    }
    // The empty scene needs no mesh, so the next Fill has to release the last two as well and
    // bring the renderer back to its baseline.
    _engine.LoadScene(1);
    drawer.Fill(_engine, _input, _list);
    EXPECT_EQ(drawer.UploadedMeshCount(), 0u);
    EXPECT_EQ(_renderer->MeshCount(), before);
}

// A browser may take the page's graphics memory (a tab in the background) and give back an empty context: the
// same picture is drawn again, meshes, sprites, text and the cross-fade's copy included.
TEST_F(SceneDrawerTest, ALostContextIsMadeAnewAndDrawsTheSamePicture) {
    _engine.SetBuildList({{"Field", [](Scene& scene) {
                               scene.CreateObject("Camera").AddComponent<SceneCamera>();
                               GameObject& disc = scene.CreateObject("Disc");
                               disc.SetPosition({0, 1, 10});
                               disc.AddComponent<MeshRenderer>()->mesh =
                                   std::make_shared<MeshData>(GameModels::DiscTarget({}).Merged());
                               GameObject& hud = AddCanvas(scene, "Hud", 0);
                               Button& button = AddWidget<Button>(scene, &hud, "Button", {0, 300}, {300, 100});
                               button.sprite = "button";
                               button.color = {0.2f, 0.4f, 0.9f, 1};
                               Text& label = AddWidget<Text>(scene, &hud, "Label", {0, -380}, {500, 80});
                               label.text = "LEVEL 12";
                               label.fontSize = 60;
                               label.bold = true;
                           }}});
    _engine.LoadScene(0);
    // Registration comes before the renderer is made, since the sprite atlas is built with the
    // renderer and would lack pictures registered later.
    scenes::RegisterGameSprites();
    // A renderer of the test's own, so that dropping its resources does not touch the fixture's.
    // It is declared before the drawer that refers to it and is therefore destroyed after it.
    Renderer renderer;
    platform::SceneDrawer drawer(renderer);
    // Both pictures go through the same steps, Fill included. The engine is not stepped between
    // the two calls, so nothing in the scene moves and the pictures can be compared exactly.
    const auto draw = [&] {
        drawer.Fill(_engine, _input, _list);
        renderer.Render(_list, _window->Layout());
        RgbaImage image = renderer.ReadPixels(_window->Layout());
        _window->SwapBuffers();
        return image;
    };
    // At this size one canvas unit is one pixel, which the label's rectangle below relies on.
    ASSERT_TRUE(_window->DrawableSize() == glm::ivec2(540, 960));
    const RgbaImage before = draw();
    ASSERT_EQ(_list.Items().size(), 1u);
    // Kept from before the loss, to check that a handle from the old context is no longer
    // accepted.
    const MeshHandle oldDisc = _list.Items()[0].mesh;
    // The label's own rectangle: its centre is at (270 + 0, 480 - 380) = (270, 100), so with size
    // {500, 80} its corner is at (20, 60).
    const Rect labelArea{{20, 60}, {500, 80}};
    ASSERT_GT(BrightText(before, labelArea), 200) << "the label is drawn to begin with";

    // The loss is played by calling the renderer's handler directly; the window stays the same
    // throughout.
    renderer.OnContextLost();
    EXPECT_FALSE(renderer.HasGpuResources());
    EXPECT_EQ(renderer.MeshCount(), 0u);
    EXPECT_FALSE(renderer.IsValid(oldDisc));
    EXPECT_EQ(renderer.Text().Size(), 0u) << "the text lines' textures went with the context";
    // An upload without a context gives back an empty handle. The count of 1 after the restoration
    // also shows that this box was not kept for later.
    EXPECT_TRUE(renderer.Upload(MeshBuilder::Box(Vec3(1))).IsEmpty()) << "nothing is uploaded into no context";

    renderer.OnContextRestored();
    EXPECT_TRUE(renderer.HasGpuResources());
    EXPECT_EQ(renderer.Restorations(), 1);
    // Nothing in the test tells the drawer about the loss. It has to find out during this draw
    // that its mesh is gone and upload it again.
    const RgbaImage after = draw();
    EXPECT_EQ(renderer.MeshCount(), 1u) << "the disc uploaded again as it was drawn";
    EXPECT_TRUE(renderer.IsValid(_list.Items()[0].mesh));
    EXPECT_EQ(drawer.UploadedMeshCount(), 1u);
    std::size_t differing = 0;
    // Every stored pixel value has to match, with no tolerance. The window's layout is unchanged,
    // so both images have the same size and one index serves both.
    for (std::size_t i = 0; i < before.pixels.size(); ++i) differing += before.pixels[i] != after.pixels[i];
    EXPECT_EQ(differing, 0u) << "the restored context draws the same picture";

    // The cross-fade's framebuffer is made again too: the kept picture covers a black frame.
    renderer.CaptureCrossFade(_list, _window->Layout(), CrossFadeLayer::WholePicture);
    // At full strength the kept picture hides the empty frame rendered next, so bright pixels in
    // the label's area can come only from the copy.
    renderer.SetCrossFade(1.0f);
    renderer.Render(DrawList{}, _window->Layout());
    renderer.DrawCrossFade(_window->Layout());
    const RgbaImage faded = renderer.ReadPixels(_window->Layout());
    _window->SwapBuffers();
    renderer.SetCrossFade(0.0f);
    EXPECT_GT(BrightText(faded, labelArea), 200) << "the label shows through the kept copy";
}

TEST_F(SceneDrawerTest, WidgetsShowTheirStateAndPanelOpacity) {
    const Color blue{0.2f, 0.4f, 0.9f, 1};
    // The builder holds the colour by reference and runs inside LoadScene, so this scene must be
    // loaded while the test body is still running.
    _engine.SetBuildList(
        {{"Menu", [&](Scene& scene) {
              GameObject& backdrop = AddCanvas(scene, "BackgroundCanvas", -10);
              AddWidget<Image>(scene, &backdrop, "Background", {0, 0}, {540, 960}).sprite = "background_flat";
              GameObject& hud = AddCanvas(scene, "Hud", 0);
              // Red under the third button: a button that cannot be pressed must not show it.
              AddWidget<Image>(scene, &hud, "Under", {0, 0}, {540, 100}).color = {1, 0, 0, 1};
              // Offsets from the canvas centre at 480: the buttons cover y 130 to 230, 280 to 380
              // and 430 to 530. The second is pressed and the third cannot be pressed.
              const float rows[3] = {-300, -150, 0};
              for (int i = 0; i < 3; ++i) {
                  Button& button = AddWidget<Button>(scene, &hud, "Button", {0, rows[i]}, {300, 100});
                  button.sprite = "button";
                  button.color = blue;
                  button.pressed = i == 1;
                  button.interactable = i != 2;
              }
              Image& unknown = AddWidget<Image>(scene, &hud, "Odd", {-150, 200}, {120, 120});
              unknown.sprite = "no-such-picture";
              unknown.color = {1, 0, 0, 1};
              // The panel is fully transparent while its child is opaque red, so the child stays
              // unseen only if the panel's opacity carries over to it.
              Panel& faded = AddWidget<Panel>(scene, &hud, "Faded", {150, 200}, {200, 200});
              faded.alpha = 0;
              Image& hidden = AddWidget<Image>(scene, &faded.Owner(), "Hidden", {0, 0}, {120, 120});
              hidden.color = {1, 0, 0, 1};
              Panel& half = AddWidget<Panel>(scene, &hud, "Half", {0, 370}, {540, 200});
              half.alpha = 0.5f;
              // Centred at (270, 850), the image covers x 170 to 370. The panel is wider, so x 30
              // is still inside the panel but beside the image and serves as the comparison.
              AddWidget<Image>(scene, &half.Owner(), "White", {0, 0}, {200, 100});
          }}});
    _engine.LoadScene(0);
    platform::SceneDrawer drawer(*_renderer);
    drawer.Fill(_engine, _input, _list);
    EXPECT_EQ(_list.backdrop.style, BackgroundStyle::Horizon) << "the background image chooses the backdrop";
    ASSERT_TRUE(_window->DrawableSize() == glm::ivec2(540, 960));
    const RgbaImage image = Render(_list);

    // Button faces (left part, away from the shine band): normal, pressed darker, greyed.
    const glm::u8vec4 normal = image.At(150, 200), pressed = image.At(150, 350), greyed = image.At(150, 500);
    EXPECT_GT(normal.z, normal.x + 100) << "normal button is blue";
    EXPECT_GT(normal.z, pressed.z + 20) << "pressed is darker";
    EXPECT_GT(pressed.z, pressed.x + 80) << "pressed is still blue";
    // The untouched blue has z above x by about 0.7 * 255 = 178, so a gap below 60 means the
    // colour has been taken out.
    EXPECT_LT(int(greyed.z) - int(greyed.x), 60) << "not interactable is greyed";
    EXPECT_LT(std::abs(int(greyed.x) - int(greyed.y)), 16) << "plainly grey and opaque: the red under it is hidden";
    EXPECT_GT(greyed.x, 70) << "a grey that reads as a button, not a hole";
    // The pressed face sinks: its top edge is lower than the normal one's.
    EXPECT_GT(image.At(270, 132).z, 150) << "normal face's top row";
    // Both samples lie two rows below the top of their button's rectangle, 130 + 2 and 280 + 2.
    // The normal face already shows there, the pressed one does not yet.
    EXPECT_LT(int(image.At(270, 282).z) - int(image.At(270, 282).x), 60) << "the pressed face starts lower";

    const glm::u8vec4 odd = image.At(120, 680);
    EXPECT_GT(odd.x, 200) << "an unknown sprite draws a rectangle in the image's colour";
    EXPECT_LT(odd.y, 60);
    const glm::u8vec4 underFadedPanel = image.At(420, 680);
    EXPECT_LT(underFadedPanel.x, 150) << "nothing shows in a panel at opacity 0";
    const glm::u8vec4 halfWhite = image.At(270, 850), beside = image.At(30, 850);
    EXPECT_GT(halfWhite.x, beside.x + 60) << "half-opaque white lightens what is behind";
    EXPECT_LT(halfWhite.x, 235) << "but does not cover it";
}

TEST_F(SceneDrawerTest, PendingLoadShowsItsProgress) {
    _engine.SetBuildList({{"Next", [](Scene& scene) { scene.CreateObject("Thing"); }}});
    std::shared_ptr<AsyncOperation> load = _engine.LoadSceneAsync(0);
    // Activation is held back before the first step. Otherwise the load could finish during the
    // steps and there would be no bar to look at.
    load->SetAllowSceneActivation(false);
    _engine.Step(1.0 / 60);
    _engine.Step(1.0 / 60);
    // A load that is not allowed to activate waits at 0.9, which gives the bar a known length.
    ASSERT_FLOAT_EQ(load->Progress(), 0.9f);
    platform::SceneDrawer drawer(*_renderer);
    drawer.Fill(_engine, _input, _list);
    const RgbaImage loading = Render(_list);
    // The bar runs from x 90 to 450 at y 595 to 613: filled to 90 %.
    const auto gold = [](glm::u8vec4 c) { return c.x > 200 && c.y > 150 && c.z < 100; };
    EXPECT_TRUE(gold(loading.At(100, 604)));
    // The bar is 360 wide, so 90 % ends at x 90 + 324 = 414: 400 is still filled and 440 is not.
    // Row 604 is the middle of its height.
    EXPECT_TRUE(gold(loading.At(400, 604)));
    EXPECT_FALSE(gold(loading.At(440, 604))) << "the last tenth is still to come";

    load->SetAllowSceneActivation(true);
    // One step after activation is allowed completes the load, and the next Fill must leave the
    // bar out.
    _engine.Step(1.0 / 60);
    ASSERT_TRUE(load->IsDone());
    drawer.Fill(_engine, _input, _list);
    EXPECT_FALSE(gold(Render(_list).At(100, 604))) << "the bar goes with the load";
}

TEST_F(SceneDrawerTest, BurstParticlesSpreadWithTheirAge) {
    _engine.SetBuildList({{"Sparks", [](Scene& scene) {
                               GameObject& spark = scene.CreateObject("Sparks");
                               spark.SetPosition({1, 2, 3});
                               auto* burst = spark.AddComponent<ParticleBurst>();
                               burst->count = 9;
                               burst->lifetime = 1;
                           }}});
    _engine.LoadScene(0);
    platform::SceneDrawer drawer(*_renderer);
    _engine.Step(0.1);
    drawer.Fill(_engine, _input, _list);
    ASSERT_EQ(_list.Particles().size(), 9u);
    // A copy and not a reference, because the following Fill calls overwrite the list's particles.
    const std::vector<ParticleQuad> early = _list.Particles();
    // Filled again without a step between, so the particles' age is the same. Positions drawn at
    // random on each Fill would fail here.
    drawer.Fill(_engine, _input, _list);
    for (std::size_t i = 0; i < early.size(); ++i)
        EXPECT_EQ(_list.Particles()[i].position, early[i].position) << "the same age draws the same spray";
    _engine.Step(0.2);
    drawer.Fill(_engine, _input, _list);
    // The size is asserted before the loop, which indexes the new particles by the old count.
    ASSERT_EQ(_list.Particles().size(), 9u);
    float earlyReach = 0, laterReach = 0;
    for (std::size_t i = 0; i < early.size(); ++i) {
        earlyReach += glm::length(early[i].position - Vec3(1, 2, 3));
        laterReach += glm::length(_list.Particles()[i].position - Vec3(1, 2, 3));
    }
    // Without this check a burst still sitting at its origin at the first sample would let any
    // later spread pass.
    EXPECT_GT(earlyReach, 0.0f);
    // The age grows from 0.1 to 0.3, so at constant speed the reach would triple. The factor of
    // 1.5 leaves room for particles that slow down.
    EXPECT_GT(laterReach, earlyReach * 1.5f);
    // The steps now add up to 0.1 + 0.2 + 1.0 = 1.3, past the lifetime of 1.
    _engine.Step(1.0);
    _engine.Step(0.01);
    drawer.Fill(_engine, _input, _list);
    EXPECT_TRUE(_list.Particles().empty()) << "the burst is over and its object gone";
}

// A knife left to throw is bright; once it has gone out it is a dark ghost of itself.
TEST_F(SceneDrawerTest, KnivesLeftAreBrightAndGoDarkWhenSpent) {
    _engine.SetBuildList({{"Hud", [](Scene& scene) {
                               GameObject& hud = AddCanvas(scene, "Hud", 0);
                               AddWidget<Image>(scene, &hud, "Left", {-100, 0}, {56, 112}).sprite = "knife_left";
                               AddWidget<Image>(scene, &hud, "Spent", {100, 0}, {56, 112}).sprite = "knife_spent";
                           }}});
    _engine.LoadScene(0);
    // The game's pictures are in the atlas of a renderer made after they are registered.
    scenes::RegisterGameSprites();
    Renderer renderer;
    platform::SceneDrawer drawer(renderer);
    drawer.Fill(_engine, _input, _list);
    ASSERT_TRUE(_window->DrawableSize() == glm::ivec2(540, 960));
    renderer.Render(_list, _window->Layout());
    const RgbaImage image = renderer.ReadPixels(_window->Layout());
    _window->SwapBuffers();
    // The middle of each blade.
    const glm::u8vec4 left = image.At(170, 450), spent = image.At(370, 450);
    // The darkest channel is tested for the bright knife and the brightest for the spent one, so a
    // strong tint in a single channel cannot pass either check.
    EXPECT_GT(std::min({left.x, left.y, left.z}), 200) << "a bright blade";
    EXPECT_LT(std::max({spent.x, spent.y, spent.z}), 90) << "a dark one";
}

// A screen's model stands lit above the screen's dimming, under the widgets drawn after the
// panel, over a world thing nearer its camera; a hidden screen hides its model.
TEST_F(SceneDrawerTest, ScreenModelsStandAboveTheirPanelAndUnderLaterWidgets) {
    // Places a cube by a point measured from the canvas's top left corner, unlike AddWidget: {270,
    // 480} here is the same spot as a widget position of {0, 0}. The model is a child of the
    // panel's object, which ties it to that screen.
    const auto addModel = [](Scene& scene, GameObject& parent, Vec2 canvasPoint, Color colour) {
        GameObject& model = scene.CreateObject("Model", &parent);
        model.SetPosition(ScreenPlanePoint(canvasPoint));
        auto* renderer = model.AddComponent<MeshRenderer>();
        // The side is 120 canvas units turned into world units, so the cube at the centre spans
        // roughly x 210 to 330 on the picture.
        renderer->mesh = std::make_shared<MeshData>(MeshBuilder::Box(Vec3(120 * ScreenPlaneScale())));
        renderer->material = Material::Paper;
        renderer->color = {colour.r, colour.g, colour.b, 1};
        // This layer takes the model out of the world's items and into the list's screen layers.
        // The wall does not set it and stays in the world.
        renderer->layer = MeshLayer::Screen;
    };
    _engine.SetBuildList({{"Screens", [&](Scene& scene) {
                               scene.CreateObject("Camera").AddComponent<SceneCamera>();
                               // Right in front of the play camera: nearer than anything of the screens.
                               GameObject& wall = scene.CreateObject("Wall");
                               wall.SetPosition({0, 0, 2});
                               auto* wallRenderer = wall.AddComponent<MeshRenderer>();
                               wallRenderer->mesh = std::make_shared<MeshData>(MeshBuilder::Box(Vec3(2)));
                               wallRenderer->color = {1, 0, 0, 1};
                               GameObject& canvas = AddCanvas(scene, "Screens", 100);
                               Panel& screen = AddWidget<Panel>(scene, &canvas, "Screen", {0, 0}, {540, 960});
                               // Black at 0.95 lets through about a twentieth of the red wall,
                               // near 13 of 255, which is why the dimmed sample must stay below
                               // 40.
                               screen.background = {0, 0, 0, 0.95f};
                               addModel(scene, screen.Owner(), {270, 480}, {1, 1, 1, 1});
                               // Added after the model and covering x 290 to 330, it overlaps the
                               // cube's right part. The sample at 310 meets both, while 240 meets
                               // the cube alone.
                               AddWidget<Image>(scene, &screen.Owner(), "Over", {40, 0}, {40, 40}).color = {0, 0, 1, 1};
                               Panel& hidden = AddWidget<Panel>(scene, &canvas, "Hidden", {0, 0}, {540, 960});
                               hidden.alpha = 0;
                               // Green, because neither the red wall nor the black dimming has
                               // any: green at (270, 800) would mean that the hidden screen's
                               // model was drawn.
                               addModel(scene, hidden.Owner(), {270, 800}, {0, 1, 0, 1});
                           }}});
    _engine.LoadScene(0);
    platform::SceneDrawer drawer(*_renderer);
    drawer.Fill(_engine, _input, _list);
    EXPECT_EQ(_list.Items().size(), 1u) << "only the wall is of the world";
    ASSERT_EQ(_list.ScreenLayers().size(), 1u) << "the hidden screen's model is not drawn";
    EXPECT_EQ(_list.ScreenLayers()[0].items.size(), 1u);
    ASSERT_TRUE(_window->DrawableSize() == glm::ivec2(540, 960));
    const RgbaImage image = Render(_list);

    const glm::u8vec4 model = image.At(240, 480), over = image.At(310, 480), dimmed = image.At(100, 480),
                      hiddenModel = image.At(270, 800);
    EXPECT_GT(std::min({model.x, model.y, model.z}), 150) << "the model is lit and not dimmed";
    EXPECT_GT(over.z, 200) << "a later widget covers the model";
    EXPECT_LT(over.x, 60);
    EXPECT_LT(dimmed.x, 40) << "the world stays under the dimming";
    EXPECT_LT(hiddenModel.y, 40) << "a hidden screen's model is not drawn";
}

}  // namespace
