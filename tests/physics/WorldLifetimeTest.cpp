/*
 * Checks how bodies come and go in a PhysicsWorld: ids that turn stale, descriptions that are
 * refused, and bodies changed or removed between steps. The long churn test is a chain: one knife
 * is thrown by hand, and each contact it leads to throws the next, until the target breaks and the
 * last knives meet nothing. The debris test takes one body from a held trigger to a solid, moving
 * piece. Events are read after Step returns, and the world is changed only then.
 */
#include "PhysicsTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using namespace physics_test;

TEST(BodyIds, TurnStaleOnRemovalEvenWhenTheSlotIsReused) {
    PhysicsWorld world;
    BodyId first = world.CreateBody(Knife({0.0f, 0.0f, 0.0f}));
    BodyId second = world.CreateBody(Knife({1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(world.BodyCount(), 2);
    world.RemoveBody(first);
    // Removing the same id twice is allowed and does nothing the second time, so the count below
    // is 1 and not 0.
    world.RemoveBody(first);
    EXPECT_EQ(world.BodyCount(), 1);
    BodyId reused = world.CreateBody(Knife({2.0f, 0.0f, 0.0f}));
    // The new body takes over the freed slot, so the index alone cannot tell the two apart. The
    // whole id must differ, or an old handle would silently reach the new body.
    EXPECT_EQ(reused.index, first.index);
    EXPECT_NE(reused, first);
    EXPECT_FALSE(world.IsAlive(first));
    EXPECT_FALSE(world.IsAlive(BodyId{}));
    EXPECT_TRUE(world.IsAlive(second));
    EXPECT_TRUE(world.IsAlive(reused));
    EXPECT_THROW(world.GetPose(first), std::invalid_argument);
    EXPECT_THROW(world.SetLayer(first, 1), std::invalid_argument);
    EXPECT_THROW(world.AddForce(BodyId{}, glm::vec3(1.0f), ForceMode::Impulse), std::invalid_argument);
    EXPECT_EQ(world.GetPose(reused).position, glm::vec3(2.0f, 0.0f, 0.0f));
}

TEST(BodyIds, BadDescriptionsAreRefusedAndNothingIsAdded) {
    // Each case spoils one thing in a knife that is otherwise valid, so a refusal can only come
    // from that one change. The lambdas capture nothing and therefore convert to plain function
    // pointers.
    struct Case {
        const char* name;
        void (*spoil)(BodyDescription&);
    };
    const Case cases[] = {
        {"zero mass", [](BodyDescription& body) { body.mass = 0.0f; }},
        {"negative drag", [](BodyDescription& body) { body.linearDrag = -1.0f; }},
        {"unknown layer", [](BodyDescription& body) { body.layer = 7; }},
        {"flat box", [](BodyDescription& body) { body.shapes[0].size.y = 0.0f; }},
        {"sphere without radius", [](BodyDescription& body) { body.shapes = {ShapeDescription::Sphere(-1.0f)}; }},
        {"position not a number", [](BodyDescription& body) { body.pose.position.x = NAN; }},
    };
    for (const Case& test : cases) {
        // A new world for each case keeps the count of 0 from depending on the cases before it.
        PhysicsWorld world;
        BodyDescription body = Knife({0.0f, 0.0f, 0.0f});
        test.spoil(body);
        EXPECT_THROW(world.CreateBody(body), std::invalid_argument) << test.name;
        EXPECT_EQ(world.BodyCount(), 0) << test.name;
    }
}

// Between steps the caller reacts to events by creating, re-layering and removing bodies, as the game does
// when knives stick, bounce and targets break; run under AddressSanitizer this must stay clean.
TEST(WorldChurn, CreationContactLayerChangeAndRemovalBetweenSteps) {
    PhysicsLayers layers;
    const int obstacle = layers.IndexOf("Obstacle");
    const int bounced = layers.IndexOf("Bounced");
    // A bounced knife meets nothing more, so every pair below can touch only once.
    for (int layer : {PhysicsLayers::DefaultLayer, obstacle, bounced}) {
        layers.SetCollision(bounced, layer, LayerCollision::Ignore);
    }
    PhysicsWorld world(layers);
    BodyId target = world.CreateBody(StillBox({0.0f, 0.0f, 10.0f}, {4.0f, 4.0f, 0.2f}));
    // The trigger lies at z = 5, between the throwing point and the target at z = 10, so the first
    // knife passes through it before it sticks.
    BodyId apple = world.CreateBody(StillBox({0.0f, 0.0f, 5.0f}, {4.0f, 4.0f, 0.05f}, ShapeRole::Trigger));

    std::vector<BodyId> knives;
    std::vector<BodyId> removed;
    std::vector<BodyId> handled;
    std::vector<std::pair<BodyId, BodyId>> pairs;
    int stuck = 0;
    int bounces = 0;
    int sliced = 0;
    // Every second knife flies along the line of the one before, so it strikes that one's end and bounces.
    auto throwKnife = [&] {
        // Integer division gives two knives in a row the same line: knives 0 and 1 fly at x = -1,
        // 2 and 3 at -0.5, and 8 and 9 at 1. Lines are 0.5 apart and a knife is 0.1 wide, so
        // neighbours do not touch.
        float x = -1.0f + 0.5f * float(knives.size() / 2);
        BodyId knife = world.CreateBody(Knife({x, 0.0f, 0.0f}));
        world.SetGravityMode(knife, GravityMode::Off);
        world.AddForce(knife, {0.0f, 0.0f, 100.0f}, ForceMode::Impulse);
        knives.push_back(knife);
    };
    throwKnife();
    for (int step = 0; step < 300; ++step) {
        world.Step(PhysicsWorld::FixedStep);
        for (const TriggerEvent& entry : world.TriggerEntries()) {
            // The apple is removed at its first entry, and the IsAlive check keeps a further entry
            // in the same list from counting it again.
            if (entry.triggerBody == apple && world.IsAlive(apple)) {
                ++sliced;
                world.RemoveBody(apple);
                removed.push_back(apple);
            }
        }
        for (const ContactEvent& contact : world.Contacts()) {
            // Of the two bodies the thrown knife is the dynamic one, as the target and the stuck
            // knives are kinematic. IsAlive is asked first because an earlier turn of this loop
            // may have removed a body that the event still names.
            BodyId thrownKnife = world.IsAlive(contact.first) && world.GetMotion(contact.first) == BodyMotion::Dynamic
                                     ? contact.first
                                     : contact.second;
            BodyId other = thrownKnife == contact.first ? contact.second : contact.first;
            // Ordering by slot index gives the same key whichever way round the contact names its
            // bodies. The key holds whole ids, so a later body in a reused slot still makes a new
            // pair.
            auto pair = contact.first.index < contact.second.index ? std::pair(contact.first, contact.second)
                                                                   : std::pair(contact.second, contact.first);
            ASSERT_TRUE(std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) << "pair reported twice";
            pairs.push_back(pair);
            ASSERT_TRUE(std::find(handled.begin(), handled.end(), thrownKnife) == handled.end());
            handled.push_back(thrownKnife);
            if (other == target) {
                ++stuck;
                // Turning kinematic holds the knife in place and also makes it the `other` body
                // when the next knife on its line strikes it.
                world.SetMotion(thrownKnife, BodyMotion::Kinematic);
                world.SetLayer(thrownKnife, obstacle);
            } else {
                ++bounces;
                glm::vec3 at = world.GetPose(other).position;
                world.SetLayer(thrownKnife, bounced);
                world.SetVelocity(thrownKnife, glm::vec3(0.0f));
                world.AddExplosionForce(thrownKnife, 10.0f, at, 5.0f, 0.0f, ForceMode::Impulse);
                // Bounces 2 and 4 remove their knife, which is where the 2 in the final body count
                // comes from.
                if (bounces % 2 == 0) {
                    world.RemoveBody(thrownKnife);
                    removed.push_back(thrownKnife);
                }
            }
            if (knives.size() < 12) {
                throwKnife();
            }
        }
        // `stuck` stays at 4 in the steps that follow, so without the IsAlive check each of them
        // would throw one more knife.
        if (stuck == 4 && world.IsAlive(target)) {
            // A break: the target goes while its knives are still in the world.
            world.RemoveBody(target);
            removed.push_back(target);
            throwKnife();
        }
    }
    EXPECT_EQ(sliced, 1);
    EXPECT_EQ(stuck, 4);
    EXPECT_EQ(bounces, 4);
    int flewOn = 0;
    for (BodyId knife : knives) {
        if (world.IsAlive(knife) && world.GetPose(knife).position.z > 20.0f) {
            ++flewOn;
        }
    }
    // Each knife must end in exactly one group. Eight contacts throw eight knives, the first throw
    // and the break add one each, and that makes ten: 4 stuck, 4 bounced and 2 that flew on past
    // the place of the broken target.
    EXPECT_EQ(stuck + bounces + flewOn, int(knives.size()));
    for (BodyId id : removed) {
        EXPECT_FALSE(world.IsAlive(id));
    }
    EXPECT_EQ(knives.size(), 10u);
    EXPECT_EQ(world.BodyCount(), int(knives.size()) - 2);
}

TEST(Debris, HeldAsKinematicTriggerThenReleasedSolidAndBlownApart) {
    PhysicsWorld world;
    BodyId floor = world.CreateBody(StillBox({0.0f, -3.0f, 0.0f}, {20.0f, 0.2f, 20.0f}));
    BodyDescription piece = StillBox({1.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, ShapeRole::Trigger);
    // The mass is given while the piece is still kinematic, so it is already in place when
    // SetMotion makes the piece dynamic.
    piece.mass = 5.0f;
    piece.shapes.push_back(ShapeDescription::Cylinder(0.2f, 0.4f, {0.0f, 0.4f, 0.0f}, ShapeRole::Trigger));
    BodyId debris = world.CreateBody(piece);

    // While held, a falling ball passes through it, noticed only as trigger entries.
    BodyDescription ball;
    ball.pose.position = {1.0f, 2.0f, 0.0f};
    ball.shapes = {ShapeDescription::Sphere(0.1f)};
    BodyId falling = world.CreateBody(ball);
    Recorded held = RunSteps(world, 60);
    EXPECT_TRUE(held.ContactsOf(falling, debris).empty());
    // One ball gives two entries because the piece has two trigger shapes, and each reports its
    // own.
    EXPECT_EQ(held.entries.size(), 2u);
    EXPECT_EQ(world.GetPose(debris).position, glm::vec3(1.0f, 0.0f, 0.0f));
    world.RemoveBody(falling);

    for (int shape = 0; shape < 2; ++shape) {
        world.SetShapeRole(debris, shape, ShapeRole::Solid);
    }
    world.SetMotion(debris, BodyMotion::Dynamic);
    // The blast is centred at x = 0 and the piece is at x = 1, so the push goes towards positive
    // x. The velocity shows it at once, before another step has run.
    world.AddExplosionForce(debris, 1500.0f, {0.0f, 0.0f, 0.0f}, 20.0f, 0.0f, ForceMode::Force);
    EXPECT_GT(world.GetVelocity(debris).x, 0.0f);
    Recorded released = RunSteps(world, 240);
    // Staying on the floor for the rest of the run adds no second contact for the pair.
    EXPECT_EQ(released.ContactsOf(debris, floor).size(), 1u);
    glm::vec3 landed = world.GetPose(debris).position;
    EXPECT_GT(landed.x, 2.0f);
    EXPECT_LT(landed.y, -2.0f);
    EXPECT_GT(landed.y, -3.0f);
    // The piece has shapes 0 and 1, so index 2 is the first one out of range.
    EXPECT_THROW(world.SetShapeRole(debris, 2, ShapeRole::Trigger), std::out_of_range);
}

}  // namespace
