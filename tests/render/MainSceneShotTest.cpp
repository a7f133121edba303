// Plays the shipped game in a real window (a fresh data folder), lets it write a screenshot and
// checks by the pixels that the play field and the menu stand where a player expects them.

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/HeadlessDriver.h"
#include "driver/Script.h"
#include "economy/DataManager.h"
#include "economy/GameMode.h"
#include "game/AdManager.h"
#include "game/PersistentObject.h"
#include "host/GameHost.h"
#include "platform/GameObject.h"
#include "platform/GameProcess.h"
#include "platform/MeshRenderer.h"
#include "platform/SceneCamera.h"
#include "platform/render/Camera.h"
#include "platform/render/RgbaImage.h"
#include "platform/ui/Widget.h"
#include "render/TestDisplay.h"
#include "scenes/DailyGiftBuilder.h"
#include "scenes/KnifeInHand.h"
#include "scenes/MainScene.h"
#include "scenes/ScreensBuilder.h"

namespace {

namespace fs = std::filesystem;
using platform::Rect;
using platform::RgbaImage;

std::uint32_t BigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
           (std::uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
}

// Reads the PNGs the game writes: RGBA8, unfiltered rows, deflate in stored blocks. Anything
// else is refused with a reason.
RgbaImage ReadScreenshot(const fs::path& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    if (bytes.size() < 33 || std::string(bytes.begin() + 1, bytes.begin() + 4) != "PNG") {
        error = "not a PNG: " + path.string();
        return {};
    }
    int width = 0, height = 0;
    std::vector<std::uint8_t> zlib;
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = BigEndian(bytes, at);
        const std::string type(bytes.begin() + std::ptrdiff_t(at + 4), bytes.begin() + std::ptrdiff_t(at + 8));
        const std::size_t data = at + 8;
        if (data + length + 4 > bytes.size()) break;
        if (type == "IHDR") {
            width = int(BigEndian(bytes, data));
            height = int(BigEndian(bytes, data + 4));
            if (bytes[data + 8] != 8 || bytes[data + 9] != 6) {
                error = "not RGBA8";
                return {};
            }
        } else if (type == "IDAT") {
            zlib.insert(zlib.end(), bytes.begin() + std::ptrdiff_t(data),
                        bytes.begin() + std::ptrdiff_t(data + length));
        }
        at = data + length + 4;
    }
    std::vector<std::uint8_t> raw;
    for (std::size_t at = 2; at + 5 <= zlib.size();) {
        const std::uint8_t header = zlib[at];
        if ((header & 6) != 0) {
            error = "compressed deflate blocks are not read here";
            return {};
        }
        const std::size_t length = zlib[at + 1] | (std::size_t(zlib[at + 2]) << 8);
        raw.insert(raw.end(), zlib.begin() + std::ptrdiff_t(at + 5), zlib.begin() + std::ptrdiff_t(at + 5 + length));
        at += 5 + length;
        if (header & 1) break;
    }
    const std::size_t rowBytes = std::size_t(width) * 4;
    if (width <= 0 || height <= 0 || raw.size() != (rowBytes + 1) * std::size_t(height)) {
        error = "image data does not match its size";
        return {};
    }
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y) {
        const std::size_t row = std::size_t(y) * (rowBytes + 1);
        if (raw[row] != 0) {
            error = "filtered rows are not read here";
            return {};
        }
        std::copy_n(raw.begin() + std::ptrdiff_t(row + 1), rowBytes,
                    image.pixels.begin() + std::ptrdiff_t(y * rowBytes));
    }
    return image;
}

struct Box {
    int left, top, right, bottom;  // pixels, right and bottom excluded

    Box Rows(int from, int to) const { return {left, from, right, to}; }
    Box Columns(int from, int to) const { return {from, top, to, bottom}; }
};

// The window is the reference canvas, pixel for unit (the test checks the picture's size).
Box Around(const platform::Rect& rect) {
    return {int(std::lround(rect.Min().x)), int(std::lround(rect.Min().y)), int(std::lround(rect.Max().x)),
            int(std::lround(rect.Max().y))};
}

// Inside the rectangle by dx on the left and right and dy on the top and bottom (outside when negative).
Box Inset(const platform::Rect& rect, int dx, int dy) {
    const Box box = Around(rect);
    return {box.left + dx, box.top + dy, box.right - dx, box.bottom - dy};
}

template <class Predicate>
int Count(const RgbaImage& image, Box box, Predicate is) {
    int count = 0;
    for (int y = std::max(0, box.top); y < std::min(box.bottom, image.height); ++y)
        for (int x = std::max(0, box.left); x < std::min(box.right, image.width); ++x)
            count += is(image.At(x, y)) ? 1 : 0;
    return count;
}

bool Wood(glm::u8vec4 c) { return c.x > 90 && c.x > c.y + 20 && c.y > c.z + 10; }
bool BrightMetal(glm::u8vec4 c) { return c.x > 170 && c.y > 170 && c.z > 170 && std::abs(int(c.x) - int(c.z)) < 45; }
bool White(glm::u8vec4 c) { return c.x > 220 && c.y > 220 && c.z > 220; }
bool ButtonBlue(glm::u8vec4 c) { return c.z > 170 && c.z > c.x + 90; }
bool Gold(glm::u8vec4 c) { return c.x > 200 && c.y > 150 && c.z < 110; }

// Where the wood of the target lies above the held knife.
struct Extent {
    int count = 0;
    double centreX = 0, centreY = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    // The light comes from the left, so the box's middle tells the place better than the centroid.
    double Middle() const { return (left + right) / 2.0; }
    int Height() const { return bottom - top + 1; }
};

// The wood in rows from `top` to `bottom`.
Extent WoodAbove(const RgbaImage& image, int top, int bottom) {
    Extent e;
    for (int y = std::max(0, top); y < std::min(bottom, image.height); ++y)
        for (int x = 0; x < image.width; ++x)
            if (Wood(image.At(x, y))) {
                ++e.count;
                e.centreX += x;
                e.centreY += y;
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
    if (e.count > 0) {
        e.centreX /= e.count;
        e.centreY /= e.count;
    }
    return e;
}

// The picture moved by `by` pixels, what comes in from the edge black.
RgbaImage Shifted(const RgbaImage& image, glm::ivec2 by) {
    RgbaImage moved(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int fromX = x - by.x, fromY = y - by.y;
            const bool inside = fromX >= 0 && fromY >= 0 && fromX < image.width && fromY < image.height;
            const glm::u8vec4 pixel = inside ? image.At(fromX, fromY) : glm::u8vec4(0, 0, 0, 255);
            std::copy_n(&pixel.x, 4, moved.pixels.begin() + std::ptrdiff_t((y * image.width + x) * 4));
        }
    return moved;
}

// Where the game lays out what the picture is checked for, on the reference canvas.
struct ShotLayout {
    platform::Rect levelProgress, levelText, firstPoint, bossPoint, settings, coinIcon, coinsText, hint;
    std::array<platform::Rect, GameModeCount> modeButtons;
    std::vector<platform::Rect> knivesLeft;
    // The knife in hand as the scene's camera sees it: the box round its meshes' corners.
    platform::Rect knife;
    // Where the play field starts, below the level read-out and the start screen's corner buttons (whose gift is
    // red and gold).
    int fieldTop = 0;

    ShotLayout Moved(glm::ivec2 by) const {
        const glm::vec2 offset(by);
        ShotLayout moved = *this;
        for (platform::Rect* rect : {&moved.levelProgress, &moved.levelText, &moved.firstPoint, &moved.bossPoint,
                                     &moved.settings, &moved.coinIcon, &moved.coinsText, &moved.hint, &moved.knife})
            rect->position += offset;
        for (platform::Rect& rect : moved.modeButtons) rect.position += offset;
        for (platform::Rect& rect : moved.knivesLeft) rect.position += offset;
        moved.fieldTop += by.y;
        return moved;
    }
};

// Plays the same start as the shot in-process, headless, on a fresh data folder, and reads the layout there:
// the scene is built from the same content by the same code, so its widgets stand where the window draws them.
void ReadLayout(const fs::path& dataDir, ShotLayout& layout) {
    using namespace platform;
    fs::create_directories(dataDir);
    app::HostOptions options;
    options.dataDir = dataDir;
    options.contentDir = KNIFE_SOURCE_CONTENT_DIR;
    options.ads = "never";
    app::GameHost host(options);
    std::ostringstream errors;
    ASSERT_TRUE(host.LoadContent(errors)) << errors.str();
    host.Start();
    for (int frame = 0; frame < 900 && !host.IsMainSceneUp(); ++frame) host.Step(1.0 / 60);
    ASSERT_TRUE(host.IsMainSceneUp());
    app::HeadlessDriver driver(host, "layout.script", errors);
    const app::ScriptParse parse = app::ParseScript("press DailyGiftClose\nwait 0.5\n", "layout.script");
    ASSERT_TRUE(parse.Ok()) << parse.error;
    ASSERT_EQ(driver.Run(parse.commands), 0) << errors.str();

    auto bounds = [&](std::string_view name) {
        GameObject* object = host.FindWidget(name);
        EXPECT_NE(object, nullptr) << "no widget " << name << " on screen";
        return object ? object->GetComponent<Widget>()->Bounds() : Rect{};
    };
    auto shownChildren = [&](std::string_view name) {
        std::vector<Rect> rects;
        if (GameObject* parent = host.FindWidget(name))
            for (GameObject* child : parent->Children())
                if (child->ActiveInHierarchy() && !child->IsDestroyed())
                    if (const Widget* widget = child->GetComponent<Widget>()) rects.push_back(widget->Bounds());
        return rects;
    };
    layout.levelProgress = bounds(scenes::names::LevelProgress);
    layout.levelText = bounds("LevelText");
    const std::vector<Rect> points = shownChildren("Points");
    ASSERT_EQ(points.size(), 2u) << "the first level's point and its boss";
    layout.firstPoint = points.front();
    layout.bossPoint = points.back();
    layout.settings = bounds(scenes::names::SettingsButton);
    layout.coinIcon = bounds("CoinIcon");
    layout.coinsText = bounds("CoinsText");
    layout.hint = bounds("StartHint");
    for (const GameMode mode : GameModes)
        layout.modeButtons[ModeIndex(mode)] = bounds(scenes::names::ModeButtons[ModeIndex(mode)]);
    layout.knivesLeft = shownChildren(scenes::names::HitScores);
    ASSERT_FALSE(layout.knivesLeft.empty());
    const std::optional<Rect> knife = scenetest::KnifeInHand(host.Engine());
    ASSERT_TRUE(knife) << "no knife in hand";
    layout.knife = *knife;
    const float belowCorners =
        std::max(bounds(scenes::names::ShopButton).Max().y, bounds(scenes::names::DailyGiftButton).Max().y);
    layout.fieldTop = int(std::lround(std::max(belowCorners, layout.bossPoint.Max().y))) + 4;
}

class MainSceneShotTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(testdisplay::PrivateXServer::Error(), "") << "cannot open a window here";
        _folder = fs::temp_directory_path() / ("knife-shot-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder / "data");
    }
    void TearDown() override { fs::remove_all(_folder); }

    // Runs the game until it has written its screenshot; the script, when given, plays from the
    // moment the main scene is up.
    RgbaImage Shoot(const std::string& script, double afterSeconds, std::string& output) {
        // No advertisement: the loading scene hands over to the main scene after about 5.5 s.
        std::string arguments = " play --ads never --data-dir " + (_folder / "data").string() + " --screenshot " +
                                (_folder / "shot.png").string() + " --after " +
                                std::to_string(LoadingSeconds + afterSeconds);
        // A first play opens the daily gifts; the pictures are of the scene they leave.
        std::ofstream(_folder / "play.script") << "press DailyGiftClose\n" << script;
        arguments += " --script " + (_folder / "play.script").string();
        const GameProcessResult run = RunGameProcess(arguments);
        output += run.output;
        EXPECT_EQ(run.status, 0) << output;
        std::string error;
        RgbaImage image = ReadScreenshot(_folder / "shot.png", error);
        EXPECT_EQ(error, "") << output;
        return image;
    }

    static constexpr double LoadingSeconds = 6;
    fs::path _folder;
};

// The start screen as the player should see it, checked against where the game lays it out: each box is a widget's
// rectangle (or the knife's, as the camera sees it), so a widget that moves takes its check along. Answers one line
// per check that fails.
std::vector<std::string> StartScreenFaults(const RgbaImage& image, const ShotLayout& layout) {
    std::vector<std::string> faults;
    auto expect = [&](bool holds, const std::string& what) {
        if (!holds) faults.push_back(what);
    };
    auto count = [&](Box box, auto is) { return Count(image, box, is); };

    // The target: a round wooden disc in the upper middle, straight ahead of the knife in hand, in the field between
    // the read-outs and the prompt.
    const float aheadX = layout.knife.Center().x;
    const Extent target = WoodAbove(image, layout.fieldTop, int(layout.hint.Min().y));
    expect(target.count > 20000, "a wooden target above the knife (" + std::to_string(target.count) + " pixels)");
    expect(std::abs(target.Middle() - aheadX) <= 20, "the target straight ahead of the knife");
    expect(target.centreY > layout.fieldTop + 24 && target.centreY < layout.hint.Min().y - 89,
           "the target in the upper middle of the field");
    // Seen from above and in front, the disc's face leans back a little.
    expect(std::abs(double(target.Width()) / target.Height() - 1.1) <= 0.2, "a round disc faces the player");
    expect(std::abs(target.Width() - image.width / 2.0) <= 25, "the target fills about half the width");
    const Box belowReadout =
        Inset(layout.levelProgress, 60, 0).Rows(int(layout.bossPoint.Max().y) + 3, layout.fieldTop);
    expect(count(belowReadout, Wood) == 0, "the target stays clear of the level read-out");

    // The held knife at the bottom middle: a bright blade over a wooden handle.
    const Box knife = Around(layout.knife);
    const int middle = int(std::lround(aheadX));
    const Box blade = Box{middle - 90, knife.top - 11, middle + 90, knife.bottom - 18};
    expect(count(blade, BrightMetal) > 400, "a blade at the bottom middle");
    // From below the prompt down to the knives-left icons.
    const Box besideKnife =
        knife.Rows(int(layout.hint.Max().y) + 9, int(std::lround(layout.knivesLeft.front().Min().y)) - 6);
    expect(count(besideKnife.Columns(0, middle - 120), BrightMetal) +
                   count(besideKnife.Columns(middle + 120, image.width), BrightMetal) ==
               0,
           "the knife stands in the middle");
    // The prompt runs across in the open space between the target and the knife.
    expect(count(Inset(layout.hint, 30, 0), White) > 400, "the start screen's prompt");
    const Box byKnife = besideKnife.Rows(besideKnife.top + 20, besideKnife.bottom);
    expect(count(byKnife.Columns(middle - 120, middle - 20), White) +
                   count(byKnife.Columns(middle + 20, middle + 120), White) ==
               0,
           "nothing written by the knife");
    expect(count(Box{middle - 40, knife.bottom - 53, middle + 40, besideKnife.bottom}, Wood) > 120,
           "the knife's handle, below its blade");
    expect(count(Box{middle - 90, besideKnife.top, middle + 90, blade.top}, Wood) == 0,
           "nothing of the knife above its blade");

    // The labelled level ("LEVEL 1") at the top middle, the coins with their coin at the top right, the first
    // level's two progress points with the first lit.
    const Box level = Around(layout.levelText);
    expect(count(level.Columns(level.left, level.left + 90), White) > 150, "the word LEVEL");
    expect(count(level.Columns(level.right - 70, level.right), White) > 40, "the level number");
    expect(count(Inset(layout.settings, 12, 12), White) > 100, "the start screen's settings button");
    const Box settings = Around(layout.settings);
    expect(count(Box{settings.right + 6, level.top - 14, level.left - 10, level.bottom + 12}, White) == 0,
           "nothing else beside the level");
    expect(count(Inset(layout.coinIcon, 2, 2), Gold) > 300, "the coin by the count");
    const Box coins = Around(layout.coinsText);
    expect(count(coins.Columns(coins.left - 1, coins.left + 49), Gold) > 20, "the coin count");
    expect(count(Inset(layout.firstPoint, -4, -5), Gold) > 300, "the first progress point lit");
    expect(count(Inset(layout.bossPoint, -2, -1), Gold) == 0, "the boss point not lit");

    // The three mode buttons in a column up the left edge beside the target, the first one (selected) larger, and
    // nothing of them from the prompt down, where the thumb taps to throw.
    for (const Rect& button : layout.modeButtons)
        expect(count(Inset(button, 6, 8), ButtonBlue) > 2000,
               "a mode button at y " + std::to_string(int(button.Center().y)));
    expect(count(Around(layout.hint).Rows(int(layout.hint.Min().y) + 7, image.height).Columns(0, image.width),
                 ButtonBlue) == 0,
           "nothing blue where the thumb throws");
    // Under the knife in hand the knives left, three bright blades: a new level's target takes three.
    expect(layout.knivesLeft.size() == 3, "three knives left");
    for (const Rect& mark : layout.knivesLeft)
        expect(count(Inset(mark, 6, 10).Rows(int(mark.Min().y) + 10, int(mark.Max().y) - 12), BrightMetal) > 100,
               "a bright knife left at x " + std::to_string(int(mark.Center().x)));
    const Box marks =
        Around(layout.knivesLeft.front())
            .Rows(int(layout.knivesLeft.front().Min().y) + 10, int(layout.knivesLeft.front().Max().y) - 12);
    expect(count(marks.Columns(0, int(layout.knivesLeft.front().Min().x) - 2), BrightMetal) +
                   count(marks.Columns(int(layout.knivesLeft.back().Max().x) + 2, image.width), BrightMetal) ==
               0,
           "and no more than three");
    // The selected button is drawn larger: a strip just outside the others' left edge is its own.
    const Rect& selected = layout.modeButtons[ModeIndex(GameMode::Mark)];
    const Rect& other = layout.modeButtons[ModeIndex(GameMode::Cube)];
    const Box strip{int(std::ceil(selected.Min().x)) - 1, 0, int(other.Min().x) - 1, 0};
    expect(count(strip.Rows(int(selected.Center().y) - 17, int(selected.Center().y) + 18), ButtonBlue) > 30,
           "the selected button stands wider");
    expect(count(strip.Rows(int(other.Center().y) - 17, int(other.Center().y) + 18), ButtonBlue) == 0,
           "the others do not");
    return faults;
}

TEST_F(MainSceneShotTest, StartOfTheMainSceneShowsTargetKnifeAndMenu) {
    std::string output;
    const RgbaImage image = Shoot("", 0.5, output);
    ASSERT_EQ(image.width, int(platform::ReferenceWidth)) << output;
    ASSERT_EQ(image.height, int(platform::ReferenceHeight)) << "the window is the reference canvas, pixel for unit";
    EXPECT_TRUE(fs::exists(_folder / "data" / "GameData.json")) << "the first start is saved";

    ShotLayout layout;
    ASSERT_NO_FATAL_FAILURE(ReadLayout(_folder / "layout-data", layout));
    for (const std::string& fault : StartScreenFaults(image, layout)) ADD_FAILURE() << fault;

    // The checks follow the layout: the same picture with everything moved passes against the layout moved
    // alike, and fails against the layout where it was.
    const glm::ivec2 by{16, 24};
    const RgbaImage moved = Shifted(image, by);
    const std::vector<std::string> followed = StartScreenFaults(moved, layout.Moved(by));
    for (const std::string& fault : followed) ADD_FAILURE() << "with everything moved: " << fault;
    const std::vector<std::string> stale = StartScreenFaults(moved, layout);
    std::printf("%zu checks fail against the layout left where it was\n", stale.size());
    EXPECT_GE(stale.size(), 10u) << "the checks stay where they were";
}

TEST_F(MainSceneShotTest, EachModeShowsItsTargetAndBackdrop) {
    struct Case {
        const char* script;
        double minimumAspect, maximumAspect;  // width over height of the target's wood
        bool floorBelow;                      // the dark floor of the flat mode's backdrop
    };
    const Case cases[] = {
        {"press ModeCube\n", 0.8, 1.25, false},
        {"press ModeFlat\n", 1.2, 2.5, true},  // a disc lying flat, seen from above
    };
    ShotLayout layout;
    ASSERT_NO_FATAL_FAILURE(ReadLayout(_folder / "layout-data", layout));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::string output;
        // Long enough for the new target to have come in.
        const RgbaImage image = Shoot(c.script, 1.5, output);
        ASSERT_EQ(image.width, int(platform::ReferenceWidth)) << output;
        const Extent target = WoodAbove(image, layout.fieldTop, int(layout.hint.Min().y));
        ASSERT_GT(target.count, 5000);
        EXPECT_NEAR(target.Middle(), layout.knife.Center().x, 20) << "straight ahead of the knife";
        const double aspect = double(target.Width()) / target.Height();
        EXPECT_GT(aspect, c.minimumAspect);
        EXPECT_LT(aspect, c.maximumAspect);
        // The backdrop by the right edge: beside the target, and beside the prompt's row down to the knife.
        const int edge = image.width - 40;
        const glm::u8vec4 sky = image.At(edge, layout.fieldTop + 74),
                          low = image.At(edge, int(layout.knife.Min().y) - 70);
        const int skyLight = sky.x + sky.y + sky.z, lowLight = low.x + low.y + low.z;
        if (c.floorBelow)
            EXPECT_LT(lowLight * 2, skyLight) << "a dark floor under a light sky";
        else
            EXPECT_GT(lowLight * 2, skyLight) << "no floor";
    }
}

}  // namespace
