#include <gtest/gtest.h>

#include "platform/Engine.h"

using namespace platform;

namespace {

struct Counter : Cloneable<Counter> {
    static inline int created = 0;
    static inline int destroyed = 0;
    void Awake() override { ++created; }
    void OnDestroy() override { ++destroyed; }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Counter::created = Counter::destroyed = 0;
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
    operation->SetAllowSceneActivation(false);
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
    EXPECT_EQ(Counter::created, 2);
    EXPECT_EQ(Counter::destroyed, 1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"Loading:loading", "Loading:activated", "Main:loading", "Main:activated"}));
}

TEST_F(SceneTest, ObjectsMarkedToSurviveOutliveLoads) {
    engine.LoadScene(0);
    GameObject* loader = engine.ActiveScene().Find("loader");
    Ref<GameObject> survivor(*loader);
    engine.DontDestroyOnLoad(*loader);
    for (int reload = 0; reload < 3; ++reload) {
        engine.LoadSceneAsync(1);
        Frames(2);
    }
    EXPECT_TRUE(survivor);
    EXPECT_TRUE(survivor->ActiveInHierarchy());
    EXPECT_EQ(Counter::destroyed, 2);  // the first and second main scene; the third lives
    EXPECT_EQ(engine.ActiveScene().Name(), "Main");
}

TEST_F(SceneTest, LoadingAnUnknownBuildIndexFails) { EXPECT_THROW(engine.LoadSceneAsync(5), std::out_of_range); }

}  // namespace
