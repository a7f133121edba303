// Plays the shipped game in a real window (a fresh data folder), lets it write a screenshot and
// checks by the pixels that the play field and the menu stand where a player expects them.

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/GameProcess.h"
#include "platform/render/RgbaImage.h"
#include "render/TestDisplay.h"

namespace {

namespace fs = std::filesystem;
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
};

template <class Predicate>
int Count(const RgbaImage& image, Box box, Predicate is) {
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) count += is(image.At(x, y)) ? 1 : 0;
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

// Rows from the play field's top (below the level read-out's golden marks and the start screen's corner buttons,
// whose gift is red and gold) to `bottom`.
constexpr int FieldTop = 176;

Extent WoodAbove(const RgbaImage& image, int bottom) {
    Extent e;
    for (int y = FieldTop; y < bottom; ++y)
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

TEST_F(MainSceneShotTest, StartOfTheMainSceneShowsTargetKnifeAndMenu) {
    std::string output;
    const RgbaImage image = Shoot("", 0.5, output);
    ASSERT_EQ(image.width, 540) << output;
    ASSERT_EQ(image.height, 960);
    EXPECT_TRUE(fs::exists(_folder / "data" / "GameData.json")) << "the first start is saved";

    // The target: a round wooden disc in the upper middle.
    const Extent target = WoodAbove(image, 560);
    ASSERT_GT(target.count, 20000) << "no wooden target above the knife";
    EXPECT_NEAR(target.Middle(), 270, 20);
    EXPECT_GT(target.centreY, 200);
    EXPECT_LT(target.centreY, 480);
    // Seen from above and in front, the disc's face leans back a little.
    EXPECT_NEAR(double(target.Width()) / target.Height(), 1.1, 0.2) << "a round disc faces the player";
    EXPECT_NEAR(target.Width(), 270, 25) << "the target fills about half the width";
    EXPECT_EQ(Count(image, {130, 140, 410, FieldTop}, Wood), 0) << "the target stays clear of the level read-out";

    // The held knife at the bottom middle: a bright blade over a wooden handle.
    const int blade = Count(image, {180, 760, 360, 850}, BrightMetal);
    EXPECT_GT(blade, 400) << "no blade at the bottom middle";
    // (Below 870 the knives-left icons start.)
    EXPECT_EQ(Count(image, {0, 620, 150, 870}, BrightMetal) + Count(image, {390, 620, 540, 870}, BrightMetal), 0)
        << "the knife stands in the middle";
    // The prompt runs across in the open space between the target and the knife.
    EXPECT_GT(Count(image, {150, 570, 390, 612}, White), 400) << "the start screen's prompt";
    EXPECT_EQ(Count(image, {150, 640, 250, 870}, White) + Count(image, {290, 640, 390, 870}, White), 0)
        << "nothing written by the knife";
    EXPECT_GT(Count(image, {230, 815, 310, 870}, Wood), 120) << "the knife's handle, below its blade";
    EXPECT_EQ(Count(image, {180, 620, 360, 760}, Wood), 0) << "nothing of the knife above its blade";

    // The labelled level ("LEVEL 1") at the top middle, the coins with their coin at the top
    // right, the first level's two progress points with the first lit.
    EXPECT_GT(Count(image, {170, 45, 260, 90}, White), 150) << "the word LEVEL";
    EXPECT_GT(Count(image, {300, 45, 370, 90}, White), 40) << "level number";
    EXPECT_GT(Count(image, {20, 24, 72, 76}, White), 100) << "the start screen's settings button";
    EXPECT_EQ(Count(image, {90, 30, 160, 100}, White), 0) << "nothing else beside the level";
    EXPECT_GT(Count(image, {380, 22, 416, 58}, Gold), 300) << "the coin by the count";
    EXPECT_GT(Count(image, {420, 20, 470, 62}, Gold), 20) << "coin count";
    EXPECT_GT(Count(image, {228, 100, 262, 136}, Gold), 300) << "first progress point lit";
    EXPECT_EQ(Count(image, {268, 98, 310, 138}, Gold), 0) << "the boss point not lit";

    // The three mode buttons in a column up the left edge beside the target, the first one (selected) larger,
    // and nothing of them in the lower part of the screen, where the thumb taps to throw.
    const int centres[3] = {222, 312, 402};
    for (int centre : centres)
        EXPECT_GT(Count(image, {14, centre - 30, 114, centre + 30}, ButtonBlue), 2000) << "mode button at y " << centre;
    EXPECT_EQ(Count(image, {0, 576, 540, 960}, ButtonBlue), 0) << "nothing blue where the thumb throws";
    // Under the knife in hand the knives left, three bright blades: a new level's target takes three.
    for (int centre : {242, 270, 298})
        EXPECT_GT(Count(image, {centre - 6, 886, centre + 6, 912}, BrightMetal), 100)
            << "a bright knife left at x " << centre;
    EXPECT_EQ(Count(image, {0, 886, 228, 912}, BrightMetal) + Count(image, {312, 886, 540, 912}, BrightMetal), 0)
        << "and no more than three";
    EXPECT_GT(Count(image, {3, 205, 7, 240}, ButtonBlue), 30) << "the selected button stands wider";
    EXPECT_EQ(Count(image, {3, 295, 7, 330}, ButtonBlue), 0) << "the others do not";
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::string output;
        // Long enough for the new target to have come in.
        const RgbaImage image = Shoot(c.script, 1.5, output);
        ASSERT_EQ(image.width, 540) << output;
        const Extent target = WoodAbove(image, 560);
        ASSERT_GT(target.count, 5000);
        EXPECT_NEAR(target.Middle(), 270, 20);
        const double aspect = double(target.Width()) / target.Height();
        EXPECT_GT(aspect, c.minimumAspect);
        EXPECT_LT(aspect, c.maximumAspect);
        const glm::u8vec4 sky = image.At(500, 250), low = image.At(500, 700);
        const int skyLight = sky.x + sky.y + sky.z, lowLight = low.x + low.y + low.z;
        if (c.floorBelow)
            EXPECT_LT(lowLight * 2, skyLight) << "a dark floor under a light sky";
        else
            EXPECT_GT(lowLight * 2, skyLight) << "no floor";
    }
}

}  // namespace
