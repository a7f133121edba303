#include "PhysicsTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace physics_test;

// The tests use the impulse as a speed without dividing by the mass, which holds for a knife of
// mass 1. Another mass would put the expected arrival step out.
constexpr float ThrowImpulse = 40.0f;

struct TargetCase {
    const char* name;
    float speedFactor;
    glm::vec3 targetSize;
    friend void PrintTo(const TargetCase& param, std::ostream* out) { *out << param.name; }
};

class KnifeAgainstThinTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(KnifeAgainstThinTarget, StopsAtTheSurfaceWithOneContactInTheArrivalStep) {
    const TargetCase& param = GetParam();
    PhysicsWorld world;
    constexpr float targetZ = 10.0f;
    BodyId target = world.CreateBody(StillBox({0.0f, 0.0f, targetZ}, param.targetSize));
    BodyId knife = world.CreateBody(Knife({0.0f, 0.0f, 0.0f}));
    world.SetGravityMode(knife, GravityMode::Off);
    world.AddForce(knife, {0.0f, 0.0f, ThrowImpulse * param.speedFactor}, ForceMode::Impulse);

    // The face turned towards the knife. For a target 0.05 thick it lies at 10 - 0.025 = 9.975.
    float surfaceZ = targetZ - param.targetSize.z * 0.5f;
    float gap = surfaceZ - KnifeSize.z * 0.5f;
    float stepLength = ThrowImpulse * param.speedFactor * PhysicsWorld::FixedStep;
    // Steps count from 1, so a gap of 3.2 step lengths is closed during step 4, hence the rounding
    // up.
    int arrivalStep = int(std::ceil(gap / stepLength));

    float furthestTip = 0.0f;
    float tipAfterArrival = 0.0f;
    Recorded recorded = RunSteps(world, 120, [&](int step) {
        // By the time the callback gets this number the arrival step is over, so the pose shows
        // where that step left the knife.
        if (step == arrivalStep + 1) {
            tipAfterArrival = world.GetPose(knife).position.z + KnifeSize.z * 0.5f;
        }
        // Kept over the whole run, as a knife that goes too deep and is pushed back would look
        // right at the end.
        furthestTip = std::max(furthestTip, world.GetPose(knife).position.z + KnifeSize.z * 0.5f);
    });

    auto contacts = recorded.ContactsOf(knife, target);
    // One contact in 120 steps: staying against the target must not report the pair again. The
    // assertion also guards the index below.
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].step, arrivalStep);
    ASSERT_FALSE(contacts[0].event.points.empty());
    for (const ContactPoint& point : contacts[0].event.points) {
        BodyId first = contacts[0].event.first;
        // Which body comes first in an event is not fixed, so the side is chosen here. With the
        // target first, the normal sits on the knife and points on to the target, +z; with the
        // knife first it points back, -z.
        glm::vec3 onTarget = first == target ? point.pointOnFirst : point.pointOnSecond;
        EXPECT_NEAR(onTarget.z, surfaceZ, 0.01f);
        EXPECT_LE(std::abs(onTarget.x), KnifeSize.x);
        // On the second body, towards the first.
        EXPECT_NEAR(point.normal.z, first == target ? 1.0f : -1.0f, 1e-3f);
    }
    EXPECT_NEAR(tipAfterArrival, surfaceZ, 0.01f);
    // The allowance of 0.02 is less than the 0.05 of the thin targets, so a knife that came out
    // behind one fails.
    EXPECT_LT(furthestTip, surfaceZ + 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, KnifeAgainstThinTarget,
                         ::testing::Values(TargetCase{"ThinTargetAtThrowSpeed", 1.0f, {2.0f, 2.0f, 0.05f}},
                                           TargetCase{"ThinTargetAtTwiceThrowSpeed", 2.0f, {2.0f, 2.0f, 0.05f}},
                                           TargetCase{"ThinTargetAtFiveTimesThrowSpeed", 5.0f, {2.0f, 2.0f, 0.05f}},
                                           TargetCase{"StuckKnifeEndOnAtThrowSpeed", 1.0f, KnifeSize},
                                           TargetCase{"StuckKnifeEndOnAtFiveTimesThrowSpeed", 5.0f, KnifeSize},
                                           TargetCase{
                                               "StuckKnifeAcrossAtFiveTimesThrowSpeed", 5.0f, {1.0f, 0.1f, 0.1f}}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace

namespace {

using namespace physics_test;

struct CrossingCase {
    const char* name;
    float speedFactor;
    // A small ball instead of a knife: compact, so only continuous detection sweeps it.
    bool ball = false;
    friend void PrintTo(const CrossingCase& param, std::ostream* out) { *out << param.name; }
};

class KnifeThroughThinTrigger : public ::testing::TestWithParam<CrossingCase> {};

// The trigger is thinner than the way a fast knife covers in one step, so only a sweep can see the crossing.
TEST_P(KnifeThroughThinTrigger, EntersOnceAndFliesOnUnchanged) {
    // Both worlds throw through this one function, so the trigger is the sole difference between
    // them.
    auto throwKnife = [&](PhysicsWorld& world) {
        BodyDescription thrown = Knife({0.0f, 0.0f, 0.0f});
        if (GetParam().ball) {
            thrown.shapes = {ShapeDescription::Sphere(0.05f)};
            thrown.detection = CollisionDetection::Continuous;
        }
        BodyId knife = world.CreateBody(thrown);
        world.AddForce(knife, {0.0f, 0.0f, 40.0f * GetParam().speedFactor}, ForceMode::Impulse);
        return knife;
    };
    // The undisturbed flight, run for the same 20 steps, gives the values to compare with.
    PhysicsWorld plain;
    BodyId plainKnife = throwKnife(plain);
    RunSteps(plain, 20);

    PhysicsWorld world;
    BodyId trigger = world.CreateBody(StillBox({0.0f, 0.0f, 5.0f}, {2.0f, 2.0f, 0.05f}, ShapeRole::Trigger));
    BodyId knife = throwKnife(world);
    Recorded recorded = RunSteps(world, 20);

    ASSERT_EQ(recorded.entries.size(), 1u);
    EXPECT_EQ(recorded.entries[0].event.body, knife);
    EXPECT_EQ(recorded.entries[0].event.triggerBody, trigger);
    EXPECT_EQ(recorded.entries[0].event.triggerShape, 0);
    EXPECT_TRUE(recorded.contacts.empty());
    // Exact equality is meant: both flights do the same arithmetic, so even a tiny push or a
    // shortened step caused by the trigger would show.
    EXPECT_EQ(world.GetPose(knife).position, plain.GetPose(plainKnife).position);
    EXPECT_EQ(world.GetVelocity(knife), plain.GetVelocity(plainKnife));
}

INSTANTIATE_TEST_SUITE_P(Speeds, KnifeThroughThinTrigger,
                         ::testing::Values(CrossingCase{"ThrowSpeed", 1.0f}, CrossingCase{"FiveTimesThrowSpeed", 5.0f},
                                           CrossingCase{"ContinuousBallAtFiveTimesThrowSpeed", 5.0f, true}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(TriggerEntry, OneEntryPerBodyAndTriggerShape) {
    PhysicsWorld world;
    // A trigger body of two shapes, one behind the other; a solid shape of it must not count as a trigger.
    BodyDescription gate = StillBox({0.0f, 0.0f, 0.0f}, {4.0f, 0.5f, 0.5f}, ShapeRole::Trigger);
    // The index of a shape is its place in this list: 0 and 1 are triggers, 2 is the solid one.
    // Their centres lie at y = 0, -1 and -6.
    gate.shapes.push_back(ShapeDescription::Box({4.0f, 0.5f, 0.5f}, {0.0f, -1.0f, 0.0f}, ShapeRole::Trigger));
    gate.shapes.push_back(ShapeDescription::Box({4.0f, 0.5f, 0.5f}, {0.0f, -6.0f, 0.0f}));
    BodyId trigger = world.CreateBody(gate);

    // Two slow boxes fall through both trigger shapes side by side and come to rest on the solid one.
    std::vector<BodyId> falling;
    for (float x : {-1.0f, 1.0f}) {
        BodyDescription box;
        box.pose.position = {x, 2.0f, 0.0f};
        box.shapes = {ShapeDescription::Sphere(0.2f)};
        falling.push_back(world.CreateBody(box));
    }
    Recorded recorded = RunSteps(world, 150);

    std::vector<std::pair<BodyId, int>> entered;
    for (const auto& entry : recorded.entries) {
        EXPECT_EQ(entry.event.triggerBody, trigger);
        entered.emplace_back(entry.event.body, entry.event.triggerShape);
    }
    // Sorted by body, then shape, so the order of delivery does not matter. The expected list
    // names falling[0] first, which relies on the body created earlier having the lower index.
    std::sort(entered.begin(), entered.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first.index, a.second) < std::tie(b.first.index, b.second);
    });
    std::vector<std::pair<BodyId, int>> expected = {{falling[0], 0}, {falling[0], 1}, {falling[1], 0}, {falling[1], 1}};
    EXPECT_EQ(entered, expected);
    for (BodyId ball : falling) {
        auto contacts = recorded.ContactsOf(ball, trigger);
        ASSERT_EQ(contacts.size(), 1u);
        ASSERT_FALSE(contacts[0].event.points.empty());
        const ContactPoint& point = contacts[0].event.points[0];
        // The solid shape, and not one of the triggers passed on the way.
        EXPECT_EQ(contacts[0].event.first == trigger ? point.shapeOnFirst : point.shapeOnSecond, 2);
    }
    // Centre of the solid shape, plus its half height, plus the radius of the sphere: -5.55.
    EXPECT_NEAR(world.GetPose(falling[0]).position.y, -6.0f + 0.25f + 0.2f, 0.05f);
}

// A trigger reports a body the world moves itself: a dynamic one, or the dynamic body a trigger shape belongs to.
// Two bodies the game places (kinematic), one carrying the trigger, never report anything: a turning target's
// pieces and the knives stuck in it are not tested against each other every step.
TEST(TriggerEntry, OnlyWhenOneSideIsDynamic) {
    struct Case {
        const char* name;
        BodyMotion mover;
        ShapeRole moverRole;
        ShapeRole stillRole;
        bool entered;
    };
    for (Case test : {Case{"dynamic body into a kinematic trigger", BodyMotion::Dynamic, ShapeRole::Solid,
                           ShapeRole::Trigger, true},
                      Case{"dynamic body's trigger over a kinematic solid", BodyMotion::Dynamic, ShapeRole::Trigger,
                           ShapeRole::Solid, true},
                      Case{"kinematic body into a kinematic trigger", BodyMotion::Kinematic, ShapeRole::Solid,
                           ShapeRole::Trigger, false},
                      Case{"kinematic body's trigger over a kinematic solid", BodyMotion::Kinematic, ShapeRole::Trigger,
                           ShapeRole::Solid, false}}) {
        SCOPED_TRACE(test.name);
        PhysicsWorld world;
        BodyId still = world.CreateBody(StillBox({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, test.stillRole));
        BodyDescription moving = StillBox({0.0f, 3.0f, 0.0f}, {0.4f, 0.4f, 0.4f}, test.moverRole);
        moving.motion = test.mover;
        moving.gravity = GravityMode::Off;
        BodyId mover = world.CreateBody(moving);
        // Down through the still box at 6 units a second; a kinematic body is placed, a dynamic one flies.
        world.SetVelocity(mover, {0.0f, -6.0f, 0.0f});
        Recorded recorded = RunSteps(world, 60, [&](int step) {
            if (test.mover == BodyMotion::Kinematic) {
                world.SetPose(mover, Pose{{0.0f, 3.0f - 0.1f * float(step), 0.0f}});
            }
        });
        EXPECT_LT(world.GetPose(mover).position.y, -1.0f);
        ASSERT_EQ(recorded.entries.size(), test.entered ? 1u : 0u);
        if (test.entered) {
            const TriggerEvent& entry = recorded.entries[0].event;
            EXPECT_EQ(test.stillRole == ShapeRole::Trigger ? entry.triggerBody : entry.body, still);
        }
        EXPECT_TRUE(recorded.contacts.empty());
    }
}

// A body that entered a trigger and was then held (kinematic) stays inside while held, wherever it is put, and
// enters again once let go outside the trigger and flown back in.
TEST(TriggerEntry, HeldInsideThenLetGoOutsideEntersAgain) {
    PhysicsWorld world;
    world.SetGravity({0.0f, 0.0f, 0.0f});
    world.CreateBody(StillBox({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, ShapeRole::Trigger));
    BodyDescription ball;
    ball.pose.position = {0.0f, 3.0f, 0.0f};
    ball.shapes = {ShapeDescription::Sphere(0.2f)};
    BodyId body = world.CreateBody(ball);
    world.SetVelocity(body, {0.0f, -6.0f, 0.0f});
    int entries = 0;
    const auto run = [&](int steps, const std::function<void(int)>& beforeStep = {}) {
        entries += int(RunSteps(world, steps, beforeStep).entries.size());
    };
    run(30);
    ASSERT_LT(world.GetPose(body).position.y, 0.3f);
    EXPECT_EQ(entries, 1);
    world.SetMotion(body, BodyMotion::Kinematic);
    // Held: carried out of the trigger and back into it.
    run(30, [&](int step) { world.SetPose(body, Pose{{0.0f, 0.1f * float(step % 30), 0.0f}}); });
    EXPECT_EQ(entries, 1);
    world.SetPose(body, Pose{{0.0f, 3.0f, 0.0f}});
    run(2);
    world.SetMotion(body, BodyMotion::Dynamic);
    run(2);
    world.SetVelocity(body, {0.0f, -6.0f, 0.0f});
    run(25);
    EXPECT_EQ(entries, 2);
}

TEST(KinematicBody, TurnedByItsParentIsStruckAtItsNewPlace) {
    struct Case {
        const char* name;
        float degreesPerStep;
        bool struck;
    };
    // The knife flies along y = 1; the stuck knife starts on the x axis and is carried a quarter turn round z.
    for (Case test : {Case{"turned", 9.0f, true}, Case{"left in place", 0.0f, false}}) {
        SCOPED_TRACE(test.name);
        PhysicsWorld world;
        const glm::vec3 turnCenter{0.0f, 0.0f, 10.0f};
        const glm::vec3 offset{1.0f, 0.0f, -0.5f};
        BodyId stuck = world.CreateBody(StillBox(turnCenter + offset, KnifeSize));
        BodyId knife = world.CreateBody(Knife({0.0f, 1.0f, 0.0f}));
        world.SetGravityMode(knife, GravityMode::Off);
        world.AddForce(knife, {0.0f, 0.0f, 40.0f}, ForceMode::Impulse);

        float angle = 0.0f;
        // The filler at index 0 makes the index equal to the step number, so a contact's step can
        // look up the place directly.
        std::vector<glm::vec3> placeAtStep{glm::vec3(0.0f)};
        Recorded recorded = RunSteps(world, 40, [&](int step) {
            // Fast until a quarter turn, then on slowly, so the body is still moving when it is hit.
            angle += step <= 10 ? test.degreesPerStep : test.degreesPerStep / 18.0f;
            glm::quat turn = glm::angleAxis(glm::radians(angle), glm::vec3(0.0f, 0.0f, 1.0f));
            // Turning the offset (1, 0, -0.5) by 90 degrees round z gives (0, 1, -0.5), which puts
            // the stuck knife at (0, 1, 9.5), in the line of flight.
            world.SetPose(stuck, Pose{turnCenter + turn * offset, turn});
            placeAtStep.push_back(turnCenter + turn * offset);
        });
        auto contacts = recorded.ContactsOf(knife, stuck);
        // Left at (1, 0, 9.5), the stuck knife is out of the way, which shows that the hit in the
        // other case comes from the turn.
        if (!test.struck) {
            EXPECT_TRUE(contacts.empty());
            continue;
        }
        ASSERT_EQ(contacts.size(), 1u);
        glm::vec3 placeAtContact = placeAtStep[contacts[0].step];
        EXPECT_NEAR(placeAtContact.y, 1.0f, 0.02f);
        // From (1, 0) to about (0, 1) is a distance of some 1.41, so a hit at the starting place
        // cannot pass.
        EXPECT_GT(glm::length(placeAtContact - (turnCenter + offset)), 1.0f);
        ASSERT_FALSE(contacts[0].event.points.empty());
        for (const ContactPoint& point : contacts[0].event.points) {
            glm::vec3 onStuck = contacts[0].event.first == stuck ? point.pointOnFirst : point.pointOnSecond;
            EXPECT_NEAR(onStuck.y, 1.0f, 0.1f);
            EXPECT_NEAR(onStuck.x, placeAtContact.x, 0.1f);
            EXPECT_NEAR(onStuck.z, turnCenter.z + offset.z - KnifeSize.z * 0.5f, 0.02f);
        }
        // The turn leaves z alone, so the near face is half a length before the stuck centre and
        // the thrown centre another half before that.
        EXPECT_LT(world.GetPose(knife).position.z, turnCenter.z + offset.z - KnifeSize.z + 0.02f);
    }
}

}  // namespace
