/*
 * Steps an Engine by hand, 1/60 s at a time, to pin down how scenes are built, held back,
 * activated and drawn. The builders in the build list put counting components into each scene, so
 * the tests follow object lifetimes through static counters instead of through pointers that a
 * load may leave dangling. A listener records each scene event as "name:state", which lets a test
 * compare the whole order at once. The statics are shared by the tests of the program, so they
 * must be cleared before use.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"

using namespace platform;

namespace {

// The counts are static because the engine owns the instances; they add up over every Counter in
// every scene.
struct Counter : Cloneable<Counter> {
    static inline int created = 0;
    static inline int destroyed = 0;
    void Awake() override { ++created; }
    void OnDestroy() override { ++destroyed; }
};

// The flag stays true once any instance has started, so a test that reads it has to clear it
// first.
struct Started : Cloneable<Started> {
    static inline bool started = false;
    void Start() override { started = true; }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Counter::created = Counter::destroyed = 0;
        // The position in this list is the build index: 0 loads "Loading", 1 loads "Main". Each
        // builder adds one Counter, so a scene built and made active raises created by one.
        engine.SetBuildList({{"Loading", [](Scene& s) { s.CreateObject("loader").AddComponent<Counter>(); }},
                             {"Main", [](Scene& s) { s.CreateObject("field").AddComponent<Counter>(); }}});
        engine.SetSceneListener(
            [this](const std::string& name, const char* state) { events.push_back(name + ":" + state); });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
    }
    Engine engine;
    std::vector<std::string> events;
};

TEST_F(SceneTest, HeldBackLoadFinishesLoadingButActivatesOnlyWhenReleased) {
    engine.LoadScene(0);
    EXPECT_EQ(engine.ActiveScene().Name(), "Loading");
    EXPECT_EQ(Counter::created, 1);

    auto operation = engine.LoadSceneAsync(1);
    // Activation is held back before the first Step; set later, the load could already have
    // activated.
    operation->SetAllowSceneActivation(false);
    // Thirty frames are far more than the load needs, so a progress still at 0.9 shows that it is
    // waiting, not working. The last tenth stands for the activation.
    Frames(30);
    EXPECT_FLOAT_EQ(operation->Progress(), 0.9f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(engine.ActiveScene().Name(), "Loading");
    EXPECT_EQ(Counter::created, 1);  // the loaded objects wait, inactive

    operation->SetAllowSceneActivation(true);
    Frames(1);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(engine.ActiveScene().Name(), "Main");
    EXPECT_NE(engine.ActiveScene().Find("field"), nullptr);
    EXPECT_EQ(engine.ActiveScene().Find("loader"), nullptr);
    // One Counter from each scene has awoken by now. The one of "Loading" went with its scene,
    // hence one destroyed.
    EXPECT_EQ(Counter::created, 2);
    EXPECT_EQ(Counter::destroyed, 1);
    // "Main:loading" appears once, although the load stayed pending for thirty frames.
    EXPECT_EQ(events,
              (std::vector<std::string>{"Loading:loading", "Loading:activated", "Main:loading", "Main:activated"}));
}

TEST_F(SceneTest, ObjectsMarkedToSurviveOutliveLoads) {
    engine.LoadScene(0);
    GameObject* loader = engine.ActiveScene().Find("loader");
    // The Ref is what the test asks later: a plain pointer would stay non-null even after the
    // object was destroyed.
    Ref<GameObject> survivor(*loader);
    engine.DontDestroyOnLoad(*loader);
    for (int reload = 0; reload < 3; ++reload) {
        engine.LoadSceneAsync(1);
        // Without load stages, the first frame builds the scene and the second activates it, so
        // each reload is complete before the next one begins.
        Frames(2);
    }
    EXPECT_TRUE(survivor);
    EXPECT_TRUE(survivor->ActiveInHierarchy());
    EXPECT_EQ(Counter::destroyed, 2);  // the first and second main scene; the third lives
    EXPECT_EQ(engine.ActiveScene().Name(), "Main");
}

TEST_F(SceneTest, AStagedLoadReportsEachStageAndNeverFalls) {
    struct Case {
        int stagesPerFrame;
        // The weights add up to 4 and the work fills 0.9 of the bar: after "sounds" 0.9 * 1/4 =
        // 0.225, after "models" 0.9 * 3/4 = 0.675, after the build 0.9. Activation gives 1.0 one
        // frame later. With 0 stages per frame, stages and build share the first frame; with 2,
        // both stages do, and the build takes the next.
        std::vector<float> progressAfterEachFrame;
    };
    // Stages of weight 1 and 2, then the build (weight 1): built, a load reports 0.9.
    const Case cases[] = {{0, {0.9f, 1.0f}}, {1, {0.225f, 0.675f, 0.9f, 1.0f}}, {2, {0.675f, 0.9f, 1.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stagesPerFrame);
        // Each case gets its own engine, so no load or setting carries over from the case before.
        Engine staged;
        std::vector<std::string> ran;
        staged.SetBuildList({{"Loading", [](Scene&) {}},
                             {"Main",
                              [&ran](Scene& s) {
                                  ran.push_back("build");
                                  s.CreateObject("field");
                              },
                              {{"sounds", 1, [&ran](Scene&) { ran.push_back("sounds"); }},
                               {"models", 2, [&ran](Scene&) { ran.push_back("models"); }}}}});
        staged.SetLoadStagesPerFrame(c.stagesPerFrame);
        staged.LoadScene(0);
        auto operation = staged.LoadSceneAsync(1);
        std::vector<float> seen;
        for (std::size_t frame = 0; frame < c.progressAfterEachFrame.size(); ++frame) {
            staged.Step(1.0 / 60);
            seen.push_back(operation->Progress());
        }
        ASSERT_EQ(seen.size(), c.progressAfterEachFrame.size());
        for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.progressAfterEachFrame[i], 1e-5) << i;
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(ran, (std::vector<std::string>{"sounds", "models", "build"}));
        EXPECT_NE(staged.ActiveScene().Find("field"), nullptr);
    }
}

TEST_F(SceneTest, TheFrameThatActivatesASceneIsNotDrawnItsNextFrameIsAfterStart) {
    // Cleared here because the fixture's SetUp resets just the Counter totals.
    Started::started = false;
    engine.SetBuildList(
        {{"Loading", [](Scene&) {}}, {"Main", [](Scene& s) { s.CreateObject("field").AddComponent<Started>(); }}});
    engine.LoadScene(0);
    std::vector<std::pair<std::string, bool>> drawn;
    // Each drawn frame records which scene was active and whether Start had run, so a frame that
    // is skipped shows as a missing entry.
    engine.SetRenderPhase([&] { drawn.emplace_back(engine.ActiveScene().Name(), Started::started); });
    engine.LoadSceneAsync(1);
    Frames(4);
    // Built in the first frame, activated at the end of the second (not drawn), drawn from the third.
    EXPECT_EQ(drawn, (std::vector<std::pair<std::string, bool>>{{"Loading", false}, {"Main", true}, {"Main", true}}));
    // The direct load of "Loading" counts as an activation as well as the asynchronous one.
    EXPECT_EQ(engine.SceneActivations(), 2u);
}

// The build list has two entries, so index 5 is outside it. The exception comes from the call
// itself, with no Step needed.
TEST_F(SceneTest, LoadingAnUnknownBuildIndexFails) { EXPECT_THROW(engine.LoadSceneAsync(5), std::out_of_range); }

}  // namespace
