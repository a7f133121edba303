// One physics step of a busy play scene: 20 kinematic bodies turning (targets, stuck knives) and 300 dynamic
// debris pieces, first while they fly apart from a break, then once they lie heaped on the floor.
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace platform;

// Works on the physics world directly, with no engine objects. The constructor applies the blast
// but takes no step, so the first Step() is also the first of the flight.
struct BusyScene {
    PhysicsWorld world;
    std::vector<BodyId> turning;
    std::vector<BodyId> pieces;
    // Degrees, shared by all turning bodies and never wrapped.
    float angle = 0.0f;

    BusyScene() {
        BodyDescription floor;
        floor.motion = BodyMotion::Kinematic;
        floor.pose.position = {0.0f, -4.0f, 20.0f};
        floor.shapes = {ShapeDescription::Box({60.0f, 0.5f, 60.0f})};
        world.CreateBody(floor);
        for (int index = 0; index < 20; ++index) {
            BodyDescription body;
            body.motion = BodyMotion::Kinematic;
            // Five columns by four rows, by integer division: index 7 is column 2, row 1, so x = 2
            // * 3 - 6 = 0 and z = 10 + 25 = 35.
            body.pose.position = {float(index % 5) * 3.0f - 6.0f, 1.0f, 10.0f + 25.0f * float(index / 5)};
            body.shapes = {ShapeDescription::Cylinder(1.5f, 0.3f)};
            // The tilt belongs to the shape, not the body: Step() replaces the body's whole
            // rotation and would wipe out a tilt kept there.
            body.shapes.front().rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
            turning.push_back(world.CreateBody(body));
        }
        for (int index = 0; index < 300; ++index) {
            BodyDescription piece;
            // A block 10 wide, 10 high and 3 deep, spaced 0.3 apart: index 123 gives x = 3 * 0.3 -
            // 1.5 = -0.6, y = 2 * 0.3 = 0.6 and z = 10 + 0.3 = 10.3.
            piece.pose.position = {float(index % 10) * 0.3f - 1.5f, float((index / 10) % 10) * 0.3f,
                                   10.0f + float(index / 100) * 0.3f};
            piece.shapes = {ShapeDescription::Box({0.25f, 0.25f, 0.25f})};
            pieces.push_back(world.CreateBody(piece));
        }
        for (BodyId piece : pieces) {
            world.AddExplosionForce(piece, 1500.0f, {0.0f, 2.5f, 11.0f}, 20.0f, 0.0f, ForceMode::Force);
        }
    }

    void Step() {
        angle += 2.0f;
        glm::quat turn = glm::angleAxis(glm::radians(angle), glm::vec3(0.0f, 0.0f, 1.0f));
        for (BodyId body : turning) {
            Pose pose = world.GetPose(body);
            // The position is read back and kept; only the rotation changes, and before the world
            // steps, so that the step works with the new poses.
            world.SetPose(body, Pose{pose.position, turn});
        }
        world.Step(PhysicsWorld::FixedStep);
        benchmark::DoNotOptimize(world.Contacts().size());
    }
};

void StepWhileDebrisFlies(benchmark::State& state) {
    auto scene = std::make_unique<BusyScene>();
    int steps = 0;
    for (auto _ : state) {
        // The first second after a break, over and over.
        if (steps == 60) {
            // Building the next scene is kept out of the time. The count restarts with it, so 150
            // iterations rebuild before the 61st and the 121st step.
            state.PauseTiming();
            scene = std::make_unique<BusyScene>();
            steps = 0;
            state.ResumeTiming();
        }
        scene->Step();
        ++steps;
    }
}
BENCHMARK(StepWhileDebrisFlies)->Unit(benchmark::kMicrosecond);

void StepWithDebrisHeaped(benchmark::State& state) {
    BusyScene scene;
    // Ten times the span of the flying bench, run before timing starts, so the pieces have come
    // down. The same scene then serves every iteration.
    for (int step = 0; step < 600; ++step) {
        scene.Step();
    }
    for (auto _ : state) {
        scene.Step();
    }
}
BENCHMARK(StepWithDebrisHeaped)->Unit(benchmark::kMicrosecond);

// The same scene built of scene objects and components, stepped through the physics system: what the engine
// pays per fixed step, with the transforms pushed and written back and the events delivered.
struct BusyObjects {
    Engine engine;
    // Declared after the engine it points to, so it is built after it and destroyed before it.
    PhysicsSystem physics{&engine};
    std::vector<GameObject*> turning;
    float angle = 0.0f;

    // `kinematic` turning bodies (targets, stuck knives) and `debris` flying pieces.
    explicit BusyObjects(int kinematic = 20, int debris = 300) {
        GameObject& floor = engine.CreateObject("Floor");
        floor.SetPosition({0.0f, -4.0f, 20.0f});
        // A collider without a Rigidbody, where BusyScene makes the floor a kinematic body.
        floor.AddComponent<BoxCollider>()->SetSize({60.0f, 0.5f, 60.0f});
        for (int index = 0; index < kinematic; ++index) {
            GameObject& target = engine.CreateObject("Target");
            target.SetPosition({float(index % 5) * 3.0f - 6.0f, 1.0f, 10.0f + 25.0f * float(index / 5)});
            GameObject& body = engine.CreateObject("Body", &target);
            // The tilt sits on the child, so Step() can overwrite the parent's rotation without
            // losing it.
            body.SetLocalEuler({90.0f, 0.0f, 0.0f});
            body.AddComponent<Rigidbody>()->SetIsKinematic(true);
            body.AddComponent<CylinderCollider>()->SetRadius(1.5f);
            body.GetComponent<CylinderCollider>()->SetHeight(0.3f);
            turning.push_back(&target);
        }
        std::vector<Rigidbody*> pieces;
        for (int index = 0; index < debris; ++index) {
            GameObject& piece = engine.CreateObject("Piece");
            piece.SetPosition(
                {float(index % 10) * 0.3f - 1.5f, float((index / 10) % 10) * 0.3f, 10.0f + float(index / 100) * 0.3f});
            pieces.push_back(piece.AddComponent<Rigidbody>());
            piece.AddComponent<BoxCollider>()->SetSize({0.25f, 0.25f, 0.25f});
        }
        // One step runs between adding the components and the blast, so the first timed step is
        // this scene's second.
        physics.FixedStep(PhysicsWorld::FixedStep);
        for (Rigidbody* piece : pieces) {
            piece->AddExplosionForce(1500.0f, {0.0f, 2.5f, 11.0f}, 20.0f, 0.0f, ForceMode::Force);
        }
    }

    void Step() {
        angle += 2.0f;
        for (GameObject* target : turning) {
            target->SetLocalEuler({0.0f, 0.0f, angle});
        }
        // Only the physics system is stepped, not the engine, so the rest of a frame's work stays
        // out of the figure.
        physics.FixedStep(PhysicsWorld::FixedStep);
    }
};

void SystemStepWhileDebrisFlies(benchmark::State& state) {
    auto scene = std::make_unique<BusyObjects>();
    int steps = 0;
    for (auto _ : state) {
        if (steps == 60) {
            state.PauseTiming();
            // Frees the old engine before the next is built; assignment alone would have both
            // alive for a moment.
            scene.reset();
            scene = std::make_unique<BusyObjects>();
            steps = 0;
            state.ResumeTiming();
        }
        scene->Step();
        ++steps;
    }
}
BENCHMARK(SystemStepWhileDebrisFlies)->Unit(benchmark::kMicrosecond);

void SystemStepWithDebrisHeaped(benchmark::State& state) {
    BusyObjects scene;
    for (int step = 0; step < 600; ++step) {
        scene.Step();
    }
    for (auto _ : state) {
        scene.Step();
    }
}
BENCHMARK(SystemStepWithDebrisHeaped)->Unit(benchmark::kMicrosecond);

// How a step grows with the kinematic bodies (range 0) and the flying pieces (range 1), each at three sizes with
// the other held: twice the bodies should cost at most about twice the time.
void SystemStepScaling(benchmark::State& state) {
    const int kinematic = int(state.range(0)), debris = int(state.range(1));
    auto scene = std::make_unique<BusyObjects>(kinematic, debris);
    int steps = 0;
    for (auto _ : state) {
        // Restarting keeps every size on the same 60 steps of flight; otherwise a size given more
        // iterations would time more of the heap.
        if (steps == 60) {
            state.PauseTiming();
            scene.reset();
            scene = std::make_unique<BusyObjects>(kinematic, debris);
            steps = 0;
            state.ResumeTiming();
        }
        scene->Step();
        ++steps;
    }
    // Inverting the rate gives time per step and body: a 190 us step with 20 + 75 bodies shows 190
    // / 95 = 2 us. The floor is not counted.
    state.counters["us_per_body"] = benchmark::Counter(
        double(kinematic + debris), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// {20, 75} is the base of both series, so five runs cover three sizes of each.
BENCHMARK(SystemStepScaling)
    ->Args({20, 75})
    ->Args({20, 150})
    ->Args({20, 300})
    ->Args({40, 75})
    ->Args({80, 75})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
