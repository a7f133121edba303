/*
 * Checks which points a rectangle contains, then checks the same edge rule through real buttons.
 * The first test compares containment with a table of points on, just inside and just outside the
 * edges. The fixture builds a canvas with three buttons that touch each other. Its test sends
 * clicks through the router, and the callbacks record which button answered in one shared list.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/Rect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputRouter.h"

using namespace platform;

namespace {

struct EdgeCase {
    const char* where;
    glm::vec2 point;
    bool inside;
};

TEST(Rect, HoldsItsLeftAndTopEdgesButNotItsRightAndBottomOnes) {
    // The pairs are position and size, so the rectangle spans x 10..110 and y 20..70, and 110 and
    // 70 are the first values outside.
    const Rect rect{{10, 20}, {100, 50}};
    const std::vector<EdgeCase> cases{
        {"top-left corner", {10, 20}, true},
        {"left edge", {10, 40}, true},
        {"top edge", {60, 20}, true},
        {"middle", {60, 45}, true},
        {"just inside the right edge", {109.99f, 45}, true},
        {"right edge", {110, 45}, false},
        {"bottom edge", {60, 70}, false},
        {"bottom-right corner", {110, 70}, false},
        {"top-right corner", {110, 20}, false},
        {"bottom-left corner", {10, 70}, false},
        {"left of it", {9.99f, 45}, false},
        {"above it", {60, 19.99f}, false},
    };
    for (const EdgeCase& c : cases) EXPECT_EQ(rect.Contains(c.point), c.inside) << c.where;
    EXPECT_EQ(rect.Center(), glm::vec2(60, 45));
    EXPECT_EQ(Rect::FromMinMax({10, 20}, {110, 70}), rect);
}

// Two buttons that share an edge: a press on it belongs to the one whose left or top edge it is,
// whichever is drawn on top.
class SharedEdgeTest : public ::testing::Test {
protected:
    SharedEdgeTest() {
        GameObject& root = engine.CreateObject("canvas");
        root.AddComponent<Canvas>();
        root.AddComponent<Widget>()->size = {ReferenceWidth, ReferenceHeight};
        // Drawn first, so the left button is on top of it.
        AddButton(root, "right", {200, 0});
        AddButton(root, "below", {0, 100});
        AddButton(root, "left", {0, 0});
    }
    void AddButton(GameObject& parent, const char* name, Vec2 position) {
        GameObject& object = engine.CreateObject(name, &parent);
        auto* button = object.AddComponent<Button>();
        // With this size, the offsets of 200 in x and 100 in y make the buttons touch without a
        // gap: "right" starts at x 370 and "below" at y 530.
        button->size = {200, 100};
        button->position = position;
        // The closure keeps the bare pointer, so the name must outlive the button, as the string
        // literals passed here do.
        button->OnClick.Add(button, [this, name] { clicked.push_back(name); });
    }
    Engine engine;
    InputRouter router{engine};
    std::vector<std::string> clicked;
};

TEST_F(SharedEdgeTest, APressOnASharedEdgeGoesToTheWidgetItOpens) {
    // The left button spans x 170..370 and y 430..530 of the reference canvas.
    const std::vector<std::pair<Vec2, std::vector<std::string>>> presses{
        {{370, 480}, {"right"}},
        {{270, 530}, {"below"}},
        {{170, 430}, {"left"}},
        {{369.5f, 529.5f}, {"left"}},
    };
    for (const auto& [point, expected] : presses) {
        // Emptied before each press, so the comparison also catches a press that reaches two
        // buttons.
        clicked.clear();
        router.Click(point);
        EXPECT_EQ(clicked, expected) << point.x << "," << point.y;
    }
}

}  // namespace
