/*
 * Checks how pushes on a body become velocity in PhysicsWorld. Each explosion case places one
 * body, sets off an explosion at the origin, compares the velocity at once and then runs a single
 * step to see the body move by it. The plain tests after them cover kinematic bodies, refused
 * input and the force modes without an explosion.
 */
#include "PhysicsTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using namespace physics_test;

struct ExplosionCase {
    const char* name;
    glm::vec3 bodyPosition;
    float radius;
    float upwardsModifier;
    ForceMode mode;
    glm::vec3 expectedVelocity;
    friend void PrintTo(const ExplosionCase& param, std::ostream* out) { *out << param.name; }
};

// With these values an impulse at half the radius gives 12 * 0.5 / 2 = 3 units of speed.
constexpr float Force = 12.0f;
constexpr float Mass = 2.0f;
constexpr float Step = PhysicsWorld::FixedStep;
// The share of a unit push that falls on each of two equal axes. It is const rather than constexpr
// because std::sqrt is not a constant expression in standard C++ of this style.
const float Diagonal = 1.0f / std::sqrt(2.0f);

class ExplosionForce : public ::testing::TestWithParam<ExplosionCase> {};

// The explosion goes off at the origin; the body of mass 2 is still and weightless.
TEST_P(ExplosionForce, PushesByTheLinearFalloff) {
    const ExplosionCase& param = GetParam();
    PhysicsWorld world;
    BodyDescription body;
    body.pose.position = param.bodyPosition;
    body.mass = Mass;
    // With gravity on, the step below would add a fall to the distance measured.
    body.gravity = GravityMode::Off;
    body.shapes = {ShapeDescription::Sphere(0.25f)};
    BodyId id = world.CreateBody(body);

    world.AddExplosionForce(id, Force, glm::vec3(0.0f), param.radius, param.upwardsModifier, param.mode);
    glm::vec3 velocity = world.GetVelocity(id);
    EXPECT_NEAR(velocity.x, param.expectedVelocity.x, 1e-4f);
    EXPECT_NEAR(velocity.y, param.expectedVelocity.y, 1e-4f);
    EXPECT_NEAR(velocity.z, param.expectedVelocity.z, 1e-4f);

    // The push is a change of velocity at once; a step moves the body by it.
    world.Step(Step);
    // Compares distances only, as the direction was settled by the velocity checks: a speed of 3
    // must move the body 3 * Step.
    EXPECT_NEAR(glm::length(world.GetPose(id).position - param.bodyPosition),
                glm::length(param.expectedVelocity) * Step, 1e-4f);
}

// The falloff is 1 - distance / radius: 2.5 of 5 leaves 0.5, 0.5 of 5 leaves 0.9, and nothing is
// left at the radius or beyond. A radius of zero turns the falloff off. Impulse and Force divide
// by the mass, and Force and Acceleration also multiply by one step.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExplosionForce,
    ::testing::Values(
        ExplosionCase{
            "ImpulseAtHalfTheRadius", {2.5f, 0, 0}, 5.0f, 0.0f, ForceMode::Impulse, {Force * 0.5f / Mass, 0, 0}},
        ExplosionCase{
            "ImpulseNearTheCentre", {0, 0, 0.5f}, 5.0f, 0.0f, ForceMode::Impulse, {0, 0, Force * 0.9f / Mass}},
        ExplosionCase{
            "ForceActsForOneStep", {2.5f, 0, 0}, 5.0f, 0.0f, ForceMode::Force, {Force * 0.5f * Step / Mass, 0, 0}},
        ExplosionCase{
            "VelocityChangeIgnoresMass", {-2.5f, 0, 0}, 5.0f, 0.0f, ForceMode::VelocityChange, {-Force * 0.5f, 0, 0}},
        ExplosionCase{"AccelerationIgnoresMassForOneStep",
                      {0, -2.5f, 0},
                      5.0f,
                      0.0f,
                      ForceMode::Acceleration,
                      {0, -Force * 0.5f * Step, 0}},
        ExplosionCase{"DiagonalAtHalfTheRadius",
                      {2.5f * Diagonal, 0, 2.5f * Diagonal},
                      5.0f,
                      0.0f,
                      ForceMode::Impulse,
                      {Force * 0.5f * Diagonal / Mass, 0, Force * 0.5f * Diagonal / Mass}},
        ExplosionCase{"OutsideTheRadius", {5.5f, 0, 0}, 5.0f, 0.0f, ForceMode::Impulse, {0, 0, 0}},
        ExplosionCase{"OnTheRadius", {0, 0, 5.0f}, 5.0f, 0.0f, ForceMode::Impulse, {0, 0, 0}},
        ExplosionCase{
            "ZeroRadiusReachesAnyDistance", {100.0f, 0, 0}, 0.0f, 0.0f, ForceMode::Impulse, {Force / Mass, 0, 0}},
        // Lowered by 2.5 the point lies at (0, -2.5, 0): the push tilts up 45 degrees, its size set by the
        // distance to the true centre.
        ExplosionCase{"UpwardsModifierTiltsTheDirectionOnly",
                      {2.5f, 0, 0},
                      5.0f,
                      2.5f,
                      ForceMode::Impulse,
                      {Force * 0.5f * Diagonal / Mass, Force * 0.5f * Diagonal / Mass, 0}},
        ExplosionCase{"BodyAtTheCentreGoesUp", {0, 0, 0}, 5.0f, 0.0f, ForceMode::Impulse, {0, Force / Mass, 0}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Forces, KinematicBodiesIgnoreThemAndBadInputIsRefused) {
    PhysicsWorld world;
    BodyId still = world.CreateBody(StillBox({1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}));
    // The box lies well inside the radius, so only its being kinematic can keep it still.
    world.AddExplosionForce(still, 100.0f, glm::vec3(0.0f), 5.0f, 0.0f, ForceMode::Impulse);
    world.AddForce(still, {0.0f, 100.0f, 0.0f}, ForceMode::VelocityChange);
    // A velocity set directly is ignored too, and the step below must leave the position exactly
    // as it was.
    world.SetVelocity(still, {5.0f, 0.0f, 0.0f});
    EXPECT_EQ(world.GetVelocity(still), glm::vec3(0.0f));
    world.Step(Step);
    EXPECT_EQ(world.GetPose(still).position, glm::vec3(1.0f, 0.0f, 0.0f));

    // Bad input is refused even for a body that would ignore the push, so the arguments are
    // checked regardless of the body's kind.
    EXPECT_THROW(world.AddExplosionForce(still, 1.0f, glm::vec3(0.0f), -1.0f, 0.0f, ForceMode::Force),
                 std::invalid_argument);
    EXPECT_THROW(world.AddForce(still, {NAN, 0.0f, 0.0f}, ForceMode::Force), std::invalid_argument);
}

TEST(Forces, ForceModesOnADynamicBody) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;
    };
    // For a push of 10 on mass 2, Impulse gives 5 and VelocityChange 10; Force and Acceleration
    // give the same two values times one step.
    for (Case test : {Case{ForceMode::Force, 10.0f * Step / Mass}, Case{ForceMode::Impulse, 10.0f / Mass},
                      Case{ForceMode::VelocityChange, 10.0f}, Case{ForceMode::Acceleration, 10.0f * Step}}) {
        PhysicsWorld world;
        BodyDescription body;
        body.mass = Mass;
        body.shapes = {ShapeDescription::Capsule(0.2f, 1.0f)};
        BodyId id = world.CreateBody(body);
        world.AddForce(id, {10.0f, 0.0f, 0.0f}, test.mode);
        // Read before any step and along x alone, so gravity, left at its default here, has no
        // part in the result.
        EXPECT_NEAR(world.GetVelocity(id).x, test.expectedSpeed, 1e-5f) << int(test.mode);
    }
}

}  // namespace
