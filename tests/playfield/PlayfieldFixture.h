#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/ContentLoader.h"
#include "economy/DataManager.h"
#include "game/AdManager.h"
#include "game/PersistentObject.h"
#include "host/GameHost.h"
#include "platform/ScratchFolder.h"
#include "platform/Services.h"
#include "platform/audio/AudioDevice.h"
#include "platform/ui/Panel.h"
#include "playfield/HitScoreDisplayer.h"
#include "playfield/KnifeHandler.h"
#include "playfield/LevelProgressDisplayer.h"
#include "playfield/Target.h"
#include "playfield/TargetHandler.h"
#include "scenes/GameScenes.h"
#include "scenes/MainScene.h"
#include "screens/UIScreen.h"

// The main scene on content of the test's own: the shipped knives and bodies, and levels the
// test writes. Runs headless on a fresh data folder, frames of 1/60 s.
class PlayfieldFixture : public ::testing::Test {
protected:
    using KnifeHandler = Project::Scripts::Handlers::KnifeHandler;
    using TargetHandler = Project::Scripts::Handlers::TargetHandler;

    static TargetConfigData Config(const std::string& body, int obstacles, int hits, int experience,
                                   std::vector<RotateStepData> rotation = {}) {
        TargetConfigData config;
        config.Body = body;
        config.ObstacleCount = obstacles;
        config.HitToBreak = hits;
        config.Experience = experience;
        config.RotateDefinitions = std::move(rotation);
        return config;
    }
    static RotateStepData Step(float angle, float duration) {
        RotateStepData step;
        step.Angle = angle;
        step.Duration = duration;
        step.EaseCurve = platform::AnimationCurve::Linear();
        return step;
    }

    // The shipped content with its level lists replaced by one level per mode, given by `edit`.
    void Start(const std::function<void(ContentData&)>& edit, const std::function<void(GameData&)>& save = {}) {
        static const ContentLoadResult shipped = LoadContent(KNIFE_SOURCE_CONTENT_DIR);
        ASSERT_TRUE(shipped.IsValid());
        ContentData content = shipped.Content;
        edit(content);
        // A fresh data folder for every start, so cases of one test do not share a save.
        dataDir = folder.Path() / ("run" + std::to_string(++runs));
        if (save) {
            // A save file written beforehand, as a returning player has.
            GameData data = FirstPlayRecord(std::chrono::system_clock::now());
            save(data);
            ASSERT_TRUE(platform::Storage(dataDir).Write("GameData.json", SerializeGameData(data)));
        }
        app::HostOptions options;
        options.dataDir = dataDir;
        options.ads = ads;
        host = std::make_unique<app::GameHost>(options);
        scenes::SetContent(std::make_shared<const ContentData>(std::move(content)));
        platform::Services::GetAudio()->SetStartListener([this](const std::string& name) { sounds.push_back(name); });
        host->Engine().SetLogSink([this](const std::string& line) { logs.push_back(line); });
        host->Start();
        // Through the loading scene: with no advertisement it hands over after about 5.5 s.
        for (int frame = 0; frame < 600 && host->Engine().ActiveScene().Name() != "Main"; ++frame) Frames(1);
        ASSERT_EQ(host->Engine().ActiveScene().Name(), "Main");
        Frames(1);
        LeaveDailyGifts();
    }
    // A first play, and every load of the main scene after it while the gift is unclaimed, opens the daily gifts
    // over the play field. These tests play on at once, leaving the gift for later, and count the sounds of play.
    void LeaveDailyGifts() {
        platform::GameObject* object = host->Engine().ActiveScene().Find("DailyGiftScreen");
        auto* screen = object ? object->GetComponent<UIScreen>() : nullptr;
        if (!screen || !screen->IsShown()) return;
        screen->UIScreen::Disable();
        sounds.erase(std::remove(sounds.begin(), sounds.end(), "ButtonClick"), sounds.end());
    }
    void TearDown() override { host.reset(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) host->Step(1.0 / 60);
    }
    void Wait(double seconds) { Frames(int(seconds * 60 + 0.5)); }
    void Tap() {
        host->Input().Queue([this] {
            platform::GameObject* area = host->Engine().ActiveScene().Find(scenes::names::PlayArea);
            const platform::Vec2 point = area->GetComponent<platform::Widget>()->Bounds().Center();
            host->Input().PointerDown(point);
            host->Input().PointerUp(point);
        });
        Frames(1);
    }
    template <class T>
    T& Find(const char* objectName) {
        platform::GameObject* object = host->Engine().ActiveScene().Find(objectName);
        EXPECT_NE(object, nullptr) << objectName;
        T* component = object ? object->GetComponent<T>() : nullptr;
        EXPECT_NE(component, nullptr) << objectName;
        return *component;
    }
    TargetHandler& Targets() { return Find<TargetHandler>("Handlers"); }
    KnifeHandler& Knives() { return Find<KnifeHandler>("Handlers"); }
    int Count(const std::string& sound) const { return int(std::count(sounds.begin(), sounds.end(), sound)); }

    // A click at the centre of the named widget, as the driver's press, once the screen it is on has settled (as a
    // player presses a button they have seen come up); whether a button took it.
    bool Press(const std::string& name) {
        for (int frame = 0; frame < 120 && Settling(name); ++frame) Frames(1);
        return PressNow(name);
    }
    // Whether the screen the named object is on takes no press yet, having just come up.
    bool Settling(const std::string& name) {
        bool settling = false;
        host->Engine().ActiveScene().ForEachObject([&](platform::GameObject& o) {
            if (o.Name() != name || !o.ActiveInHierarchy()) return;
            for (const platform::GameObject* at = &o; at; at = at->Parent())
                if (const auto* screen = at->GetComponent<UIScreen>()) settling = settling || screen->IsSettling();
        });
        return settling;
    }
    // The same click at once, whether or not its screen has settled.
    bool PressNow(const std::string& name) {
        bool acted = false;
        host->Input().Queue([&] {
            platform::GameObject* object = nullptr;
            auto visit = [&](platform::GameObject& o) {
                // Only what a player can see is pressed: a hidden screen's widget is not there.
                if (!object && o.Name() == name && o.ActiveInHierarchy() && o.GetComponent<platform::Widget>() &&
                    platform::Panel::EffectiveBlocksRaycasts(o) && platform::Panel::EffectiveAlpha(o) > 0)
                    object = &o;
            };
            host->Engine().ActiveScene().ForEachObject(visit);
            host->Engine().PersistentScene().ForEachObject(visit);  // the advertisement overlay
            if (!object) return;
            host->Input().ArrangeLayouts();
            const auto outcome = host->Input().Click(object->GetComponent<platform::Widget>()->Bounds().Center());
            acted = outcome.result == platform::ClickResult::Acted && outcome.actor.Get() == object;
        });
        Frames(1);
        return acted;
    }
    // The analytics events sent so far, in order.
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        std::ifstream file(dataDir / "analytics.jsonl");
        for (std::string line; std::getline(file, line);) names.push_back(nlohmann::json::parse(line)["name"]);
        return names;
    }
    bool Sent(const std::string& name) const {
        const auto events = Events();
        return std::find(events.begin(), events.end(), name) != events.end();
    }

    std::string ads = "never";
    ScratchFolder folder;
    std::filesystem::path dataDir;
    int runs = 0;
    std::unique_ptr<app::GameHost> host;
    std::vector<std::string> sounds;
    std::vector<std::string> logs;
};
