/*
 * Runs tweens on a real engine, stepping it in fixed frames of 1/60 second and reading the
 * objects' transforms between steps. The expected values follow from the frame count, the duration
 * and the easing curve. The tests cover completion, rotation modes, killing, links to objects,
 * cloning, time scale and chaining. Many run extra frames past a tween's end to show that nothing
 * moves or completes afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.h"

using namespace platform;

namespace {

// Grows its object, keeping the tween as the game's animated parts keep theirs.
class Grower : public Cloneable<Grower> {
public:
    // The fluent call ends in an assignment to the held tween, so a second Grow replaces what the
    // member held before.
    void Grow(float to, float seconds) { growth = Tween::Scale(Owner(), {to, to, to}, seconds).SetEase(Ease::Linear); }
    HeldTween growth;
};

class TweenTest : public ::testing::Test {
protected:
    // Sixty frames make one second of unscaled time, so a tween of 0.05 seconds lasts three
    // frames.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(1.0 / 60);
    }
    Engine engine;
    // Created from engine in its initializer, so it must stay declared after it.
    GameObject& object = engine.CreateObject("object");
};

TEST_F(TweenTest, MoveUsesOutQuadByDefaultAndCompletesOnce) {
    int completions = 0;
    Tween::Move(object, {0, 0, 10}, 1.0f).OnComplete([&] { ++completions; });
    Frames(30);
    EXPECT_NEAR(object.Position().z, 10 * (1 - 0.25f), 1e-3);  // 1 - (1 - 0.5)^2 = 0.75
    Frames(30);
    EXPECT_NEAR(object.Position().z, 10, 1e-5);
    // The tween has already ended; these frames would expose a second call of the callback.
    Frames(10);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, FullTurnRotationOf720TurnsTwice) {
    // Sample the z angle each frame and count how often it wraps past 360.
    Tween::Rotate(object, {0, 0, 720}, 1.0f, RotateMode::FullTurns).SetEase(Ease::Linear);
    float previous = 0;
    float travelled = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        float now = object.Euler().z;
        float step = now - previous;
        // Each frame turns 720 / 60 = 12 degrees. When the angle goes from 348 to 0, the raw step
        // is -348, and adding 360 gives 12 again. Without this the total would lose a full turn at
        // each wrap.
        if (step < -180) step += 360;
        travelled += step;
        previous = now;
    }
    EXPECT_NEAR(travelled, 720, 1e-2);
    EXPECT_NEAR(object.Euler().z, 0, 1e-2);
}

TEST_F(TweenTest, FastRotationTakesTheShortWay) {
    struct Case {
        Vec3 from, to, change;
    };
    // Going from 10 to 350 is +340 the long way, so the fast mode turns by -20. A target of 720 is
    // the same orientation as 0 and gives no change, and an exact half turn from 90 to 270 keeps
    // its positive sign.
    const Case cases[] = {
        {{0, 0, 10}, {0, 0, 350}, {0, 0, -20}}, {{0, 0, 350}, {0, 0, 10}, {0, 0, 20}},
        {{0, 0, 0}, {0, 0, 720}, {0, 0, 0}},    {{0, 0, 0}, {0, 0, -90}, {0, 0, -90}},
        {{0, 90, 0}, {0, 270, 0}, {0, 180, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 change = Tween::RotationChange(c.from, c.to, RotateMode::Fast);
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(change[axis], c.change[axis], 1e-4);
        // Full turns keep the plain difference, so 0 to 720 stays 720 here.
        EXPECT_NEAR(Tween::RotationChange(c.from, c.to, RotateMode::FullTurns).z, c.to.z - c.from.z, 1e-4);
    }
}

TEST_F(TweenTest, TweenBoundToDestroyedObjectStopsAndNeverCompletes) {
    GameObject& body = engine.CreateObject("body");
    bool completed = false;
    TweenHandle handle = Tween::Move(body, {0, 0, 1}, 0.05f).SetLink(body).OnComplete([&] { completed = true; });
    // One frame of three, so the object is destroyed while its tween is still running.
    Frames(1);
    engine.Destroy(body);
    Frames(10);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_EQ(engine.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCompleting) {
    bool completed = false;
    TweenHandle handle =
        Tween::Move(object, {0, 0, 10}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    // Half of the linear second, so the object stops at z = 5.
    Frames(30);
    handle.Kill();
    const float stopped = object.Position().z;
    Frames(60);
    EXPECT_NEAR(stopped, 5, 1e-3);
    EXPECT_FLOAT_EQ(object.Position().z, stopped);
    EXPECT_FALSE(completed);
}

// The copy is made mid-animation, as a target's body is when it breaks apart.
TEST_F(TweenTest, ACloneStartsWithNoTweenOfItsOwnAndCannotStopTheOriginals) {
    Grower& original = *object.AddComponent<Grower>();
    original.Grow(2, 1.0f);
    Frames(30);
    Grower& copy = engine.Instantiate(original);
    EXPECT_TRUE(original.growth.IsActive());
    EXPECT_FALSE(copy.growth.IsActive());
    // The copy holds no running tween at this point, so this must do nothing, least of all stop
    // the tween it was cloned beside.
    copy.growth.Kill();
    // The copy's own animation is its own: stopping it leaves the original's running.
    copy.Grow(3, 1.0f);
    copy.growth.Kill();
    Frames(1);
    EXPECT_TRUE(original.growth.IsActive());
    // With the 30 frames before the clone and the one after it, this makes 61 frames, enough for
    // the original's one-second tween to reach its end.
    Frames(30);
    EXPECT_FLOAT_EQ(object.LocalScale().x, 2);
    EXPECT_FALSE(original.growth.IsActive());
}

// A hierarchy handed on to a new role (a target's body becoming its debris) keeps no motion of its old one: what
// drives the root, a child or a child's component, or is bound to one of them, stops without completing; the rest
// of the scene goes on.
TEST_F(TweenTest, KillInHierarchyStopsEveryTweenOfTheHierarchyAndNoOther) {
    GameObject& root = engine.CreateObject("root");
    GameObject& child = engine.CreateObject("child", &root);
    Grower& grower = *child.AddComponent<Grower>();
    int completions = 0;
    const auto count = [&] { ++completions; };
    // One tween for each way of belonging to the hierarchy: moving the root, turning a child,
    // targeting a child's component, and targeting an outside object but linked to the child. The
    // last one shows that the link alone is enough.
    const TweenHandle inside[] = {
        Tween::Move(root, {0, 0, 1}, 0.5f).OnComplete(count),
        Tween::LocalRotate(child, {0, 90, 0}, 0.5f).OnComplete(count),
        Tween::Float(grower, 0, 1, 0.5f, [](float) {}).OnComplete(count),
        Tween::Float(object, 0, 1, 0.5f, [](float) {}).SetLink(child).OnComplete(count),
    };
    grower.Grow(2, 0.5f);
    bool outsideCompleted = false;
    Tween::Move(object, {0, 0, 4}, 0.5f).OnComplete([&] { outsideCompleted = true; });
    // Six frames are 0.1 of 0.5 seconds, so all the tweens are under way when the hierarchy is
    // stopped.
    Frames(6);
    const Vec3 stoppedAt = root.Position();
    const Vec3 grownTo = child.LocalScale();
    engine.Tweens().KillInHierarchy(root);
    for (const TweenHandle& handle : inside) EXPECT_FALSE(handle.IsActive());
    EXPECT_FALSE(grower.growth.IsActive());
    // Twice the full duration, so a tween that survived would have moved its object and completed
    // by now.
    Frames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(root.Position(), stoppedAt);
    EXPECT_EQ(child.LocalScale(), grownTo);
    EXPECT_TRUE(outsideCompleted);
    EXPECT_FLOAT_EQ(object.Position().z, 4);
}

TEST_F(TweenTest, TimeScaleSlowsScaledTweensOnly) {
    GameObject& other = engine.CreateObject("other");
    Time::SetTimeScale(0.5f);
    Tween::Move(object, {0, 0, 10}, 1.0f).SetEase(Ease::Linear);
    Tween::Move(other, {0, 0, 10}, 1.0f).SetEase(Ease::Linear).SetUpdate(TimeMode::Unscaled);
    Frames(30);
    // Thirty frames are 0.5 seconds of real time but 0.25 seconds at half scale, which gives 2.5
    // for the scaled tween and 5 for the unscaled one.
    EXPECT_NEAR(object.Position().z, 2.5f, 1e-3);
    EXPECT_NEAR(other.Position().z, 5, 1e-3);
}

TEST_F(TweenTest, ZeroDurationShowsTheEndAtOnceAndCompletesNextUpdate) {
    bool completed = false;
    Tween::Scale(object, {2, 2, 2}, 0).OnComplete([&] { completed = true; });
    // The end value is there before any frame has run, while the callback waits for the next
    // update. A caller can therefore still attach it after creating the tween.
    EXPECT_FLOAT_EQ(object.LocalScale().x, 2);
    EXPECT_FALSE(completed);
    Frames(1);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, ChainedTweenFromCompletionRunsAndKilledSlotsAreNotDoubleStepped) {
    // A tween killed and replaced at once must advance once per frame, not twice.
    TweenHandle first = Tween::Move(object, {0, 0, 10}, 1.0f).SetEase(Ease::Linear);
    first.Kill();
    Tween::Move(object, {0, 0, 10}, 1.0f).SetEase(Ease::Linear);
    Frames(6);
    // Six frames are 0.1 seconds, so z is 1; stepping the replacement twice per frame would give
    // 2.
    EXPECT_NEAR(object.Position().z, 1, 1e-3);

    // Spring there and back, as a hit recoil does.
    GameObject& body = engine.CreateObject("body");
    const Vec3 start = body.Position();
    // The callback captures body and start by reference, so both must still exist when it runs
    // inside a later engine step.
    Tween::Move(body, start + Vec3(0, 0, 0.3f), 0.05f).SetLink(body).OnComplete([&] {
        Tween::Move(body, start, 0.05f).SetLink(body);
    });
    Frames(3);
    EXPECT_NEAR(body.Position().z, 0.3f, 1e-4);
    // The way back also takes three frames; the fourth leaves room for the frame on which the
    // first tween completes.
    Frames(4);
    EXPECT_NEAR(body.Position().z, 0, 1e-4);
}

TEST_F(TweenTest, StandardEasingsStartAtZeroAndEndAtOne) {
    // Walks the enumerators by number, so an easing placed between these two is tested without
    // further changes, while one added after InOutBounce is not.
    for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(Evaluate(Ease(e), 0), 0, 1e-5) << e;
        EXPECT_NEAR(Evaluate(Ease(e), 1), 1, 1e-5) << e;
    }
    EXPECT_NEAR(Evaluate(Ease::InQuad, 0.5f), 0.25f, 1e-6);
    EXPECT_NEAR(Evaluate(Ease::InOutSine, 0.5f), 0.5f, 1e-6);
}

}  // namespace
