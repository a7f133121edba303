// Renders a small fixed scene in a real window and checks its pixels. Without a display the
// test starts its own Xvfb; when no X server can be had, every test here fails and says why.

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include <SDL.h>
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "assets/GameModels.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "platform/render/WidgetPainter.h"
#include "platform/render/Window.h"
#include "render/TestDisplay.h"
#include "scenes/GameSprites.h"

using namespace platform;

namespace {

// An Xvfb of our own, started only when no display is set, and stopped with the process.
}  // namespace

// SDL opens a D-Bus connection with the video subsystem and, to stay safe for other users of the
// library, never shuts D-Bus down; its buffer is all that is left at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// Channels are ints so that differences such as R - G can go below zero. Alpha is dropped.
struct Colour {
    int R, G, B;
};

// Takes a point in 540 x 960 reference units and lets the layout find the pixel, so the same point
// works in a letterboxed window: with the picture starting at x = 270, reference x = 60 is read at
// pixel 330.
Colour At(const RgbaImage& image, glm::vec2 reference, const ReferenceLayout& layout) {
    const glm::ivec2 p(layout.ToDrawable(reference));
    const glm::u8vec4 c = image.At(p.x, p.y);
    return {c.x, c.y, c.z};
}

// Pixels of the reference rectangle with every channel above the threshold.
int BrightPixels(const RgbaImage& image, const Rect& area, const ReferenceLayout& layout, int threshold = 200) {
    int count = 0;
    // Both corners go through the layout, and the far edges are left out. The result counts window
    // pixels, so the limits used with it fit a picture drawn 960 pixels high.
    const glm::ivec2 from(layout.ToDrawable(area.position));
    const glm::ivec2 to(layout.ToDrawable(area.position + area.size));
    for (int y = from.y; y < to.y; ++y) {
        for (int x = from.x; x < to.x; ++x) {
            const glm::u8vec4 c = image.At(x, y);
            count += c.x > threshold && c.y > threshold && c.z > threshold ? 1 : 0;
        }
    }
    return count;
}

std::string Describe(const Colour& c) {
    return "(" + std::to_string(c.R) + ", " + std::to_string(c.G) + ", " + std::to_string(c.B) + ")";
}

// Where the scene's things land with the default camera at (0, 0, -10) looking along +z with a
// 60 degree vertical view: 5.7735 world units from the middle to the top edge at z = 0.
constexpr glm::vec2 DiscCentre{270.0f, 272.2f};    // world (0, 2.5, 0)
// With 480 pixels for 5.7735 units, one world unit is 83.14 pixels, and screen y grows downwards:
// 480 + 2.55 * 83.14 = 692.
constexpr glm::vec2 BladeMiddle{271.0f, 692.0f};   // world (0, -2.55, 0)
constexpr glm::vec2 HandleMiddle{270.0f, 755.0f};  // world (0, -3.31, 0)
constexpr glm::vec2 RightMarker{477.8f, 480.0f};   // world (2.5, 0, 0)
// Left of and below the middle: 270 - 2.5 * 83.14 = 62.2 and 480 + 83.14 = 563.1.
constexpr glm::vec2 Spark{62.2f, 563.1f};          // world (-2.5, -1, 0)
// In reference units. Build draws from these rectangles and the checks sample from them, so moving
// one moves both.
const Rect ButtonArea{{170.0f, 830.0f}, {200.0f, 70.0f}};
const Rect TitleArea{{150.0f, 50.0f}, {240.0f, 60.0f}};

// Owns a window and a renderer and draws the test scene with them. The constructor reports failure
// through Error instead of throwing, and the pointers may then be null, so callers must check
// Error before using anything else.
class SceneRenderer {
public:
    explicit SceneRenderer(GraphicsApi api) {
        if (!testdisplay::PrivateXServer::Error().empty()) {
            Error = testdisplay::PrivateXServer::Error();
            return;
        }
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        // The software rendering variable is set before the window brings up OpenGL. Its last
        // argument, 0, keeps a value that is already in the environment.
        testdisplay::KeepGlDriversLoaded();
        try {
            WindowSettings settings;
            settings.title = "render test";
            settings.api = api;
            settings.sync = VerticalSync::Off;
            WindowPointer = std::make_unique<Window>(settings);
            // The game's pictures are in the atlas only when added before the renderer is made.
            scenes::RegisterGameSprites();
            RendererPointer = std::make_unique<Renderer>();
            // Asked of the window after it was made, so the renderer works with the sample count
            // the window reports and not with an assumed one.
            RendererPointer->SetSamples(WindowPointer->Samples());
        } catch (const std::exception& failure) {
            Error = failure.what();
        }
    }

    // Fills the list from scratch each time. Meshes are requested under fixed names, so a second
    // frame asks the cache for the same ones again.
    void Build(DrawList& list) {
        list.Clear();
        list.backdrop.style = BackgroundStyle::Gradient;
        Renderer& renderer = *RendererPointer;

        const MeshHandle disc = renderer.UploadCached("disc", [] { return GameModels::DiscTarget({}).Merged(); });
        list.Add({disc, Material::Wood, glm::vec4(1.0f), glm::translate(glm::mat4(1.0f), {0.0f, 2.5f, 0.0f})});

        // The knife stands with its tip up: a quarter turn about x takes +z to +y.
        const glm::mat4 knifePose =
            glm::rotate(glm::translate(glm::mat4(1.0f), {0.0f, -3.0f, 0.0f}), glm::radians(-90.0f), glm::vec3(1, 0, 0));
        const ModelData knife = GameModels::Knife({});
        // Each part has its own mesh, surface and colour. Its centre is applied inside the knife's
        // frame, before the turn: a part centred at z = 1 lands at world (0, -2, 0). The part's
        // name in the key keeps the meshes apart in the cache.
        for (const MeshPart& part : knife.parts) {
            const MeshHandle mesh = renderer.UploadCached("knife." + part.name, [&part] { return part.mesh; });
            list.Add({mesh, part.surface, part.color, glm::translate(knifePose, part.center)});
        }

        const MeshHandle box = renderer.UploadCached("box", [] { return MeshBuilder::Box(glm::vec3(0.6f)); });
        list.Add({box, Material::Paper, {0.9f, 0.1f, 0.1f, 1.0f}, glm::translate(glm::mat4(1.0f), {2.5f, 0.0f, 0.0f})});

        ParticleSystem sparks;
        ParticleEmission burst;
        burst.position = {-2.5f, -1.0f, 0.0f};
        burst.color = {1.0f, 0.95f, 0.1f, 1.0f};
        // A single particle with no speed, added to the list without any update, stays exactly at
        // its starting point, where the check samples it.
        burst.count = 1;
        burst.speed = 0.0f;
        burst.size = 0.6f;
        sparks.Emit(burst);
        list.AddParticles(sparks);

        WidgetPainter::Label(list, "LEVEL 1", TitleArea.Center(), 40.0f, glm::vec4(1.0f), 1.0f, TextAlign::Center,
                             FontWeight::Bold);
        // The rectangle's middle is (60, 70), the point checked later. If the coin picture is not
        // known, a white circle is drawn instead, and that fails the check that the coin has less
        // blue than red.
        WidgetPainter::Image(list, {{30.0f, 40.0f}, {60.0f, 60.0f}}, ParseSprite("coin").value_or(Sprite::Circle),
                             glm::vec4(1.0f), 1.0f);
        WidgetPainter::Button(list, ButtonArea, {0.2f, 0.7f, 0.3f, 1.0f}, ButtonLook::Normal, "PLAY", 1.0f);
    }

    // The pixels are read before the swap, because the back buffer's contents are undefined after
    // it. The layout is taken from the window on each call, so a frame follows the latest size.
    RgbaImage RenderOnce() {
        DrawList list;
        Build(list);
        RendererPointer->Render(list, WindowPointer->Layout());
        RgbaImage image = RendererPointer->ReadPixels(WindowPointer->Layout());
        WindowPointer->SwapBuffers();
        return image;
    }

    std::string Error;
    // Declared before the renderer so that it is destroyed after it: the renderer's OpenGL objects
    // need the window's context while they are released.
    std::unique_ptr<Window> WindowPointer;
    std::unique_ptr<Renderer> RendererPointer;
};

// Compares channels with each other or with loose limits instead of exact colours, so the same
// checks serve both window shapes and both OpenGL dialects.
void ExpectSceneInPlace(const RgbaImage& image, const ReferenceLayout& layout) {
    const Colour background = At(image, {60.0f, 272.0f}, layout);
    EXPECT_GT(background.B, background.R) << "gradient background " << Describe(background);
    EXPECT_LT(background.R, 90);

    // The point lies 50 pixels from the disc's middle, about 0.6 world units. Each channel must
    // lead the next by more than 15, so a grey or bluish surface fails.
    const Colour wood = At(image, DiscCentre + glm::vec2(40.0f, -30.0f), layout);
    EXPECT_GT(wood.R, 100) << "disc " << Describe(wood);
    EXPECT_GT(wood.R, wood.G + 15) << "disc " << Describe(wood);
    EXPECT_GT(wood.G, wood.B + 15) << "disc " << Describe(wood);
    // 150 pixels is 1.8 world units, where the bluish background must show again. This catches a
    // disc drawn too large.
    const Colour besideDisc = At(image, DiscCentre + glm::vec2(150.0f, 0.0f), layout);
    EXPECT_GT(besideDisc.B, besideDisc.R) << "past the disc's rim " << Describe(besideDisc);

    const Colour blade = At(image, BladeMiddle, layout);
    EXPECT_GT(blade.R, 110) << "blade " << Describe(blade);
    EXPECT_LT(std::abs(blade.R - blade.G), 25) << "blade is grey metal " << Describe(blade);
    EXPECT_LT(std::abs(blade.G - blade.B), 35) << "blade is grey metal " << Describe(blade);
    const Colour handle = At(image, HandleMiddle, layout);
    EXPECT_GT(handle.R, handle.B + 25) << "wooden handle " << Describe(handle);
    const Colour besideBlade = At(image, BladeMiddle + glm::vec2(40.0f, 0.0f), layout);
    EXPECT_LT(besideBlade.R, 90) << "the blade is narrow " << Describe(besideBlade);

    // World +x is on the right of the screen.
    const Colour marker = At(image, RightMarker, layout);
    // The limit rises with green, so the box passes whether lit brightly or dimly: with green at
    // 20, red must be above 80.
    EXPECT_GT(marker.R, 2 * marker.G + 40) << "red box on the right " << Describe(marker);
    // The mirrored point is (62.2, 480). The spark stands in the same column 83 pixels lower, so a
    // much larger spark would disturb this check.
    const Colour mirrored = At(image, {540.0f - RightMarker.x, RightMarker.y}, layout);
    EXPECT_LT(mirrored.R, 90) << "nothing red on the left " << Describe(mirrored);

    const Colour spark = At(image, Spark, layout);
    EXPECT_GT(spark.R, 180) << "spark " << Describe(spark);
    EXPECT_GT(spark.G, 160) << "spark " << Describe(spark);
    EXPECT_LT(spark.B, 110) << "spark " << Describe(spark);

    // The point (188, 882) is on the button's face but left of the label, which is looked for from
    // x = 225.
    const Colour face = At(image, {ButtonArea.position.x + 18.0f, ButtonArea.position.y + 52.0f}, layout);
    EXPECT_GT(face.G, face.R + 60) << "green button " << Describe(face);
    EXPECT_GT(face.G, face.B + 50) << "green button " << Describe(face);
    const Colour underButton = At(image, {ButtonArea.Center().x, ButtonArea.position.y - 12.0f}, layout);
    EXPECT_LT(underButton.G, 90) << "above the button " << Describe(underButton);
    const Rect labelArea{ButtonArea.Center() - glm::vec2(45.0f, 16.0f), {90.0f, 32.0f}};
    // Covers x from 178 to 208, between the button's edge and the label area. A count of 0 here
    // shows that the bright pixels of the label come from the text and not from the face.
    const Rect plainFace{ButtonArea.position + glm::vec2(8.0f, 40.0f), {30.0f, 25.0f}};
    EXPECT_GT(BrightPixels(image, labelArea, layout), 60) << "the button's label";
    EXPECT_EQ(BrightPixels(image, plainFace, layout), 0) << "no label beside it";

    EXPECT_GT(BrightPixels(image, TitleArea, layout), 150) << "the title text";
    // The strip starts 30 below the title area. Text that is too large or has slipped down would
    // leave bright pixels in it.
    EXPECT_EQ(BrightPixels(image, {{150.0f, 140.0f}, {240.0f, 40.0f}}, layout), 0) << "nothing bright under the title";
    const Colour coin = At(image, {60.0f, 70.0f}, layout);
    EXPECT_GT(coin.R, 200) << "coin " << Describe(coin);
    EXPECT_LT(coin.B, coin.R - 60) << "coin " << Describe(coin);
}

// A resize takes effect only as the window system's events arrive, so events are polled until the
// size matches, for up to five seconds. The events polled are thrown away, so a test must push its
// own events after this call.
bool WaitForDrawable(Window& window, glm::ivec2 size) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        window.PollEvents();
        if (window.DrawableSize() == size) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The tests share one window and one renderer, so a test that changes the window's size must set
// it back to 540 x 960 before it ends.
class RenderTest : public testing::Test {
protected:
    static void SetUpTestSuite() { _scene = new SceneRenderer(GraphicsApi::DesktopCore33); }
    static void TearDownTestSuite() {
        // The window and renderer go first, while SDL is still running.
        delete _scene;
        _scene = nullptr;
        SDL_Quit();  // also closes SDL's D-Bus connection, which the window alone leaves open
    }
    // A fatal failure in SetUp skips the test body, so no test touches the null pointers of a
    // scene that could not be made.
    void SetUp() override { ASSERT_EQ(_scene->Error, "") << "cannot render here"; }

    static SceneRenderer* _scene;
};

SceneRenderer* RenderTest::_scene = nullptr;

}  // namespace

TEST_F(RenderTest, SceneThingsAppearWhereTheyBelong) {
    Window& window = *_scene->WindowPointer;
    ASSERT_TRUE(WaitForDrawable(window, {540, 960})) << "window never reached 540 x 960";
    EXPECT_EQ(_scene->RendererPointer->Dialect(), ShaderDialect::DesktopCore330);
    // Checked before the picture, so that absent fonts are reported by their own error and not
    // only as too few bright pixels in the labels.
    EXPECT_TRUE(_scene->RendererPointer->Text().HasFonts()) << _scene->RendererPointer->Text().Error();
    const RgbaImage image = _scene->RenderOnce();
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    ExpectSceneInPlace(image, window.Layout());
    // To look at the frame yourself: KNIFE_RENDER_TEST_SHOT=/tmp/frame.png
    if (const char* shot = std::getenv("KNIFE_RENDER_TEST_SHOT"); shot != nullptr && *shot != '\0') {
        std::string error;
        EXPECT_TRUE(Png::Write(shot, image, error)) << error;
    }
}

// At 960 high the picture stays 540 wide, which leaves (1080 - 540) / 2 = 270 pixels for the bar
// on each side.
TEST_F(RenderTest, WideWindowLetterboxesTheSameScene) {
    Window& window = *_scene->WindowPointer;
    window.SetSize({1080, 960});
    ASSERT_TRUE(WaitForDrawable(window, {1080, 960})) << "window never reached 1080 x 960";
    const ReferenceLayout layout = window.Layout();
    EXPECT_EQ(layout.viewportOrigin, glm::ivec2(270, 0));
    EXPECT_FALSE(window.IsFrameSizeSettled());
    // After a resize the frame size counts as settled only once a frame has been drawn, so this
    // first picture is discarded and the second is checked.
    _scene->RenderOnce();
    ASSERT_TRUE(window.IsFrameSizeSettled());
    const RgbaImage image = _scene->RenderOnce();
    ExpectSceneInPlace(image, layout);
    // The picture covers x from 270 to 809. Two of the points lie deep in the bars; 269 is the
    // last pixel of the left bar and 811 is just inside the right one.
    for (const glm::ivec2 bar :
         {glm::ivec2(100, 480), glm::ivec2(980, 100), glm::ivec2(269, 900), glm::ivec2(811, 5)}) {
        const glm::u8vec4 c = image.At(bar.x, bar.y);
        EXPECT_EQ(glm::ivec3(c.x, c.y, c.z), glm::ivec3(0)) << "bar pixel " << bar.x << "," << bar.y;
    }
    window.SetSize({540, 960});
    WaitForDrawable(window, {540, 960});
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheWholeWindow) {
    Window& window = *_scene->WindowPointer;
    ASSERT_TRUE(WaitForDrawable(window, {540, 960}));
    const RgbaImage image = _scene->RenderOnce();
    const auto path = std::filesystem::temp_directory_path() / ("render-test-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(Png::Write(path, image, error)) << error;
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    // Removed before the checks, so a failing one leaves no file behind.
    std::filesystem::remove(path);
    // The signature and the whole header chunk take 8 + 4 + 4 + 13 + 4 = 33 bytes. The check must
    // be fatal because the lines below index into them.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    // PNG stores numbers with the high byte first: 00 00 02 1C is 2 * 256 + 28 = 540.
    const auto word = [&bytes](std::size_t at) {
        return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
               (std::uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
    };
    EXPECT_EQ(word(16), 540u);
    EXPECT_EQ(word(20), 960u);
    // Stored image data: every pixel and a filter byte per row, plus block and chunk overhead.
    EXPECT_GT(bytes.size(), 540u * 960u * 4u + 960u);
    // The file must hold exactly what the encoder gives in memory, which also shows that encoding
    // the same picture twice gives the same bytes.
    EXPECT_EQ(bytes, Png::Encode(image));
}

// Uses the wide window because its 270 pixel bar makes window and reference coordinates differ; at
// 540 x 960 a lost conversion would go unnoticed.
TEST_F(RenderTest, InputArrivesInReferenceCoordinates) {
    Window& window = *_scene->WindowPointer;
    window.SetSize({1080, 960});
    ASSERT_TRUE(WaitForDrawable(window, {1080, 960}));
    // Empties the queue so that what the resize left behind does not mix with the events pushed
    // below.
    window.PollEvents();

    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 540;
    press.button.y = 480;
    // SDL also reports touches as mouse events marked with this id. They must be dropped, or each
    // touch would count twice.
    SDL_Event copyOfTouch = press;
    copyOfTouch.button.which = SDL_TOUCH_MOUSEID;
    // A release on the left bar: 100 - 270 = -170. It is still delivered, with a position outside
    // the picture.
    SDL_Event onBar = press;
    onBar.type = SDL_MOUSEBUTTONUP;
    onBar.button.x = 100;
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    // Fractions of the whole window, bars included: 0.5 * 1080 - 270 = 270 and 0.25 * 960 = 240.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    SDL_Event space{};
    space.type = SDL_KEYDOWN;
    space.key.keysym.sym = SDLK_SPACE;
    SDL_Event heldSpace = space;
    heldSpace.key.repeat = 1;
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    other.key.keysym.sym = SDLK_q;
    for (SDL_Event* event : {&press, &copyOfTouch, &onBar, &finger, &space, &heldSpace, &other}) {
        ASSERT_EQ(SDL_PushEvent(event), 1) << SDL_GetError();
    }
    std::vector<InputEvent> events = window.PollEvents();
    // The window system may add focus, size and pointer events of its own at any time, so these
    // kinds are taken out before counting.
    std::erase_if(events, [](const InputEvent& e) {
        return e.kind == InputEventKind::FocusGained || e.kind == InputEventKind::FocusLost ||
               e.kind == InputEventKind::Resized || e.kind == InputEventKind::PointerMove;
    });
    // Seven events went in. The mouse copy of the touch, the repeated Space and the Q key must not
    // come out.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, InputEventKind::PointerDown);
    EXPECT_EQ(events[0].source, PointerSource::Mouse);
    EXPECT_EQ(events[0].position, glm::vec2(270.0f, 480.0f));
    EXPECT_EQ(events[1].kind, InputEventKind::PointerUp);
    EXPECT_EQ(events[1].position, glm::vec2(-170.0f, 480.0f));
    EXPECT_FALSE(ReferenceLayout::IsInside(events[1].position));
    EXPECT_EQ(events[2].kind, InputEventKind::PointerDown);
    EXPECT_EQ(events[2].source, PointerSource::Touch);
    EXPECT_EQ(events[2].pointerId, 7);
    EXPECT_EQ(events[2].position, glm::vec2(270.0f, 240.0f));
    EXPECT_EQ(events[3].kind, InputEventKind::KeyDown);
    EXPECT_EQ(events[3].keyCode, Key::Space);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    events = window.PollEvents();
    EXPECT_TRUE(
        std::any_of(events.begin(), events.end(), [](const InputEvent& e) { return e.kind == InputEventKind::Close; }));
    window.SetSize({540, 960});
    WaitForDrawable(window, {540, 960});
}

// The switch happens inside PollEvents, with no action from the caller. The same event can be
// pushed twice because SDL copies it.
TEST_F(RenderTest, F11TogglesFullscreen) {
    Window& window = *_scene->WindowPointer;
    ASSERT_FALSE(window.IsFullscreen());
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&f11);
    window.PollEvents();
    EXPECT_TRUE(window.IsFullscreen());
    SDL_PushEvent(&f11);
    window.PollEvents();
    EXPECT_FALSE(window.IsFullscreen());
    // Without a window manager nothing restores the old size, so the test does.
    window.SetSize({540, 960});
    EXPECT_TRUE(WaitForDrawable(window, {540, 960}));
}

TEST_F(RenderTest, ReleasedMeshHandlesStopDrawing) {
    Renderer& renderer = *_scene->RendererPointer;
    const MeshHandle box = renderer.Upload(MeshBuilder::Box(glm::vec3(1.0f)));
    ASSERT_TRUE(renderer.IsValid(box));
    // Counted with the box already uploaded, so releasing it must give one less.
    const std::size_t count = renderer.MeshCount();
    renderer.Release(box);
    EXPECT_FALSE(renderer.IsValid(box));
    EXPECT_EQ(renderer.MeshCount(), count - 1);
    const MeshHandle reused = renderer.Upload(MeshBuilder::Box(glm::vec3(1.0f)));
    EXPECT_EQ(reused.index, box.index) << "the slot is reused";
    // The index alone does not identify a mesh: the new handle has the same index, yet the old one
    // must stay invalid.
    EXPECT_FALSE(renderer.IsValid(box)) << "but the old handle stays dead";

    MeshData broken = MeshBuilder::Box(glm::vec3(1.0f));
    // This index points far past the box's vertices. The upload must refuse the mesh with an empty
    // handle.
    broken.indices.push_back(12345);
    EXPECT_TRUE(renderer.Upload(broken).IsEmpty());

    // A released mesh in the draw list is skipped: the scene renders as if it were absent.
    Window& window = *_scene->WindowPointer;
    ASSERT_TRUE(WaitForDrawable(window, {540, 960}));
    DrawList list;
    // The world origin is at the middle of the view, pixel (270, 480). The list keeps the handle,
    // so the same list can be drawn again after the mesh is released.
    list.Add({reused, Material::Paper, {1.0f, 0.0f, 0.0f, 1.0f}, glm::mat4(1.0f)});
    renderer.Render(list, window.Layout());
    const glm::u8vec4 drawn = renderer.ReadPixels(window.Layout()).At(270, 480);
    EXPECT_GT(drawn.x, 2 * drawn.y) << "a live box at the centre is red";
    renderer.Release(reused);
    renderer.Render(list, window.Layout());
    const glm::u8vec4 skipped = renderer.ReadPixels(window.Layout()).At(270, 480);
    EXPECT_LT(skipped.x, 90) << "the released box is not drawn";
    window.SwapBuffers();
}

// Makes a window and renderer of its own and puts the same scene through the same checks as the
// desktop test.
TEST(RenderEsTest, SameShadersRunOnOpenGlEs3) {
    SceneRenderer scene(GraphicsApi::Es30);
    ASSERT_EQ(scene.Error, "") << "cannot render with OpenGL ES 3.0 here";
    EXPECT_EQ(scene.RendererPointer->Dialect(), ShaderDialect::Es300);
    ASSERT_TRUE(WaitForDrawable(*scene.WindowPointer, {540, 960}));
    const RgbaImage image = scene.RenderOnce();
    ExpectSceneInPlace(image, scene.WindowPointer->Layout());
    // Released by hand, renderer first and then window, because the scene itself lives until the
    // end of the test, which is after SDL_Quit.
    scene.RendererPointer.reset();
    scene.WindowPointer.reset();
    SDL_Quit();
}
