/*
 * Follows objects and components from creation to deletion, and checks cloning, lookup, transforms
 * and the report of missing references. Probe writes its callbacks to a shared log, and the tests
 * compare that log before and after a frame. Activation runs Awake and OnEnable at once, while
 * Start and Update wait for the frame, and destruction is marked first and carried out when the
 * frame ends. Component lookups, world poses and the list of updates are cached, so those tests
 * read a value, change something and read again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"

using namespace platform;

namespace {

// Shared by the Probes of all tests here; SetUp empties it so that nothing logged earlier counts.
std::vector<std::string> g_log;

// Logs each lifecycle callback as its tag and a suffix. The other members are there for cloning: a
// plain value, a handle to another object and an event with subscribers.
class Probe : public Cloneable<Probe> {
public:
    std::string tag;
    int value = 0;
    // A clone must point this at its own copy when the target lies inside the cloned tree, and
    // keep it otherwise.
    Ref<GameObject> friendObject;
    Event<Probe> IsPoked;
    void Poke() { IsPoked.Raise(); }
    // AddComponent passes its arguments on to this constructor.
    explicit Probe(std::string t = "") : tag(std::move(t)) {}
    // The log has words of its own: Awake writes ".created" and Update writes ".tick", which a
    // later test filters by.
    void Awake() override { g_log.push_back(tag + ".created"); }
    void OnEnable() override { g_log.push_back(tag + ".enabled"); }
    void Start() override { g_log.push_back(tag + ".started"); }
    void Update() override { g_log.push_back(tag + ".tick"); }
    void OnDisable() override { g_log.push_back(tag + ".disabled"); }
    void OnDestroy() override { g_log.push_back(tag + ".destroyed"); }
    // Offers the handle to the map, which replaces a target inside the cloned tree by its copy and
    // leaves others alone. A handle not offered here would keep the value copied from the
    // original.
    void RemapReferences(const ReferenceMap& map) override { map.Remap(friendObject); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    // One step of a sixtieth of a second, which runs the pending Starts, the Updates and then the
    // deletion of marked objects.
    void Frame() { engine.Step(1.0 / 60); }
    Engine engine;
};

TEST_F(LifecycleTest, ObjectCreatedInactiveRunsItsLifecycleWhenActivated) {
    GameObject& object = engine.CreateObject("late");
    // Deactivated before the components are added; on an active object they would be awake at
    // once.
    object.SetActive(false);
    object.AddComponent<Probe>("a");
    object.AddComponent<Probe>("b");
    Frame();
    EXPECT_TRUE(g_log.empty());

    object.SetActive(true);
    // Each component gets both calls before the next one gets its first. No frame has run, so
    // neither has started.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.created", "a.enabled", "b.created", "b.enabled"}));
    g_log.clear();
    Frame();
    // Every Start comes before the first Update, so a component can rely on its neighbours having
    // started.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.started", "b.started", "a.tick", "b.tick"}));

    g_log.clear();
    // Both switches happen within one frame and still each reach the components; they aren't
    // merged into no change.
    object.SetActive(false);
    object.SetActive(true);
    Frame();
    // Created and started run once; enabled and disabled on every change.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"a.disabled", "b.disabled", "a.enabled", "b.enabled", "a.tick", "b.tick"}));
}

TEST_F(LifecycleTest, ActivationFollowsHierarchyOrder) {
    GameObject& root = engine.CreateObject("root");
    root.SetActive(false);
    GameObject& first = engine.CreateObject("first", &root);
    GameObject& deep = engine.CreateObject("deep", &first);
    GameObject& second = engine.CreateObject("second", &root);
    // The components are added in an order that differs from the expected one, so the log can
    // match only if activation follows the tree.
    second.AddComponent<Probe>("second");
    deep.AddComponent<Probe>("deep");
    first.AddComponent<Probe>("first");
    root.AddComponent<Probe>("root");
    // While the root is inactive nothing below it wakes, though the children are not switched off
    // themselves. Now the tree wakes depth first: "deep" comes before "second" because it lies
    // under "first".
    root.SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"root.created", "root.enabled", "first.created", "first.enabled",
                                               "deep.created", "deep.enabled", "second.created", "second.enabled"}));
}

TEST_F(LifecycleTest, DestructionTakesEffectAtTheEndOfTheFrameWithChildren) {
    GameObject& parent = engine.CreateObject("parent");
    GameObject& child = engine.CreateObject("child", &parent);
    parent.AddComponent<Probe>("parent");
    child.AddComponent<Probe>("child");
    // Lets both Probes start and tick, so that what is logged after the clear comes from the
    // destruction alone.
    Frame();
    Ref<GameObject> parentRef(parent);
    Ref<GameObject> childRef(child);
    g_log.clear();

    engine.Destroy(parent);
    // Until the end of the frame the object still answers.
    ASSERT_TRUE(parentRef);
    EXPECT_EQ(parentRef->Name(), "parent");
    // The child was not destroyed by name; the mark reaches it through its parent.
    EXPECT_TRUE(childRef->IsDestroyed());
    EXPECT_TRUE(g_log.empty());

    // The whole tree is disabled before the first component is destroyed, so no OnDestroy here
    // runs while the other Probe is still enabled.
    Frame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    // Marked objects no longer tick; they are disabled, then destroyed.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"parent.disabled", "child.disabled", "parent.destroyed", "child.destroyed"}));
}

TEST_F(LifecycleTest, StaleHandleStaysEmptyAfterItsSlotIsReused) {
    Ref<GameObject> stale(engine.CreateObject("old"));
    engine.Destroy(*stale);
    Frame();
    std::vector<GameObject*> fresh;
    // Several new objects, so that one of them can take over the freed slot. The old handle must
    // not take the newcomer for its object.
    for (int i = 0; i < 8; ++i) fresh.push_back(&engine.CreateObject("new"));
    EXPECT_FALSE(stale);
    EXPECT_EQ(stale.Get(), nullptr);
}

TEST_F(LifecycleTest, CloneDeepCopiesFieldsRemapsInnerReferencesAndRunsItsLifecycle) {
    GameObject& templateRoot = engine.CreateObject("template");
    // Keeps the originals asleep, so everything logged later comes from the clone.
    templateRoot.SetActive(false);
    GameObject& original = engine.CreateObject("body", &templateRoot);
    GameObject& part = engine.CreateObject("part", &original);
    part.SetLocalPosition({1, 2, 3});
    GameObject& outsider = engine.CreateObject("outsider");
    auto* probe = original.AddComponent<Probe>("clone");
    probe->value = 42;
    probe->friendObject = Ref<GameObject>(part);
    auto* partProbe = part.AddComponent<Probe>("part");
    // The outsider is not part of the cloned tree, so this handle must come through unchanged.
    partProbe->friendObject = Ref<GameObject>(outsider);
    int pokes = 0;
    const Subscription poked = probe->IsPoked.Subscribe([&] { ++pokes; });
    ASSERT_TRUE(g_log.empty());

    // The clone is not placed under the inactive template, so it is active and its callbacks have
    // run by the time this returns.
    GameObject& copy = engine.Instantiate(original, Vec3(0, 0, 10), Quat(1, 0, 0, 0));
    auto* copied = copy.GetComponent<Probe>();
    ASSERT_NE(copied, probe);
    EXPECT_EQ(copied->value, 42);
    EXPECT_EQ(copy.ChildCount(), 1u);
    GameObject* copiedPart = copy.Child(0);
    EXPECT_NE(copiedPart, &part);
    EXPECT_EQ(copied->friendObject.Get(), copiedPart);  // inner reference points into the copy
    EXPECT_EQ(copiedPart->GetComponent<Probe>()->friendObject.Get(), &outsider);  // outer one kept
    // The clone stands unrotated at z 10 and the part keeps its local z of 3.
    EXPECT_FLOAT_EQ(copiedPart->Position().z, 13);
    copied->Poke();
    EXPECT_EQ(pokes, 0);  // subscribers are not copied
    EXPECT_EQ(g_log, (std::vector<std::string>{"clone.created", "clone.enabled", "part.created", "part.enabled"}));

    // Changing the copy leaves the original alone.
    copied->value = 7;
    EXPECT_EQ(probe->value, 42);
}

TEST_F(LifecycleTest, LookupIsDepthFirstInSiblingOrder) {
    GameObject& root = engine.CreateObject("root");
    GameObject& a = engine.CreateObject("a", &root);
    GameObject& a1 = engine.CreateObject("a1", &a);
    GameObject& b = engine.CreateObject("b", &root);
    GameObject& hidden = engine.CreateObject("hidden", &b);
    GameObject& b2 = engine.CreateObject("b2", &b);
    // Added out of tree order, so the results below show the order of the hierarchy and not that
    // of creation.
    for (GameObject* object : {&b2, &hidden, &b, &a1, &a}) object->AddComponent<Probe>(object->Name());
    hidden.SetActive(false);

    auto tags = [](const std::vector<Probe*>& probes) {
        std::vector<std::string> result;
        for (auto* p : probes) result.push_back(p->tag);
        return result;
    };
    // The root has no Probe of its own. "a1" comes before "b" because a branch is finished before
    // its sibling begins.
    EXPECT_EQ(tags(root.GetComponentsInChildren<Probe>()), (std::vector<std::string>{"a", "a1", "b", "b2"}));
    EXPECT_EQ(tags(root.GetComponentsInChildren<Probe>(Inactive::Include)),
              (std::vector<std::string>{"a", "a1", "b", "hidden", "b2"}));
    EXPECT_EQ(root.GetComponentInChildren<Probe>()->tag, "a");
    // The default also leaves out the object the search starts from when that one is inactive.
    EXPECT_EQ(hidden.GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(hidden.GetComponentInChildren<Probe>(Inactive::Include)->tag, "hidden");
    // The search upwards begins with the object itself, so it stops at "a1" and doesn't go on to
    // "a".
    EXPECT_EQ(a1.GetComponentInParent<Probe>()->tag, "a1");
}

// A component reached through a second base sits at an offset from its Component part; the lookup remembers each
// type's answer, so it must give every object's own component, the same way each time, and no false hits.
class Named {
public:
    virtual ~Named() = default;
    virtual std::string Label() const = 0;
    std::string label;
};
// Named is the second base, so a pointer to it generally differs from the pointer to the component
// and has to be adjusted by the lookup.
class Badge : public Cloneable<Badge>, public Named {
public:
    std::string Label() const override { return label; }
};

TEST_F(LifecycleTest, ALookupThroughAnotherBaseFindsEachObjectsOwnComponent) {
    std::vector<GameObject*> objects;
    for (const char* name : {"first", "second", "third"}) {
        GameObject& object = engine.CreateObject(name);
        object.AddComponent<Probe>(name);
        Badge* badge = object.AddComponent<Badge>();
        badge->label = name;
        objects.push_back(&object);
    }
    GameObject& plain = engine.CreateObject("plain");
    plain.AddComponent<Probe>("plain");
    // The second round repeats the same questions when the answers for each type are already
    // remembered.
    for (int round = 0; round < 2; ++round) {
        for (GameObject* object : objects) {
            Named* named = object->GetComponent<Named>();
            ASSERT_NE(named, nullptr) << object->Name();
            // The cast applies the compiler's own offset, which gives the exact address the lookup
            // must return.
            EXPECT_EQ(named, static_cast<Named*>(object->GetComponent<Badge>())) << object->Name();
            EXPECT_EQ(named->Label(), object->Name());
            EXPECT_EQ(object->GetComponent<Probe>()->tag, object->Name());
        }
        // Asked after other objects gave a match, so a remembered answer for Badge must not be
        // applied to an object holding just a Probe.
        EXPECT_EQ(plain.GetComponent<Named>(), nullptr);
        EXPECT_EQ(plain.GetComponent<Badge>(), nullptr);
        // Asking for the common base matches every component: the Probe alone here, the Probe and
        // the Badge on the others.
        EXPECT_EQ(plain.GetComponents<Component>().size(), 1u);
        EXPECT_EQ(objects[0]->GetComponents<Component>().size(), 2u);
    }
}

TEST_F(LifecycleTest, ReparentingKeepsWorldPoseOrLocalPose) {
    GameObject& target = engine.CreateObject("target");
    target.SetPosition({0, 0, 10});
    target.SetEuler({0, 0, 90});
    GameObject& knife = engine.CreateObject("knife");
    knife.SetPosition({0, -1, 9});
    // The target is already turned and away from the origin, so keeping the world pose takes a
    // newly computed local one.
    knife.SetParent(&target, ParentMode::KeepWorld);
    EXPECT_NEAR(knife.Position().y, -1, 1e-5);
    EXPECT_NEAR(knife.Position().z, 9, 1e-5);
    // A further quarter turn of the parent carries the child from below it to its side.
    target.SetEuler({0, 0, 180});
    // Seen from the target the knife was at (0, -1, -1). A quarter turn about z takes (x, y) to
    // (-y, x), here (1, 0), and leaves z at 9.
    EXPECT_NEAR(knife.Position().x, 1, 1e-5);
    EXPECT_NEAR(knife.Position().y, 0, 1e-5);
    EXPECT_NEAR(knife.Position().z, 9, 1e-5);
    EXPECT_EQ(knife.Parent(), &target);
    // The knife is a child of the target, so this would close a loop in which walks to the root
    // never end.
    EXPECT_THROW(target.SetParent(&knife), std::invalid_argument);
}

// World values are cached; each way a chain can change must reach the objects below, however deep, and whatever
// was read (and cached) just before.
TEST_F(LifecycleTest, CachedWorldPosesFollowEveryChangeUpTheChain) {
    // Each change after both world values were cached, then on a fresh chain after only the rotation was (as the
    // physics reads a body's pose), which leaves the matrices stale below a fresh rotation.
    for (const bool rotationOnly : {false, true}) {
        // Made anew for each round, so the second one starts with nothing cached by the first.
        GameObject& root = engine.CreateObject("root");
        GameObject& middle = engine.CreateObject("middle", &root);
        GameObject& leaf = engine.CreateObject("leaf", &middle);
        GameObject& other = engine.CreateObject("other");
        // The offsets of 1 at each level make a turn or a scale higher up show in the leaf's
        // position.
        middle.SetLocalPosition({0, 1, 0});
        leaf.SetLocalPosition({0, 1, 0});
        other.SetPosition({5, 0, 0});
        // The pose the uncached walk up the chain gives, for comparison.
        const auto walked = [](const GameObject& object) {
            // Multiplies each level's translation, rotation and scale onto the left, from the
            // object up to the root. The last column of the result is the world position. Only
            // local values and parents are read, so no cached world value takes part.
            Mat4 world(1);
            for (const GameObject* at = &object; at; at = at->Parent())
                world = glm::translate(Mat4(1), at->LocalPosition()) * glm::mat4_cast(at->LocalRotation()) *
                        glm::scale(Mat4(1), at->LocalScale()) * world;
            return Vec3(world[3]);
        };
        struct Change {
            const char* what;
            std::function<void()> apply;
        };
        // The changes add up, so their order counts. Under `other` the leaf no longer depends on
        // the root; after "middle made a root" it no longer depends on `other` either.
        const std::vector<Change> changes = {
            {"root moved",
             [&] {
                 root.SetPosition({0, 0, 10});
             }},
            {"root turned",
             [&] {
                 root.SetEuler({0, 0, 90});
             }},
            {"middle scaled",
             [&] {
                 middle.SetLocalScale({2, 2, 2});
             }},
            {"middle moved under another parent", [&] { middle.SetParent(&other, ParentMode::KeepLocal); }},
            {"other turned",
             [&] {
                 other.SetEuler({0, 90, 0});
             }},
            {"middle made a root", [&] { middle.SetParent(nullptr, ParentMode::KeepLocal); }},
            {"leaf moved itself",
             [&] {
                 leaf.SetPosition({3, 3, 3});
             }},
        };
        std::uint64_t version = leaf.TransformVersion();
        for (const Change& change : changes) {
            if (!rotationOnly) (void)leaf.Position();  // cache what is there before the change
            (void)leaf.Rotation();
            change.apply();
            // Read before anything refreshes the cache, then again after: the same number either way.
            const std::uint64_t uncached = leaf.TransformVersion();
            const Vec3 expected = walked(leaf);
            EXPECT_NEAR(glm::distance(leaf.Position(), expected), 0, 1e-4)
                << change.what << (rotationOnly ? " (rotation cached)" : "");
            // The same walk for the rotation alone, with each parent's rotation on the left.
            Quat rotation = leaf.LocalRotation();
            for (const GameObject* at = leaf.Parent(); at; at = at->Parent()) rotation = at->LocalRotation() * rotation;
            // A quaternion and its negative are the same rotation, so the dot product may be 1 or
            // -1 and its absolute value is compared.
            EXPECT_NEAR(std::abs(glm::dot(leaf.Rotation(), rotation)), 1, 1e-5)
                << change.what << (rotationOnly ? " (rotation cached)" : "");
            EXPECT_GT(leaf.TransformVersion(), version) << change.what << (rotationOnly ? " (rotation cached)" : "");
            // Filling the cache must not count as a change, or whoever compares versions would see
            // movement after a mere read.
            EXPECT_EQ(leaf.TransformVersion(), uncached) << change.what << (rotationOnly ? " (rotation cached)" : "");
            version = leaf.TransformVersion();
        }
        EXPECT_EQ(leaf.TransformVersion(), version) << "moves nothing when nothing moved";
        // `other` was on the chain earlier, so this also shows that reparenting cut the old link.
        other.SetPosition({9, 9, 9});
        EXPECT_EQ(leaf.TransformVersion(), version) << "an object off the chain moved";
    }
}

// Who updates is kept in a list between frames; every change of the scenes' shape must reach it before the next.
TEST_F(LifecycleTest, TheFramesUpdatesFollowObjectsAddedMovedActivatedAndDestroyed) {
    GameObject& first = engine.CreateObject("first");
    first.AddComponent<Probe>("a");
    GameObject& second = engine.CreateObject("second");
    second.AddComponent<Probe>("b");
    // Runs one frame and returns its Update lines in order. Start and the enable callbacks land in
    // the same log and are filtered out.
    const auto ticks = [&] {
        g_log.clear();
        Frame();
        std::vector<std::string> ticked;
        // The suffix is five characters long. The size check comes first because the subtraction
        // is unsigned and would wrap on a shorter line.
        for (const std::string& line : g_log)
            if (line.size() > 5 && line.compare(line.size() - 5, 5, ".tick") == 0) ticked.push_back(line);
        return ticked;
    };
    using Ticks = std::vector<std::string>;
    EXPECT_EQ(ticks(), (Ticks{"a.tick", "b.tick"}));
    second.SetActive(false);
    EXPECT_EQ(ticks(), Ticks{"a.tick"});
    second.SetActive(true);
    first.AddComponent<Probe>("c");
    // The new component updates before "b", though added later: the order follows the objects,
    // then the components on each.
    EXPECT_EQ(ticks(), (Ticks{"a.tick", "c.tick", "b.tick"}));
    second.SetParent(&first, ParentMode::KeepLocal);
    GameObject& third = engine.CreateObject("third");
    third.AddComponent<Probe>("d");
    EXPECT_EQ(ticks(), (Ticks{"a.tick", "c.tick", "b.tick", "d.tick"}));
    first.SetSiblingIndex(1);  // third, then first with second below it
    EXPECT_EQ(ticks(), (Ticks{"d.tick", "a.tick", "c.tick", "b.tick"}));
    // The clone doesn't go under `first`, so it outlives the destruction below, which takes
    // `second` along with its parent.
    GameObject& copy = engine.Instantiate(second);
    engine.Destroy(first);
    EXPECT_EQ(ticks(), (Ticks{"d.tick", "b.tick"})) << "the destroyed do not update, the clone does";
    EXPECT_EQ(copy.GetComponent<Probe>()->tag, "b");
    // The frame before deleted the marked objects; the list must still be right now that they are
    // gone.
    EXPECT_EQ(ticks(), (Ticks{"d.tick", "b.tick"}));
}

TEST_F(LifecycleTest, EulerAnglesRoundTripInDegrees) {
    // Angles must return in the range they were given in: 270 and 350, not -90 and -10. A half
    // turn about y must not come back as the equal half turns about x and z.
    const std::vector<Vec3> cases = {{0, 0, 0}, {0, 180, 0}, {0, 0, 270}, {30, 45, 60}, {10, 350, 5}};
    for (const Vec3& euler : cases) {
        const Vec3 back = QuatToEuler(EulerToQuat(euler));
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(back[axis], euler[axis], 1e-3) << axis;
    }
}

}  // namespace

namespace {

// Uses its scene reference as a game component does: in OnEnable through Need, every frame
// through the handle itself.
class NeedsATarget : public platform::Cloneable<NeedsATarget> {
public:
    platform::Ref<NeedsATarget> _target;
    bool needInEnable = false;
    int updates = 0;
    void OnEnable() override {
        // The name passed along appears in the report, which is how a maintainer learns which
        // field is empty.
        if (needInEnable) Need(_target, "_target");
    }
    void Update() override {
        // Counted before the handle is used, so the count rises even in a frame where the next
        // line fails.
        ++updates;
        // Adds nothing; its purpose is to go through the handle, which is what gets reported when
        // it is empty.
        _target->updates += 0;
    }
};

TEST(MissingReferenceTest, AnEmptyOrStaleHandleIsReportedWithItsComponentAndTheFrameGoesOn) {
    platform::Engine engine;
    std::vector<std::string> logged;
    engine.SetLogSink([&](const std::string& line) { logged.push_back(line); });
    auto* other = engine.CreateObject("Other").AddComponent<NeedsATarget>();
    // Points at itself, so this component has a valid target and shows that others go on while one
    // fails.
    other->_target = platform::Ref<NeedsATarget>(other);
    platform::GameObject& holder = engine.CreateObject("Holder");
    // Kept inactive so that needInEnable is set before OnEnable runs; on an active object it would
    // come too late.
    holder.SetActive(false);
    auto* needy = holder.AddComponent<NeedsATarget>();
    needy->needInEnable = true;
    holder.SetActive(true);  // its OnEnable finds _target unset
    engine.Step(1.0 / 60);
    engine.Step(1.0 / 60);
    // One report from OnEnable and one from the Update of each of the two steps.
    ASSERT_GE(logged.size(), 3u);
    EXPECT_EQ(logged[0], "error: OnEnable of NeedsATarget on 'Holder': _target is not set or its object is gone");
    EXPECT_EQ(logged[1], "error: Update of NeedsATarget on 'Holder': an empty reference to NeedsATarget was used");
    EXPECT_EQ(other->updates, 2) << "the other components go on";
    EXPECT_EQ(needy->updates, 2) << "the next frame runs again";
    // A handle whose object is destroyed reads as empty, and is reported the same way.
    needy->_target = platform::Ref<NeedsATarget>(other);
    engine.Destroy(other->Owner());
    // The object is deleted at the end of this step. What it logs is cleared, so the check covers
    // a frame in which the target is already gone.
    engine.Step(1.0 / 60);
    logged.clear();
    engine.Step(1.0 / 60);
    // Just one report: the holder's Update fails, and the destroyed component no longer updates.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("an empty reference to"), std::string::npos);
}

}  // namespace
