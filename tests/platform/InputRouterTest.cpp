/*
 * Checks which widget a pointer press reaches and what comes of it. The fixture builds canvases of
 * the full reference size with buttons stacked at their centre, so position decides nothing and
 * draw order, activity and flags decide everything. Click makes a whole click, HitTest asks what
 * is on top without pressing, and PointerDown, PointerMove and PointerUp play a gesture step by
 * step. The last test checks the arithmetic of a row layout and needs no pointer.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DragArea.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/InputRouter.h"
#include "platform/ui/Panel.h"

using namespace platform;

namespace {

class InputRouterTest : public ::testing::Test {
protected:
    // The name hides the component type inside this class, which is why that type is written
    // platform::Canvas here and in the tests.
    GameObject& Canvas(const char* name, int order) {
        GameObject& root = engine.CreateObject(name);
        root.AddComponent<platform::Canvas>()->sortOrder = order;
        root.AddComponent<Widget>()->size = {ReferenceWidth, ReferenceHeight};
        return root;
    }
    // Leaves the position at its default, so buttons made this way overlap at Center(). The
    // counter is captured by reference and has to outlive the clicks.
    Button& MakeButton(GameObject& parent, const char* name, int& clicks) {
        GameObject& object = engine.CreateObject(name, &parent);
        auto* button = object.AddComponent<Button>();
        button->size = {200, 100};
        button->OnClick.Add(button, [&clicks] { ++clicks; });
        return *button;
    }
    Vec2 Center() const { return {ReferenceWidth / 2, ReferenceHeight / 2}; }
    Engine engine;
    // Built from the engine, so it must be declared after it.
    InputRouter router{engine};
};

TEST_F(InputRouterTest, ClickGoesToTheTopmostWidgetOnly) {
    GameObject& back = Canvas("back", 0);
    GameObject& front = Canvas("front", 10);
    int backClicks = 0, frontClicks = 0;
    MakeButton(back, "under", backClicks);
    MakeButton(front, "over", frontClicks);
    // The canvas of higher sort order is on top.
    const ClickOutcome outcome = router.Click(Center());
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
    // Acted means a widget did something with the click. A click that is stopped without effect
    // gives Consumed, as the panel test shows.
    EXPECT_EQ(outcome.result, ClickResult::Acted);
    EXPECT_EQ(outcome.actor->Name(), "over");

    front.SetActive(false);  // hidden: the button under it gets the click
    router.Click(Center());
    EXPECT_EQ(backClicks, 1);
}

// The widgets of the canvases are kept between presses; every change that moves a press must still reach it,
// including those that do not change the scenes' shape (a component disabled, a canvas re-sorted).
TEST_F(InputRouterTest, PressesFollowEveryChangeBetweenThem) {
    GameObject& back = Canvas("back", 0);
    GameObject& front = Canvas("front", 10);
    int backClicks = 0, frontClicks = 0, lateClicks = 0;
    MakeButton(back, "under", backClicks);
    Button& over = MakeButton(front, "over", frontClicks);
    // Asks without clicking, so the checks have no effect of their own and lateClicks must still
    // be 0 at the end. The root widgets cover the centre too but don't take presses: with the
    // front button disabled the answer is "under", not "front".
    const auto topmost = [&] {
        const Widget* hit = router.HitTest(Center());
        return hit ? hit->Owner().Name() : std::string("nothing");
    };
    // Each change builds on the ones before it, so the entries can't be reordered or run alone.
    struct Change {
        const char* what;
        std::function<void()> apply;
        const char* expected;
    };
    // Set by the step that adds the button and used by the next one, which destroys it; both
    // capture this pointer by reference.
    GameObject* late = nullptr;
    const Change changes[] = {
        {"as made", [] {}, "over"},
        {"the front button disabled", [&] { over.SetEnabled(false); }, "under"},
        {"enabled again", [&] { over.SetEnabled(true); }, "over"},
        {"the canvases re-sorted", [&] { front.GetComponent<platform::Canvas>()->sortOrder = -1; }, "under"},
        {"sorted back", [&] { front.GetComponent<platform::Canvas>()->sortOrder = 10; }, "over"},
        {"a button added on top", [&] { late = &MakeButton(front, "late", lateClicks).Owner(); }, "late"},
        {"that button marked for destruction", [&] { engine.Destroy(*late); }, "over"},
        {"the front canvas deactivated", [&] { front.SetActive(false); }, "under"},
        {"the back button moved under the front canvas, active again",
         [&] {
             // An inactive canvas would hide the button moved into it. Once there, "under" is the
             // last sibling and so drawn over "over".
             front.SetActive(true);
             back.FindChild("under")->SetParent(&front, ParentMode::KeepLocal);
         },
         "under"},
    };
    // Asking after every change fills the router's kept widgets again, so each following change
    // meets a filled list.
    for (const Change& change : changes) {
        change.apply();
        EXPECT_EQ(topmost(), change.expected) << change.what;
    }
    std::vector<std::string> order;
    for (const Widget* widget : router.WidgetsInDrawOrder()) order.push_back(widget->Owner().Name());
    // Parents come before their children and later siblings after earlier ones. "late" is missing
    // although no step has deleted it: the mark is enough.
    EXPECT_EQ(order, (std::vector<std::string>{"back", "front", "over", "under"}));
    EXPECT_EQ(lateClicks, 0);
}

TEST_F(InputRouterTest, PanelFlagsGateInteractionAndPresses) {
    GameObject& root = Canvas("root", 0);
    int underClicks = 0, clicks = 0;
    // Made before the group, so it is drawn beneath it and gets a press only when the group lets
    // it through.
    MakeButton(root, "under", underClicks);
    GameObject& group = engine.CreateObject("group", &root);
    auto* panel = group.AddComponent<Panel>();
    panel->size = {540, 960};
    Button& button = MakeButton(group, "button", clicks);

    panel->interactable = false;  // the button still covers what is under it, but does nothing
    EXPECT_EQ(router.Click(Center()).result, ClickResult::Consumed);
    EXPECT_EQ(clicks + underClicks, 0);

    panel->interactable = true;
    panel->blocksRaycasts = false;  // presses pass through the whole group
    // The flag on the panel covers the button inside it too, or that button would have taken this
    // click.
    router.Click(Center());
    EXPECT_EQ(underClicks, 1);
    EXPECT_EQ(clicks, 0);

    panel->blocksRaycasts = true;
    // The button's own flag works like the panel's: it still stops the press and does nothing with
    // it.
    button.interactable = false;
    EXPECT_EQ(router.Click(Center()).result, ClickResult::Consumed);
    button.interactable = true;
    router.Click(Center());
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputRouterTest, PressAndReleaseOnDifferentWidgetsIsNoClickAndDragsReachDragAreas) {
    GameObject& root = Canvas("root", 0);
    int clicks = 0;
    Button& button = MakeButton(root, "button", clicks);
    // The centres are 500 apart, while the half heights of 50 and 150 add up to 200, so button and
    // drag area don't overlap.
    button.position = {0, -300};
    GameObject& pages = engine.CreateObject("pages", &root);
    auto* drag = pages.AddComponent<DragArea>();
    drag->size = {540, 300};
    drag->position = {0, 200};
    float moved = 0, total = 0;
    // Sums what each move reports, while the subscription below keeps the one value given at the
    // end.
    const Subscription moving = drag->OnDragged.Subscribe([&](Vec2 d) { moved += d.x; });
    const Subscription ending = drag->OnDragEnded.Subscribe([&](Vec2 d) { total = d.x; });

    router.PointerDown(button.Bounds().Center());
    router.PointerUp(drag->Bounds().Center());
    EXPECT_EQ(clicks, 0);

    const Vec2 start = drag->Bounds().Center();
    router.PointerDown(start);
    // The pointer goes to -50, -100, -150 and -200. Each report must be the step since the last,
    // four times -50; distances from the start would add up to -500.
    for (int i = 1; i <= 4; ++i) router.PointerMove(start + Vec2(-50.0f * float(i), 0));
    router.PointerUp(start + Vec2(-200, 0));
    EXPECT_FLOAT_EQ(total, -200);
    EXPECT_FLOAT_EQ(moved, -200);
}

TEST_F(InputRouterTest, HorizontalLayoutCentresItsChildren) {
    GameObject& root = Canvas("root", 0);
    GameObject& row = engine.CreateObject("row", &root);
    auto* layout = row.AddComponent<HorizontalLayout>();
    layout->spacing = 10;
    for (int i = 0; i < 3; ++i) engine.CreateObject("mark", &row).AddComponent<Widget>()->size = {20, 20};
    // Called directly, so no frame has to run. Three widths of 20 and two gaps of 10 make 80, from
    // -40 to 40, which puts the centres at -30, 0 and 30.
    layout->Arrange();
    EXPECT_FLOAT_EQ(row.Child(0)->GetComponent<Widget>()->position.x, -30);
    EXPECT_FLOAT_EQ(row.Child(1)->GetComponent<Widget>()->position.x, 0);
    EXPECT_FLOAT_EQ(row.Child(2)->GetComponent<Widget>()->position.x, 30);
}

}  // namespace
