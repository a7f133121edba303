/*
 * Checks the two filters that decide whether a pair of bodies may touch: the layer matrix and the
 * family a body can belong to. The layer table is tested alone first, then used to build a world
 * in which a dropped box shows the result through its contact count and final height. Later tests
 * change the layer, the matrix or the family of bodies already in a world and step it again,
 * because the effect shows only in stepping. Each test builds its own worlds, so no state passes
 * between them.
 */
#include "PhysicsTestScene.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace physics_test;

TEST(PhysicsLayers, NamesTheGameLayersAndCollidesAllByDefault) {
    PhysicsLayers layers;
    EXPECT_EQ(layers.IndexOf("Default"), 0);
    int obstacle = layers.IndexOf("Obstacle");
    int bounced = layers.IndexOf("Bounced");
    // Index 0 belongs to Default and -1 is the answer for an unknown name, so a value above 0
    // rules out both.
    ASSERT_GT(obstacle, 0);
    ASSERT_GT(bounced, 0);
    EXPECT_NE(obstacle, bounced);
    EXPECT_EQ(layers.NameOf(bounced), "Bounced");
    EXPECT_EQ(layers.IndexOf("Water"), -1);
    // Adding a name that already exists returns its index instead of making a second layer.
    EXPECT_EQ(layers.Add("Obstacle"), obstacle);
    EXPECT_TRUE(layers.Collides(obstacle, bounced));

    // Set in one order and queried in both, since the matrix must stay symmetric. Bounced against
    // itself is a separate entry and keeps colliding.
    layers.SetCollision(bounced, obstacle, LayerCollision::Ignore);
    EXPECT_FALSE(layers.Collides(obstacle, bounced));
    EXPECT_FALSE(layers.Collides(bounced, obstacle));
    EXPECT_TRUE(layers.Collides(bounced, bounced));
    // Bit n of a mask stands for layer n, and a clear bit means the pair is ignored.
    EXPECT_EQ(layers.MaskOf(bounced) & (1u << obstacle), 0u);

    EXPECT_THROW(layers.Add(""), std::invalid_argument);
    // Indices start at 0, so Count() is the first one out of range.
    EXPECT_THROW(layers.Collides(0, layers.Count()), std::out_of_range);
    // The current count goes into the name to make each one new. A repeated name would leave
    // Count() unchanged and the loop would never end.
    while (layers.Count() < PhysicsLayers::MaxLayers) {
        layers.Add("Layer" + std::to_string(layers.Count()));
    }
    EXPECT_THROW(layers.Add("OneTooMany"), std::length_error);
}

// A box dropped on a still floor, each on a layer of its own.
struct DropCase {
    const char* name;
    const char* boxLayer;
    const char* floorLayer;
    bool collides;
    friend void PrintTo(const DropCase& param, std::ostream* out) { *out << param.name; }
};

class LayerMatrix : public ::testing::TestWithParam<DropCase> {};

TEST_P(LayerMatrix, DecidesWhetherBodiesMeet) {
    PhysicsLayers layers;
    // Only this pair is ignored, and it is set before the world is built from the table.
    layers.SetCollision(layers.IndexOf("Bounced"), layers.IndexOf("Obstacle"), LayerCollision::Ignore);
    PhysicsWorld world(layers);
    const DropCase& param = GetParam();
    BodyId floor = world.CreateBody(
        StillBox({0.0f, 0.0f, 0.0f}, {4.0f, 0.2f, 4.0f}, ShapeRole::Solid, layers.IndexOf(param.floorLayer)));
    BodyDescription box;
    box.pose.position = {0.0f, 1.0f, 0.0f};
    box.layer = layers.IndexOf(param.boxLayer);
    box.shapes = {ShapeDescription::Box({0.5f, 0.5f, 0.5f})};
    BodyId dropped = world.CreateBody(box);

    Recorded recorded = RunSteps(world, 90);
    EXPECT_EQ(recorded.ContactsOf(dropped, floor).size(), param.collides ? 1u : 0u);
    if (param.collides) {
        // The floor's top is at 0.2 / 2 = 0.1 and half the box is 0.25, so the box rests at 0.35.
        // Without a collision it ends well below the floor's underside at -0.1.
        EXPECT_NEAR(world.GetPose(dropped).position.y, 0.1f + 0.25f, 0.02f);
    } else {
        EXPECT_LT(world.GetPose(dropped).position.y, -1.0f);
    }
}

// The ignored pair appears with each layer in either role, and ObstacleOnObstacle shows that
// ignoring one pair leaves a layer's other pairs alone.
INSTANTIATE_TEST_SUITE_P(Pairs, LayerMatrix,
                         ::testing::Values(DropCase{"DefaultOnDefault", "Default", "Default", true},
                                           DropCase{"BouncedOnObstacle", "Bounced", "Obstacle", false},
                                           DropCase{"ObstacleOnBounced", "Obstacle", "Bounced", false},
                                           DropCase{"BouncedOnDefault", "Bounced", "Default", true},
                                           DropCase{"ObstacleOnObstacle", "Obstacle", "Obstacle", true}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(LayerChange, TakesEffectInTheNextStep) {
    PhysicsLayers layers;
    int obstacle = layers.IndexOf("Obstacle");
    int bounced = layers.IndexOf("Bounced");
    layers.SetCollision(bounced, obstacle, LayerCollision::Ignore);
    PhysicsWorld world(layers);
    BodyId floor = world.CreateBody(StillBox({0.0f, 0.0f, 0.0f}, {4.0f, 0.2f, 4.0f}, ShapeRole::Solid, obstacle));
    BodyDescription box;
    // Starts 0.01 above its resting height of 0.35, so it settles almost at once.
    box.pose.position = {0.0f, 0.36f, 0.0f};
    box.shapes = {ShapeDescription::Box({0.5f, 0.5f, 0.5f})};
    BodyId resting = world.CreateBody(box);
    RunSteps(world, 60);
    float restY = world.GetPose(resting).position.y;
    ASSERT_NEAR(restY, 0.35f, 0.02f);

    world.SetLayer(resting, bounced);
    EXPECT_EQ(world.GetLayer(resting), bounced);
    RunSteps(world, 1);
    // A single step must already lower the box; a resting contact kept from before the change
    // would hold it at restY.
    EXPECT_LT(world.GetPose(resting).position.y, restY);
    RunSteps(world, 60);
    EXPECT_LT(world.GetPose(resting).position.y, -1.0f);

    // Back on a colliding layer it meets the floor again, from below, with a fresh contact.
    world.SetPose(resting, Pose{{0.0f, -1.0f, 0.0f}});
    world.SetVelocity(resting, {0.0f, 6.0f, 0.0f});
    world.SetLayer(resting, obstacle);
    Recorded recorded = RunSteps(world, 30);
    EXPECT_EQ(recorded.ContactsOf(resting, floor).size(), 1u);
    // Stopped by the underside at -0.1, the box has its centre near -0.35.
    EXPECT_LT(world.GetPose(resting).position.y, -0.1f);

    // A matrix change reaches bodies already in the world.
    world.SetLayerCollision(obstacle, obstacle, LayerCollision::Ignore);
    // The same start and speed as the throw before, so only the matrix change can explain a
    // different result. Both bodies are on Obstacle by now.
    world.SetPose(resting, Pose{{0.0f, -1.0f, 0.0f}});
    world.SetVelocity(resting, {0.0f, 6.0f, 0.0f});
    RunSteps(world, 30);
    EXPECT_GT(world.GetPose(resting).position.y, 0.5f);
}

// Two free boxes packed half into each other, as a break's pieces start, each in a family (0: none).
struct FamilyCase {
    const char* name;
    // Selectors, not the world's family numbers: 1 and 2 pick the first and second family the test
    // creates.
    int first;
    int second;
    bool meet;
    friend void PrintTo(const FamilyCase& param, std::ostream* out) { *out << param.name; }
};

class Families : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(Families, KeepBodiesOfOneFamilyApartAndOnlyThose) {
    const FamilyCase& param = GetParam();
    PhysicsWorld world;
    const int first = world.NewFamily();
    const int second = world.NewFamily();
    // 0 means no family, so a new family must never get that number.
    ASSERT_NE(first, 0);
    ASSERT_NE(first, second);
    auto family = [&](int which) { return which == 0 ? 0 : which == 1 ? first : second; };
    BodyDescription box;
    box.gravity = GravityMode::Off;
    box.shapes = {ShapeDescription::Box({1.0f, 1.0f, 1.0f})};
    box.family = family(param.first);
    BodyId left = world.CreateBody(box);
    box.pose.position = {0.5f, 0.0f, 0.0f};
    box.family = family(param.second);
    BodyId right = world.CreateBody(box);

    Recorded recorded = RunSteps(world, 10);
    EXPECT_EQ(recorded.ContactsOf(left, right).size(), param.meet ? 1u : 0u);
    if (param.meet) {
        // The centres start 0.5 apart, so a wider gap shows that the contact pushed the boxes away
        // from each other.
        EXPECT_GT(world.GetPose(right).position.x - world.GetPose(left).position.x, 0.6f);
    } else {
        // With gravity off and no contact nothing acts on the boxes, so their positions are
        // compared exactly.
        EXPECT_EQ(world.GetPose(left).position, glm::vec3(0.0f));
        EXPECT_EQ(world.GetPose(right).position, glm::vec3(0.5f, 0.0f, 0.0f));
    }
}

// BothInNone guards the special case: two bodies with the equal number 0 do not count as one
// family.
INSTANTIATE_TEST_SUITE_P(Pairs, Families,
                         ::testing::Values(FamilyCase{"BothInNone", 0, 0, true}, FamilyCase{"OneFamily", 1, 1, false},
                                           FamilyCase{"TwoFamilies", 1, 2, true}, FamilyCase{"OneInNone", 1, 0, true}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(FamilyChange, ReachesBodiesAlreadyTouchingAndTheSweepOfAThinBody) {
    PhysicsWorld world;
    const int family = world.NewFamily();
    BodyDescription box;
    box.gravity = GravityMode::Off;
    box.shapes = {ShapeDescription::Box({1.0f, 1.0f, 1.0f})};
    BodyId left = world.CreateBody(box);
    box.pose.position = {0.9f, 0.0f, 0.0f};
    BodyId right = world.CreateBody(box);
    // The boxes overlap by 0.1, so this step brings them into contact before they share a family.
    RunSteps(world, 1);
    world.SetFamily(left, family);
    world.SetFamily(right, family);
    EXPECT_EQ(world.GetFamily(right), family);
    // Clears any speed gained from being pushed apart in the first step; otherwise the boxes would
    // drift and the exact position checks below would fail.
    world.SetVelocity(left, {0.0f, 0.0f, 0.0f});
    world.SetVelocity(right, {0.0f, 0.0f, 0.0f});
    const Pose leftPose = world.GetPose(left);
    const Pose rightPose = world.GetPose(right);
    Recorded recorded = RunSteps(world, 10);
    EXPECT_TRUE(recorded.contacts.empty());
    EXPECT_EQ(world.GetPose(left).position, leftPose.position);
    EXPECT_EQ(world.GetPose(right).position, rightPose.position);

    // A knife thrown fast at a still wall of its own family passes it unreported; out of the family its sweep
    // finds the wall.
    for (bool sameFamily : {true, false}) {
        PhysicsWorld range;
        const int shared = range.NewFamily();
        BodyDescription wall = StillBox({0.0f, 0.0f, 10.0f}, {2.0f, 2.0f, 0.2f});
        wall.family = shared;
        BodyId target = range.CreateBody(wall);
        BodyDescription thrown = Knife({0.0f, 0.0f, 0.0f});
        thrown.gravity = GravityMode::Off;
        thrown.family = sameFamily ? shared : 0;
        BodyId knife = range.CreateBody(thrown);
        range.AddForce(knife, {0.0f, 0.0f, 60.0f}, ForceMode::VelocityChange);
        Recorded flight = RunSteps(range, 20);
        EXPECT_EQ(flight.ContactsOf(knife, target).size(), sameFamily ? 0u : 1u) << sameFamily;
        if (sameFamily) {
            // The wall's far face is at 10.1. This check catches a knife that was stopped without
            // a contact being reported, which the count alone would let through.
            EXPECT_GT(range.GetPose(knife).position.z, 12.0f);
        }
    }
}

}  // namespace
