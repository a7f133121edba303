#include "playfield/ComponentsBelow.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace platform;

namespace {

class Marker : public Cloneable<Marker> {};

class ComponentsBelowTest : public testing::Test {
protected:
    // root: box, marker; a: sphere, body; a/a1: box; b (inactive): box, body; c: marker, body, sphere.
    void SetUp() override {
        root.AddComponent<BoxCollider>();
        root.AddComponent<Marker>();
        a.AddComponent<SphereCollider>();
        a.AddComponent<Rigidbody>();
        a1.AddComponent<BoxCollider>();
        b.AddComponent<BoxCollider>();
        b.AddComponent<Rigidbody>();
        b.SetActive(false);
        c.AddComponent<Marker>();
        c.AddComponent<Rigidbody>();
        c.AddComponent<SphereCollider>();
    }
    Engine engine;
    GameObject& root = engine.CreateObject("root");
    GameObject& a = engine.CreateObject("a", &root);
    GameObject& a1 = engine.CreateObject("a1", &a);
    GameObject& b = engine.CreateObject("b", &root);
    GameObject& c = engine.CreateObject("c", &root);
};

// One walk gives, for each type, what a walk for that type alone gives: kinds found as their base class, in
// hierarchy order, inactive branches left out; the same again when asked in another combination.
TEST_F(ComponentsBelowTest, GivesWhatEachTypesOwnWalkGives) {
    for (int pass = 0; pass < 2; ++pass) {
        const auto [colliders, bodies, markers] = ComponentsBelow<Collider, Rigidbody, Marker>(root);
        EXPECT_EQ(colliders, root.GetComponentsInChildren<Collider>());
        EXPECT_EQ(colliders.size(), 4u);
        EXPECT_EQ(bodies, root.GetComponentsInChildren<Rigidbody>());
        EXPECT_EQ(bodies.size(), 2u);
        EXPECT_EQ(markers, root.GetComponentsInChildren<Marker>());
        const auto [boxes, spheres] = ComponentsBelow<BoxCollider, SphereCollider>(a);
        EXPECT_EQ(boxes, a.GetComponentsInChildren<BoxCollider>());
        EXPECT_EQ(boxes.size(), 1u);
        EXPECT_EQ(spheres, a.GetComponentsInChildren<SphereCollider>());
        EXPECT_EQ(spheres.size(), 1u);
    }
}

// What is kept is what each class is, not what was found: components added or brought back into the hierarchy
// after a walk are found by the next one.
TEST_F(ComponentsBelowTest, FollowsTheHierarchyAsItChanges) {
    (void)ComponentsBelow<Collider, Rigidbody>(root);
    b.SetActive(true);
    a1.AddComponent<Rigidbody>();
    const auto [colliders, bodies] = ComponentsBelow<Collider, Rigidbody>(root);
    EXPECT_EQ(colliders, root.GetComponentsInChildren<Collider>());
    EXPECT_EQ(colliders.size(), 5u);
    EXPECT_EQ(bodies, root.GetComponentsInChildren<Rigidbody>());
    EXPECT_EQ(bodies.size(), 4u);
    root.SetActive(false);
    EXPECT_TRUE(std::get<0>(ComponentsBelow<Collider>(root)).empty());
}

}  // namespace
