/*
 * Checks drawing and particle logic without opening a window. The widget tests let the painter
 * record commands into a draw list and then examine those commands, so they rely on the order in
 * which the parts of a widget are added. The particle test steps a system by hand through a whole
 * lifetime. The font test points the search at a temporary folder through an environment variable
 * and clears it again, since that setting belongs to the whole process.
 */
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/render/FontLocator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/WidgetPainter.h"

using namespace platform;

namespace {

// Copies the rectangles out in drawing order and skips other kinds of command. The order matters
// to callers: the slider test takes the last one as the knob.
std::vector<RectCommand> Rects(const DrawList& list) {
    std::vector<RectCommand> rects;
    for (const Command2D& command : list.Commands()) {
        if (const auto* rect = std::get_if<RectCommand>(&command)) {
            rects.push_back(*rect);
        }
    }
    return rects;
}

// Largest minus smallest channel, so any grey gives 0. The green used below gives 0.75 - 0.2 =
// 0.55.
float Saturation(const glm::vec4& c) { return std::max({c.x, c.y, c.z}) - std::min({c.x, c.y, c.z}); }

// The face is the rectangle of the button's own size and colour look (not the shadow or shine).
const RectCommand& Face(const std::vector<RectCommand>& rects, const Rect& area) {
    for (const RectCommand& rect : rects) {
        if (rect.area.size == area.size && rect.softness == 0.0f) {
            return rect;
        }
    }
    // Throwing fails the test at once, where there is no rectangle a reference could be returned
    // to.
    throw std::runtime_error("no face");
}

}  // namespace

TEST(WidgetPainter, ButtonLooksDifferAsAPlayerExpects) {
    const Rect area{{100.0f, 500.0f}, {200.0f, 70.0f}};
    const glm::vec4 green{0.2f, 0.75f, 0.3f, 1.0f};
    DrawList normal;
    DrawList pressed;
    DrawList disabled;
    WidgetPainter::Button(normal, area, green, ButtonLook::Normal, "PLAY", 1.0f);
    WidgetPainter::Button(pressed, area, green, ButtonLook::Pressed, "PLAY", 1.0f);
    WidgetPainter::Button(disabled, area, green, ButtonLook::NotInteractable, "PLAY", 1.0f);

    // Kept as a copy on purpose. Face returns a reference into the temporary vector from Rects,
    // which is gone at the end of the statement.
    const RectCommand normalFace = Face(Rects(normal), area);
    const RectCommand pressedFace = Face(Rects(pressed), area);
    const RectCommand disabledFace = Face(Rects(disabled), area);
    EXPECT_EQ(normalFace.color, green);
    EXPECT_EQ(pressedFace.area.position.y, area.position.y + WidgetPainter::PressDepth) << "sinks";
    EXPECT_LT(pressedFace.color.y, green.y) << "darker";
    // Half of the green's 0.55, so the disabled face must stay below 0.275.
    EXPECT_LT(Saturation(disabledFace.color), Saturation(green) * 0.5f) << "greyed";
    EXPECT_EQ(disabledFace.color.w, 1.0f) << "opaque: nothing shows through it";
    const auto hasShadow = [](const DrawList& list) {
        const auto rects = Rects(list);
        return std::any_of(rects.begin(), rects.end(), [](const RectCommand& r) { return r.softness > 0.0f; });
    };
    EXPECT_TRUE(hasShadow(normal));
    EXPECT_FALSE(hasShadow(disabled)) << "a disabled button lies flat";

    // The label has to be the last command, drawn over the face and the shine. Its anchor is the
    // centre of the area, here (200, 535).
    const auto* label = std::get_if<TextCommand>(&normal.Commands().back());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "PLAY");
    EXPECT_EQ(label->anchor, area.Center());
}

TEST(WidgetPainter, PanelOpacityFadesEverythingDrawnInIt) {
    DrawList list;
    WidgetPainter::Panel(list, {{0, 0}, {540, 960}}, {0, 0, 0, 0.8f}, 0.5f);
    WidgetPainter::Button(list, {{100, 100}, {200, 60}}, {1, 0, 0, 1}, ButtonLook::Normal, "OK", 0.5f, Sprite::Check);
    WidgetPainter::Slider(list, {{100, 300}, {300, 40}}, 0.5f, {0, 0, 1, 1}, ButtonLook::Normal, 0.5f);
    // The visitor reads the colour of whichever command is held, so it compiles only while each
    // kind of command has a color field.
    const auto alphaOf = [](const Command2D& command) {
        return std::visit([](const auto& c) { return c.color.w; }, command);
    };
    ASSERT_GT(list.Commands().size(), 5u);
    // The panel's own alpha times the opacity: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(alphaOf(list.Commands()[0]), 0.4f);
    for (const Command2D& command : list.Commands()) {
        // The colours passed in have an alpha of at most 1, so 0.5 is the ceiling. A part drawn
        // without the opacity, such as a label or an icon at full alpha, would exceed it.
        EXPECT_LE(alphaOf(command), 0.5f);
    }
}

TEST(WidgetPainter, SliderKnobFollowsTheValueAndStaysOnTheTrack) {
    const Rect area{{100.0f, 300.0f}, {300.0f, 40.0f}};
    struct Case {
        float Value;
        float KnobCentreX;
    };
    // The knob's centre travels from half a knob inside the left end to half a knob inside the right.
    const Case cases[] = {{0.0f, 120.0f}, {0.5f, 250.0f}, {1.0f, 380.0f}, {-3.0f, 120.0f}, {7.0f, 380.0f}};
    // The knob is as wide as the slider is high, 40, so its centre runs from 120 to 380. A value
    // of 0.5 gives 120 + 0.5 * 260 = 250, while -3 and 7 are held at the ends.
    for (const Case& c : cases) {
        DrawList list;
        WidgetPainter::Slider(list, area, c.Value, {0, 0, 1, 1}, ButtonLook::Normal, 1.0f);
        const RectCommand knob = Rects(list).back();
        EXPECT_FLOAT_EQ(knob.area.Center().x, c.KnobCentreX) << c.Value;
    }
}

TEST(ParticleSystem, ParticlesFlyFallFadeAndExpire) {
    // The second argument is the capacity that the next burst runs into.
    ParticleSystem particles(7, 50);
    ParticleEmission burst;
    burst.position = {1.0f, 2.0f, 3.0f};
    burst.count = 30;
    burst.direction = {0.0f, 0.0f, -1.0f};
    // No spread makes the direction exact, so sideways speed can be tested against almost zero and
    // any later fall comes from gravity.
    burst.spread = 0.0f;
    burst.lifetime = 1.0f;
    burst.gravity = -10.0f;
    particles.Emit(burst);
    ASSERT_EQ(particles.Particles().size(), 30u);
    for (const Particle& particle : particles.Particles()) {
        EXPECT_LT(particle.velocity.z, 0.0f);
        EXPECT_NEAR(glm::length(glm::vec2(particle.velocity.x, particle.velocity.y)), 0.0f, 0.02f) << "no spread";
    }
    // Another 30 would make 60. The system stops at 50 instead of growing.
    particles.Emit(burst);
    EXPECT_EQ(particles.Particles().size(), 50u) << "capacity";

    // Gravity of -10 over 0.2 seconds changes the vertical speed by about -2, far more than the
    // small sideways tolerance above.
    particles.Update(0.2f);
    for (const Particle& particle : particles.Particles()) {
        EXPECT_LT(particle.velocity.y, 0.0f) << "gravity";
        EXPECT_LT(particle.position.z, 3.0f);
        EXPECT_LT(particle.CurrentOpacity(), 1.0f);
    }
    DrawList list;
    list.AddParticles(particles);
    EXPECT_EQ(list.Particles().size(), 50u);
    // The total age is now 1.2 seconds, and expired particles must be removed, not merely drawn
    // clear.
    particles.Update(1.0f);  // every lifetime is at most 1 second
    EXPECT_TRUE(particles.Particles().empty());
}

TEST(FontLocator, FindsDejaVuAndHonoursAFolderOfOurOwn) {
    const auto regular = FontLocator::Find(FontWeight::Regular);
    ASSERT_TRUE(regular.has_value()) << "install fonts-dejavu-core";
    EXPECT_EQ(regular->filename(), "DejaVuSans.ttf");
    const auto bold = FontLocator::Find(FontWeight::Bold);
    ASSERT_TRUE(bold.has_value());
    EXPECT_EQ(bold->filename(), "DejaVuSans-Bold.ttf");

    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("font-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the search. Its contents are no real font: the locator is expected to go by the file name
    // alone.
    std::ofstream(folder / "DejaVuSans.ttf") << "stand-in";
    ::setenv("KNIFE_FONT_DIR", folder.c_str(), 1);
    EXPECT_EQ(FontLocator::Find(FontWeight::Regular), folder / "DejaVuSans.ttf");
    // Bold is found elsewhere rather than falling back while a real bold face exists.
    EXPECT_EQ(FontLocator::Find(FontWeight::Bold), bold);
    ::unsetenv("KNIFE_FONT_DIR");
    std::filesystem::remove_all(folder);
}
