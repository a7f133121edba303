/*
 * Plays the purchase of a second life through the complete main scene. Set-up loads the content,
 * starts a game host on a scratch folder and gets a rewarded advertisement loaded through the
 * scripted network. The test then loses a level, presses the button and scripts how the
 * advertisement goes. Presses and scripted outcomes take effect only as frames are stepped, so
 * frames follow each of them before anything is checked. The results are read from the screens,
 * the knife handler and the analytics file in the scratch folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/GameHost.h"
#include "content/ContentLoader.h"
#include "economy/DataManager.h"
#include "economy/Player.h"
#include "platform/ScratchFolder.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "playfield/KnifeHandler.h"
#include "playfield/TargetHandler.h"
#include "scenes/GameScenes.h"
#include "scenes/MainScene.h"
#include "scenes/ScreensBuilder.h"
#include "screens/LoseScreen.h"
#include "screens/StartScreen.h"
#include "services/AdManager.h"
#include "services/InterstitialGuard.h"

namespace {

using KnifeHandler = Project::Scripts::Handlers::KnifeHandler;
using TargetHandler = Project::Scripts::Handlers::TargetHandler;

// The whole main scene on the shipped content with the screens built into it, as the game wires them, and the
// advertisements on a scripted network.
class SecondLifeInMainSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so the content is read from disk once per process; each set-up hands the scenes
        // its own copy.
        static const ContentLoadResult shipped = LoadContent(KNIFE_SOURCE_CONTENT_DIR);
        ASSERT_TRUE(shipped.IsValid());
        DataManager::Unload();
        AdManager::Reset();
        app::HostOptions options;
        options.dataDir = folder.Path();
        options.ads = "manual";
        host = std::make_unique<app::GameHost>(options);
        // The scene builder below takes its content from scenes::Content(), so this has to be set
        // before the host starts.
        scenes::SetContent(std::make_shared<const ContentData>(shipped.Content));
        host->Engine().SetBuildList({{"Main", [this](platform::Scene& scene) {
                                          scenes::BuildMainScene(scene, scenes::Content());
                                          scene.CreateObject("Ads").AddComponent<AdManager>();
                                          Player& player = *scene.Find("Services")->GetComponent<Player>();
                                          KnifeHandler& knives = *scene.Find("Handlers")->GetComponent<KnifeHandler>();
                                          screens = scenes::BuildScreens(scene, player, knives);
                                      }}});
        host->Start();
        Frames(1);
        platform::SimulatedAdNetwork::Installed()->Script("rewarded", "loaded");
        Frames(2);
        ASSERT_TRUE(AdManager::RewardedAd()->IsLoaded());
    }
    void TearDown() override {
        // The host goes first and takes the scene with it; only then are the static services that
        // its components use reset.
        host.reset();
        InterstitialGuard::Reset();
        AdManager::Reset();
        DataManager::Unload();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) host->Step(1.0 / 60);
    }
    // A press routed in the input phase, as the driver's `press` and `tap` make them.
    void PressAt(const char* name) {
        // The lambda runs later, in the host's input phase, so the frame stepped after queueing is
        // what delivers the press. A failed assertion inside it leaves only the lambda, not the
        // test.
        host->Input().Queue([this, name] {
            platform::GameObject* object = host->Engine().ActiveScene().Find(name);
            ASSERT_NE(object, nullptr) << name;
            const platform::Vec2 point = object->GetComponent<platform::Widget>()->ScreenRect().Center();
            host->Input().PointerDown(point);
            host->Input().PointerUp(point);
        });
        Frames(1);
    }
    KnifeHandler& Knives() { return *host->Engine().ActiveScene().Find("Handlers")->GetComponent<KnifeHandler>(); }
    TargetHandler& Targets() { return *host->Engine().ActiveScene().Find("Handlers")->GetComponent<TargetHandler>(); }
    std::vector<std::string> AnalyticsNames() const {
        std::vector<std::string> names;
        std::ifstream in(folder.Path() / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) names.push_back(nlohmann::json::parse(line).at("name"));
        return names;
    }

    // Declared before the host, so the folder is destroyed after it.
    ScratchFolder folder;
    std::unique_ptr<app::GameHost> host;
    scenes::ScreenHandles screens;
};

TEST_F(SecondLifeInMainSceneTest, APaidSecondLifeHidesTheLoseScreenQuietlyAndRefillsTheKnives) {
    ASSERT_TRUE(screens.startScreen->IsShown());
    ASSERT_FALSE(screens.loseScreen->IsShown());
    const int hitsToBreak = Targets().CurrentHitToBreak();
    // At least two hits, so that one throw after the refill still leaves a knife in hand.
    ASSERT_GT(hitsToBreak, 1);
    // As a level is lost: throwing stopped, no knife left for this target, then the lose screen.
    Knives().DisallowThrow();
    // Starting from zero, the full count checked further down can only come from the refill.
    Knives().SetKnifeAmount(0);
    bool left = false;
    screens.loseScreen->IsScreenDisabled.Add(nullptr, [&](bool) { left = true; });
    screens.loseScreen->Lose();
    // 65 steps of 1/60 s let slightly more than one second of game time pass before the button is
    // pressed.
    Frames(65);

    PressAt(scenes::names::SecondLifeButton);
    platform::SimulatedAdNetwork::Installed()->Script("rewarded", "earned");
    Frames(2);
    EXPECT_FALSE(screens.loseScreen->IsShown());
    // The screen is hidden without raising its disabled event; a listener would otherwise take it
    // that the player had left the level.
    EXPECT_FALSE(left);
    EXPECT_TRUE(Knives().CanThrowKnife());
    // The refill equals the hits the target needed when the level was lost: a target needing 5
    // hits gives 5 knives.
    EXPECT_EQ(Knives().KnifeAmount(), hitsToBreak);
    const std::vector<std::string> analytics = AnalyticsNames();
    EXPECT_EQ(std::count(analytics.begin(), analytics.end(), "btn_repeat"), 1);

    // Play goes on at the same target: the next tap throws.
    platform::SimulatedAdNetwork::Installed()->Script("rewarded", "closed");
    Frames(2);
    PressAt(scenes::names::PlayArea);
    EXPECT_EQ(Knives().KnifeAmount(), hitsToBreak - 1);
    EXPECT_FALSE(left);
}

}  // namespace
