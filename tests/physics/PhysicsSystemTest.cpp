#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

class ContactProbe : public Cloneable<ContactProbe> {
public:
    std::vector<Collision> collisions;
    std::vector<Ref<Collider>> triggers;
    std::function<void(const Collision&)> onCollision;
    void OnCollisionEnter(const Collision& collision) override {
        collisions.push_back(collision);
        if (onCollision) onCollision(collision);
    }
    void OnTriggerEnter(Collider& collider) override { triggers.emplace_back(collider); }
};

class PhysicsSystemTest : public ::testing::Test {
protected:
    void Frame(int count = 1) {
        for (int index = 0; index < count; ++index) engine.Step(1.0 / 60.0);
    }

    GameObject& Knife(const Vec3& position) {
        GameObject& knife = engine.CreateObject("Knife");
        knife.SetPosition(position);
        Rigidbody* body = knife.AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        knife.AddComponent<BoxCollider>()->SetSize({0.1f, 0.1f, 1.0f});
        knife.AddComponent<ContactProbe>();
        return knife;
    }

    Engine engine;
    PhysicsSystem physics{&engine};
};

// A target turning about the line of throw carries a knife stuck in it as a kinematic child; a knife thrown at
// the place the stuck one has been carried to strikes it there, and then sticks and turns with the target.
TEST_F(PhysicsSystemTest, KnifeThrownIntoTurningTargetsKinematicChild) {
    GameObject& target = engine.CreateObject("Target");
    target.SetPosition({0, 0, 10});
    GameObject& stuck = engine.CreateObject("StuckKnife", &target);
    stuck.SetLocalPosition({1, 0, -0.5f});
    stuck.AddComponent<Rigidbody>()->SetIsKinematic(true);
    stuck.AddComponent<BoxCollider>()->SetSize({0.1f, 0.1f, 1.0f});
    auto* stuckProbe = stuck.AddComponent<ContactProbe>();

    // A quarter turn over ten frames brings the stuck knife to (0, 1, 9.5), in the line of throw.
    float angle = 0;
    auto turn = [&](float degrees) {
        angle += degrees;
        target.SetLocalEuler({0, 0, angle});
    };
    for (int frame = 0; frame < 10; ++frame) {
        turn(9);
        Frame();
    }

    GameObject& thrown = Knife({0, 1, 0});
    auto* probe = thrown.GetComponent<ContactProbe>();
    const int obstacle = PhysicsSystem::NameToLayer("Obstacle");
    probe->onCollision = [&](const Collision& collision) {
        if (collision.gameObject.Get() != &stuck) return;
        Rigidbody* body = thrown.GetComponent<Rigidbody>();
        body->SetIsKinematic(true);
        thrown.SetLayer(obstacle);
        thrown.SetParent(&target, ParentMode::KeepWorld);
    };
    thrown.GetComponent<Rigidbody>()->AddForce({0, 0, 40}, ForceMode::Impulse);
    // It goes on turning slowly, so it is moving when it is struck.
    for (int frame = 0; frame < 30 && probe->collisions.empty(); ++frame) {
        turn(0.2f);
        Frame();
    }

    ASSERT_EQ(probe->collisions.size(), 1u);
    const Collision& hit = probe->collisions[0];
    EXPECT_EQ(hit.gameObject.Get(), &stuck);
    EXPECT_EQ(hit.rigidbody.Get(), stuck.GetComponent<Rigidbody>());
    EXPECT_EQ(hit.collider.Get(), stuck.GetComponent<BoxCollider>());
    ASSERT_FALSE(hit.contacts.empty());
    for (const CollisionContact& contact : hit.contacts) {
        EXPECT_NEAR(contact.point.z, 9.0f, 0.02f);
        EXPECT_NEAR(contact.point.y, stuck.Position().y, 0.1f);
        EXPECT_NEAR(contact.normal.z, -1.0f, 1e-3f);
    }
    ASSERT_EQ(stuckProbe->collisions.size(), 1u);
    EXPECT_EQ(stuckProbe->collisions[0].gameObject.Get(), &thrown);
    EXPECT_NEAR(thrown.Position().z, 8.5f, 0.02f);
    EXPECT_EQ(thrown.Parent(), &target);

    // Stuck, it turns with the target: half a turn later it hangs below the centre, and is still struck.
    for (int frame = 0; frame < 20; ++frame) {
        turn(9);
        Frame();
    }
    EXPECT_NEAR(thrown.Position().y, -1.0f, 0.05f);
    EXPECT_NEAR(thrown.Position().z, 8.5f, 0.02f);
    GameObject& second = Knife({0, -1, 0});
    auto* secondProbe = second.GetComponent<ContactProbe>();
    float struckAt = 0;
    secondProbe->onCollision = [&](const Collision&) { struckAt = second.Position().z; };
    second.GetComponent<Rigidbody>()->AddForce({0, 0, 40}, ForceMode::Impulse);
    Frame(30);
    ASSERT_EQ(secondProbe->collisions.size(), 1u);
    EXPECT_EQ(secondProbe->collisions[0].gameObject.Get(), &thrown);
    EXPECT_NEAR(struckAt, 7.5f, 0.02f);
}

// Target debris is held as kinematic triggers until the break turns it into solid dynamic pieces.
TEST_F(PhysicsSystemTest, DebrisSwitchedFromKinematicTriggerToDynamicSolidAndBlownApart) {
    GameObject& floor = engine.CreateObject("Floor");
    floor.SetPosition({0, -3, 10});
    floor.AddComponent<BoxCollider>()->SetSize({40, 0.2f, 40});

    GameObject& body = engine.CreateObject("Body");
    body.SetPosition({0, 0, 10});
    std::vector<GameObject*> pieces;
    for (float x : {-0.6f, 0.6f}) {
        GameObject& piece = engine.CreateObject("Piece", &body);
        piece.SetLocalPosition({x, 0, 0});
        piece.AddComponent<Rigidbody>()->SetIsKinematic(true);
        piece.AddComponent<BoxCollider>()->SetIsTrigger(true);
        piece.GetComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        piece.AddComponent<ContactProbe>();
        pieces.push_back(&piece);
    }
    // A ball dropped through the left piece enters its trigger and is not stopped.
    GameObject& ball = engine.CreateObject("Ball");
    ball.SetPosition({-0.6f, 2, 10});
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>()->SetRadius(0.1f);
    auto* ballProbe = ball.AddComponent<ContactProbe>();
    Frame(60);
    ASSERT_EQ(ballProbe->triggers.size(), 1u);
    EXPECT_EQ(ballProbe->triggers[0].Get(), pieces[0]->GetComponent<BoxCollider>());
    EXPECT_LT(ball.Position().y, -2.0f);
    ASSERT_EQ(ballProbe->collisions.size(), 1u);
    EXPECT_EQ(ballProbe->collisions[0].gameObject.Get(), &floor);
    EXPECT_EQ(pieces[0]->Position(), Vec3(-0.6f, 0, 10));
    engine.Destroy(ball);
    Frame();

    // The break, as the target does it: colliders solid first, then each body let go and blown apart.
    const Vec3 explosion{0, 2.5f, 11};
    for (Collider* collider : body.GetComponentsInChildren<Collider>()) collider->SetIsTrigger(false);
    for (Rigidbody* rigidbody : body.GetComponentsInChildren<Rigidbody>()) {
        rigidbody->SetIsKinematic(false);
        rigidbody->AddExplosionForce(1500, explosion, 20, 0, ForceMode::Force);
    }
    Frame(180);
    for (GameObject* piece : pieces) {
        auto* probe = piece->GetComponent<ContactProbe>();
        ASSERT_FALSE(probe->collisions.empty());
        EXPECT_EQ(probe->collisions[0].gameObject.Get(), &floor);
        EXPECT_FALSE(probe->collisions[0].rigidbody);
        EXPECT_NEAR(piece->Position().y, -2.9f + 0.25f, 0.05f);
        EXPECT_LT(piece->Position().z, 10.0f);
    }
    EXPECT_LT(pieces[0]->Position().x, -1.0f);
    EXPECT_GT(pieces[1]->Position().x, 1.0f);
}

TEST_F(PhysicsSystemTest, FollowsLayerActivationAndEndOfFrameDestruction) {
    GameObject& floor = engine.CreateObject("Floor");
    floor.AddComponent<BoxCollider>()->SetSize({10, 0.2f, 10});
    GameObject& box = engine.CreateObject("Box");
    box.SetPosition({0, 0.36f, 0});
    box.AddComponent<Rigidbody>();
    box.AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    Frame(30);
    EXPECT_EQ(physics.World().BodyCount(), 2);
    EXPECT_NEAR(box.Position().y, 0.35f, 0.02f);

    // A layer that ignores the floor's lets the box fall from the next step.
    const int bounced = PhysicsSystem::NameToLayer("Bounced");
    physics.World().SetLayerCollision(bounced, PhysicsLayers::DefaultLayer, LayerCollision::Ignore);
    box.SetLayer(bounced);
    Frame(20);
    EXPECT_LT(box.Position().y, 0.0f);

    // Deactivated, the box is out of the simulation and stays where it is; back, it falls on.
    box.SetActive(false);
    EXPECT_EQ(physics.World().BodyCount(), 1);
    float heldAt = box.Position().y;
    Frame(10);
    EXPECT_EQ(box.Position().y, heldAt);
    box.SetActive(true);
    EXPECT_EQ(physics.World().BodyCount(), 2);
    Frame(10);
    EXPECT_LT(box.Position().y, heldAt);

    // Destroyed, it answers until the end of the frame, and leaves the world in that frame.
    BodyId body = box.GetComponent<Rigidbody>()->Body();
    engine.Destroy(box);
    EXPECT_TRUE(physics.World().IsAlive(body));
    Frame();
    EXPECT_FALSE(physics.World().IsAlive(body));
    EXPECT_EQ(physics.World().BodyCount(), 1);
}

TEST(PhysicsSystemStart, TakesInComponentsEnabledBeforeIt) {
    Engine engine;
    GameObject& ball = engine.CreateObject("Ball");
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>();
    GameObject& floor = engine.CreateObject("Floor");
    floor.SetPosition({0, -2, 0});
    floor.AddComponent<BoxCollider>()->SetSize({4, 0.2f, 4});
    PhysicsSystem physics{&engine};
    for (int frame = 0; frame < 90; ++frame) engine.Step(1.0 / 60.0);
    EXPECT_EQ(physics.World().BodyCount(), 2);
    EXPECT_NEAR(ball.Position().y, -2 + 0.1f + 0.5f, 0.02f);
}

TEST_F(PhysicsSystemTest, StepsFollowTheTimeScale) {
    auto dropAfter = [&](float timeScale, int frames) {
        GameObject& ball = engine.CreateObject("Ball");
        ball.AddComponent<Rigidbody>();
        ball.AddComponent<SphereCollider>();
        Time::SetTimeScale(timeScale);
        Frame(frames);
        float fallen = -ball.Position().y;
        engine.Destroy(ball);
        Time::SetTimeScale(1);
        Frame();
        return fallen;
    };
    float full = dropAfter(1.0f, 30);
    EXPECT_GT(full, 0.5f);
    EXPECT_NEAR(dropAfter(0.5f, 60), full, 1e-4f);
    EXPECT_LT(dropAfter(0.5f, 30), full * 0.5f);
}

// Colliders on children join their nearest rigid body; a nested rigid body keeps its own; a contact names the
// child collider struck.
TEST_F(PhysicsSystemTest, CompoundBodyOfChildColliders) {
    GameObject& wheel = engine.CreateObject("Wheel");
    wheel.SetPosition({0, 0, 10});
    wheel.AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject& section = engine.CreateObject("Section", &wheel);
    section.SetLocalPosition({0, 1, 0});
    section.SetLocalScale({2, 1, 1});
    section.AddComponent<CylinderCollider>()->SetHeight(0.2f);
    GameObject& rim = engine.CreateObject("Rim", &wheel);
    rim.SetLocalPosition({0, -1, 0});
    rim.AddComponent<CapsuleCollider>()->SetDirection(Axis::X);
    GameObject& loose = engine.CreateObject("Loose", &wheel);
    loose.SetLocalPosition({3, 0, 0});
    loose.AddComponent<Rigidbody>()->SetIsKinematic(true);
    loose.AddComponent<SphereCollider>();
    Frame();

    EXPECT_EQ(section.GetComponent<Collider>()->AttachedRigidbody().Get(), wheel.GetComponent<Rigidbody>());
    EXPECT_EQ(rim.GetComponent<Collider>()->AttachedRigidbody().Get(), wheel.GetComponent<Rigidbody>());
    EXPECT_EQ(loose.GetComponent<Collider>()->AttachedRigidbody().Get(), loose.GetComponent<Rigidbody>());
    const auto& shapes = physics.World().GetShapes(wheel.GetComponent<Rigidbody>()->Body());
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].kind, ShapeKind::Cylinder);
    EXPECT_EQ(shapes[0].center, Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(shapes[0].radius, 1.0f);
    EXPECT_EQ(shapes[1].kind, ShapeKind::Capsule);

    struct Throw {
        const char* name;
        Vec3 from;
        GameObject* struck;
        float surfaceZ;
    };
    // The section stands along y, so its round side faces the knife.
    for (const Throw& test : {Throw{"section", {0, 1, 0}, &section, 9.0f}, Throw{"rim", {0.2f, -1, 0}, &rim, 9.5f},
                              Throw{"loose", {3, 0, 0}, &loose, 9.5f}}) {
        SCOPED_TRACE(test.name);
        GameObject& knife = Knife(test.from);
        knife.GetComponent<Rigidbody>()->AddForce({0, 0, 40}, ForceMode::Impulse);
        Frame(20);
        auto* probe = knife.GetComponent<ContactProbe>();
        ASSERT_EQ(probe->collisions.size(), 1u);
        EXPECT_EQ(probe->collisions[0].gameObject.Get(), test.struck);
        EXPECT_NEAR(knife.Position().z + 0.5f, test.surfaceZ, 0.02f);
        engine.Destroy(knife);
        Frame();
    }
}

// Handlers destroy, clone and re-layer while the step's events are being delivered, as a breaking target does.
TEST_F(PhysicsSystemTest, HandlersMayDestroyCloneAndRelayerDuringDelivery) {
    GameObject& target = engine.CreateObject("Target");
    target.SetPosition({0, 0, 10});
    target.AddComponent<BoxCollider>()->SetSize({4, 4, 0.2f});
    int targetHeard = 0;
    target.AddComponent<ContactProbe>()->onCollision = [&](const Collision&) { ++targetHeard; };

    GameObject& knifeTemplate = Knife({0, 0, 0});
    knifeTemplate.SetActive(false);
    const int bounced = PhysicsSystem::NameToLayer("Bounced");
    physics.World().SetLayerCollision(bounced, PhysicsLayers::DefaultLayer, LayerCollision::Ignore);
    std::vector<GameObject*> thrown;
    std::function<void()> throwOne = [&] {
        GameObject& knife = engine.Instantiate(knifeTemplate, Vec3(0, 0, 0), Quat(1, 0, 0, 0));
        knife.SetActive(true);
        knife.GetComponent<ContactProbe>()->onCollision = [&, self = Ref<GameObject>(knife)](const Collision& hit) {
            if (hit.gameObject.Get() != &target) return;
            engine.Destroy(target);
            self->SetLayer(bounced);
            self->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
            throwOne();
        };
        knife.GetComponent<Rigidbody>()->AddForce({0, 0, 40}, ForceMode::Impulse);
        thrown.push_back(&knife);
    };
    throwOne();
    Frame();
    EXPECT_EQ(physics.World().BodyCount(), 2);
    Frame(60);

    ASSERT_EQ(thrown.size(), 2u);
    EXPECT_EQ(thrown[0]->GetComponent<ContactProbe>()->collisions.size(), 1u);
    EXPECT_EQ(thrown[0]->Layer(), bounced);
    // The target was marked in the handler before its own turn came, so it heard nothing, and it left the
    // world at the end of that frame: the second knife flies on through where it was.
    EXPECT_EQ(targetHeard, 0);
    EXPECT_TRUE(thrown[1]->GetComponent<ContactProbe>()->collisions.empty());
    EXPECT_GT(thrown[1]->Position().z, 20.0f);
    EXPECT_EQ(physics.World().BodyCount(), 2);
}

}  // namespace
