#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/TemplateBuilder.h"
#include "economy/KnifeStorage.h"
#include "economy/Player.h"
#include "economy/ServiceSetup.h"
#include "game/AdManager.h"
#include "game/InterstitialGuard.h"
#include "game/SoundManager.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/InputRouter.h"
#include "playfield/KnifeHandler.h"
#include "playfield/LevelManager.h"
#include "scenes/SceneServicesSetup.h"
#include "scenes/ScreensBuilder.h"
#include "screens/DoubleReward.h"
#include "screens/LoseScreen.h"
#include "screens/RewardScreen.h"
#include "screens/SecondLife.h"
#include "screens/SettingsScreen.h"
#include "screens/StartScreen.h"
#include "screens/WinScreen.h"

// Keeps the volume of every effect the game started.
class VolumeRecordingDevice final : public platform::AudioDevice {
public:
    std::vector<float> effectVolumes;
    void PlayMusic(const platform::AudioClip&) override {}
    void StopAll() override {}

protected:
    void StartOneShot(const platform::AudioClip&, float volume) override { effectVolumes.push_back(volume); }
    void ApplyMusicVolume(float) override {}
};

// A small scene with what the screens lean on: the save record, the analytics sender, the two sound players and
// the sound manager, a level catalogue, three knife previews, the wallet, the advertisements on a scripted
// network, the play field's physics layers, and the screens themselves. The throw controller is a stand-in that
// never wakes; the second life against a real one is tested on the whole main scene.
class ScreensTest : public ::testing::Test {
protected:
    using KnifeHandler = Project::Scripts::Handlers::KnifeHandler;

    ScreensTest() {
        network = std::make_unique<platform::SimulatedAdNetwork>(platform::AdNetworkMode::Manual, 1);
        platform::Services::SetAds(network.get());
        platform::Services::SetInput(&router);
        platform::Services::SetAudio(device);
        setup.CreateDataManager();
    }
    ~ScreensTest() override {
        InterstitialGuard::Reset();
        AdManager::Reset();
        platform::Services::SetAudio(nullptr);
        platform::Services::SetInput(nullptr);
        platform::Services::SetAds(nullptr);
    }

    // Change DataManager::GameData() before this to play a returning player's save.
    void Build() {
        player = BuildSceneServices(setup, 3).player;
        setup.engine.CreateObject("Ads").AddComponent<AdManager>();

        platform::GameObject& asleep = setup.engine.CreateObject("Asleep");
        asleep.SetActive(false);
        KnifeHandler* knives = setup.engine.CreateObject("Handlers", &asleep).AddComponent<KnifeHandler>();

        screens = scenes::BuildScreens(setup.engine.ActiveScene(), *player, *knives);
        setup.Frames(1);  // the starts
    }

    void LoadRewarded() {
        network->Script("rewarded", "loaded");
        setup.Frames(1);
        ASSERT_TRUE(AdManager::RewardedAd()->IsLoaded());
    }

    // A click at the centre of the named widget, as the driver's `press` does, once the screen it is on has settled
    // (as a player presses a button they have seen come up); true when that widget acted.
    bool Press(const char* name) {
        platform::GameObject* object = setup.engine.ActiveScene().Find(name);
        EXPECT_NE(object, nullptr) << name;
        if (!object) return false;
        const auto settling = [object] {
            for (const platform::GameObject* at = object; at; at = at->Parent())
                if (const auto* screen = at->GetComponent<UIScreen>(); screen && screen->IsSettling()) return true;
            return false;
        };
        for (int frame = 0; frame < 120 && settling(); ++frame) setup.Frames(1);
        router.ArrangeLayouts();
        const platform::Vec2 point = object->GetComponent<platform::Widget>()->Bounds().Center();
        const platform::ClickOutcome outcome = router.Click(point);
        return outcome.result == platform::ClickResult::Acted && outcome.actor.Get() == object;
    }

    // Runs frames until a screen just shown takes presses.
    void WaitForSettle(const UIScreen& screen) {
        for (int frame = 0; frame < 120 && screen.IsSettling(); ++frame) setup.Frames(1);
    }

    platform::GameObject& Object(const char* name) {
        platform::GameObject* object = setup.engine.ActiveScene().Find(name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }
    bool Interactable(const char* name) { return Object(name).GetComponent<platform::Button>()->interactable; }

    // Trace records of the kinds given, in order, each as "kind:name" ("screen:WinScreen=1" for screens).
    std::vector<std::string> Records(const std::vector<std::string>& kinds) const {
        std::vector<std::string> lines;
        for (const std::string& line : ServiceSetup::Lines(setup.traceFolder.Path() / "trace.jsonl")) {
            const nlohmann::json record = nlohmann::json::parse(line);
            const std::string kind = record.at("kind");
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) continue;
            // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + a string temporary.
            std::string text = kind;
            text += ':';
            if (kind == "screen") {
                text += record.at("name").get<std::string>();
                text += record.at("shown").get<bool>() ? "=1" : "=0";
            } else if (kind != "save") {
                text += record.at("name").get<std::string>();
            }
            lines.push_back(text);
        }
        return lines;
    }
    int CountRecords(const std::string& text) const {
        const auto all = Records({"screen", "sound", "analytics", "save"});
        return int(std::count(all.begin(), all.end(), text));
    }

    ServiceSetup setup;
    // After the engine, so it goes first: bodies leaving with the scene find no world to leave.
    platform::PhysicsSystem physics{&setup.engine, PlayfieldLayers()};
    platform::InputRouter router{setup.engine};
    std::unique_ptr<platform::SimulatedAdNetwork> network;
    std::shared_ptr<VolumeRecordingDevice> device = std::make_shared<VolumeRecordingDevice>();
    Player* player = nullptr;
    scenes::ScreenHandles screens;
};
