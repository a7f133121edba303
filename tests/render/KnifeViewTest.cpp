// The shipped game in a real 540 x 960 window: every knife fixed on a target is seen from the
// side, long enough to read as a knife, in every mode; a broken flat disc's wedges show their
// faces rather than their edges.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/PlayfieldLayout.h"
#include "economy/DataManager.h"
#include "economy/GameData.h"
#include "game/AdManager.h"
#include "game/PersistentObject.h"
#include "host/GameHost.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/ScratchFolder.h"
#include "platform/Storage.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Png.h"
#include "platform/render/SceneDrawer.h"
#include "platform/ui/Panel.h"
#include "playfield/Knife.h"
#include "playfield/Target.h"
#include "playfield/TargetBase.h"
#include "render/WindowSuite.h"

using namespace platform;

namespace {

enum Mode { MarkMode = 0, CubeMode = 1, FlatMode = 2 };
const char* const ModeNames[] = {"mark", "cube", "flat"};

// A stuck or obstacle knife as the player sees it.
struct SeenKnife {
    std::string name;
    float length;  // on the canvas, from where the blade leaves the target to the end of the handle
    bool onFaceTurnedAway;
    float targetDistance;  // along the line of throw, of the target the knife is on
};

class KnifeViewTest : public WindowSuite<KnifeViewTest> {
public:
    static constexpr const char* WindowTitle = "knife view test";

protected:
    void TearDown() override {
        _drawer.reset();
        _host.reset();
    }

    // The game on a save that plays `mode` at `level` of every mode's list.
    void Start(Mode mode, int level) {
        // One game at a time: a host installs the platform services for its lifetime.
        _drawer.reset();
        _host.reset();
        const auto data = _folder.Path() / ("run" + std::to_string(++_runs));
        GameData record = FirstPlayRecord(std::chrono::system_clock::now());
        record.ProgressData.CurrentGamemod = mode;
        record.ProgressData.CurrentMarkLevel = level;
        record.ProgressData.CurrentCubeLevel = level;
        record.ProgressData.CurrentFlatLevel = level;
        record.DailyGiftsData.PickedGifts = 1;  // today's gift taken: nothing covers the play field
        ASSERT_TRUE(Storage(data).Write("GameData.json", SerializeGameData(record)));
        app::HostOptions options;
        options.dataDir = data;
        options.contentDir = KNIFE_SOURCE_CONTENT_DIR;
        options.ads = "never";
        _host = std::make_unique<app::GameHost>(options);
        std::ostringstream errors;
        ASSERT_TRUE(_host->LoadContent(errors)) << errors.str();
        _host->Engine().SetLogSink([](const std::string&) {});
        _host->Start();
        _drawer = std::make_unique<platform::SceneDrawer>(*_renderer);
        for (int frame = 0; frame < 900 && !_host->IsMainSceneUp(); ++frame) Frame();
        ASSERT_TRUE(_host->IsMainSceneUp());
    }
    void Frame() { _host->Step(1.0 / 60); }
    void Wait(double seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) Frame();
    }
    void Tap() {
        _host->Input().Queue([this] { _host->TapPlayArea(); });
        Frame();
    }

    // Draws the frame (written to KNIFE_RENDER_TEST_SHOT's folder when set) and returns its camera.
    Camera Render(const std::string& shotName) {
        _drawer->Fill(_host->Engine(), _host->Input(), _list);
        _renderer->Render(_list, _window->Layout());
        if (const char* shot = std::getenv("KNIFE_RENDER_TEST_SHOT")) {
            std::string error;
            Png::Write(std::string(shot) + "." + shotName + ".png", _renderer->ReadPixels(_window->Layout()), error);
        }
        _window->SwapBuffers();
        return _list.view;
    }

    Camera FrameCamera() {
        _drawer->Fill(_host->Engine(), _host->Input(), _list);
        return _list.view;
    }

    template <class Visit>
    void ForEachActive(Visit visit) {
        _host->Engine().ActiveScene().ForEachObject([&](GameObject& object) {
            if (object.ActiveInHierarchy()) visit(object);
        });
    }

    // Every knife fixed on a target (stuck or placed as an obstacle), measured with the frame's camera.
    std::vector<SeenKnife> FixedKnives(const Camera& camera) {
        const int obstacleLayer = PhysicsSystem::NameToLayer("Obstacle");
        std::vector<SeenKnife> seen;
        ForEachActive([&](GameObject& object) {
            if (!object.GetComponent<Knife>() || object.Layer() != obstacleLayer) return;
            // The far end of the knife's drawing along its axis, in the knife's own frame.
            float back = 0;
            for (MeshRenderer* renderer : object.GetComponentsInChildren<MeshRenderer>()) {
                const Vec3 low = renderer->mesh->BoundsMin(), high = renderer->mesh->BoundsMax();
                for (int corner = 0; corner < 8; ++corner) {
                    const Vec3 local((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                                     (corner & 4) ? high.z : low.z);
                    back = std::min(back, object.InverseTransformPoint(renderer->Owner().TransformPoint(local)).z);
                }
            }
            const Vec3 entry = object.TransformPoint({0, 0, layout::KnifeColliderLength / 2});
            const Vec3 end = object.TransformPoint({0, 0, back});
            const auto a = camera.WorldToReference(entry), b = camera.WorldToReference(end);
            const Vec3 outward = glm::normalize(end - entry);
            const GameObject* target = &object;
            while (target && !target->GetComponent<Target>()) target = target->Parent();
            seen.push_back({object.Name(), a && b ? glm::distance(*a, *b) : 0.0f,
                            glm::dot(outward, camera.position - entry) < 0, target ? target->Position().z : 0.0f});
        });
        return seen;
    }

    ScratchFolder _folder;
    int _runs = 0;
    std::unique_ptr<app::GameHost> _host;
    std::unique_ptr<platform::SceneDrawer> _drawer;
    DrawList _list;
};

constexpr float ShortestKnife = 40;  // canvas units, a pixel each in a 540 x 960 window

TEST_F(KnifeViewTest, EveryKnifeOnATargetShowsAtLeastFortyPixelsLongInEveryMode) {
    struct Case {
        Mode mode;
        int level;
        int taps;  // throws a little under half a second apart, each of which sticks or bounces
    };
    // The first level of each mode for knives the player stuck, a later one whose first target (cube: face) carries
    // obstacle knives.
    const Case cases[] = {
        {MarkMode, 0, 2}, {CubeMode, 0, 2}, {FlatMode, 0, 2}, {MarkMode, 13, 0}, {CubeMode, 13, 0}, {FlatMode, 13, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ModeNames[c.mode]) + " level " + std::to_string(c.level));
        Start(c.mode, c.level);
        ASSERT_TRUE(_window->DrawableSize() == glm::ivec2(540, 960));
        Wait(0.5);
        for (int tap = 0; tap < c.taps; ++tap) {
            Tap();
            Wait(0.45);
        }
        Wait(0.3);
        // Over two seconds the target turns its knives through many angles to the camera.
        float shortest = 1e9f;
        int measured = 0;
        for (int sample = 0; sample < 30; ++sample) {
            const Camera camera =
                sample == 0 ? Render(std::string(ModeNames[c.mode]) + std::to_string(c.level)) : FrameCamera();
            const std::vector<SeenKnife> knives = FixedKnives(camera);
            ASSERT_FALSE(knives.empty()) << "no knife on the target to look at";
            // The target in play is the nearest; the others wait far down the line and come in later.
            float inPlay = knives.front().targetDistance;
            for (const SeenKnife& knife : knives) inPlay = std::min(inPlay, knife.targetDistance);
            for (const SeenKnife& knife : knives) {
                if (knife.targetDistance > inPlay + 1) continue;
                // A cube's far faces hide what stands on them from any camera in front.
                if (c.mode == CubeMode && knife.onFaceTurnedAway) continue;
                ++measured;
                shortest = std::min(shortest, knife.length);
                EXPECT_GE(knife.length, ShortestKnife) << knife.name << " at sample " << sample;
            }
            for (int frame = 0; frame < 4; ++frame) Frame();
        }
        EXPECT_GT(measured, 0);
        RecordProperty(std::string(ModeNames[c.mode]) + std::to_string(c.level) + "_shortest", int(shortest));
        std::printf("%s level %d: %d knife views measured, shortest %.1f\n", ModeNames[c.mode], c.level, measured,
                    shortest);
    }
}

TEST_F(KnifeViewTest, AFlatDiscBreaksIntoWedgesSeenFromAbove) {
    Start(FlatMode, 0);
    Wait(0.5);
    // Knives until the first disc breaks: its debris is a body no target holds any more.
    GameObject* debris = nullptr;
    for (int tap = 0; tap < 10 && !debris; ++tap) {
        Tap();
        for (int frame = 0; frame < 27 && !debris; ++frame) {
            Frame();
            ForEachActive([&](GameObject& object) {
                if (!debris && object.GetComponent<TargetBase>() && !object.Parent()) debris = &object;
            });
        }
    }
    ASSERT_NE(debris, nullptr) << "the disc did not break";
    Frame();
    Frame();
    const Camera camera = Render("flat-break");
    int wedges = 0;
    float leastFacing = 1;
    for (MeshRenderer* piece : debris->GetComponentsInChildren<MeshRenderer>()) {
        if (piece->Owner().GetComponent<Knife>() || piece->Owner().Name().rfind("Piece", 0) != 0) continue;
        ++wedges;
        // A wedge's face lies across the sector's own z axis; edge-on it would read as a block.
        const Vec3 centre = piece->Owner().Position();
        const Vec3 face = glm::normalize(piece->Owner().TransformPoint({0, 0, 1}) - centre);
        const float facing = std::abs(glm::dot(face, glm::normalize(camera.position - centre)));
        EXPECT_GT(facing, 0.35f) << piece->Owner().Name() << " is seen nearly edge-on";
        leastFacing = std::min(leastFacing, facing);
    }
    std::printf("%d wedges, the most edge-on faces the camera by %.2f\n", wedges, leastFacing);
    EXPECT_GE(wedges, 6) << "the disc's pieces";
}

}  // namespace
