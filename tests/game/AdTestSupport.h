/*
 * Gives advertisement tests a small running engine and a record of what the game's handlers would
 * be told. AdFixture registers its trace and input router as services; the ads service is set only
 * once a test calls UseNetwork. Stepping frames moves the run on, while an AdListener keeps the
 * notifications of the advertisements it was attached to, in order of arrival. A test can check
 * those lists or the "ad" records in the trace file.
 */
#pragma once

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/ScratchFolder.h"
#include "platform/Services.h"
#include "platform/Trace.h"
#include "platform/ads/FullScreenAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/ui/InputRouter.h"
#include "platform/ui/Widget.h"

// Writes down every notification of the advertisements it listens to, as the game's handlers
// would receive them.
class AdListener : public platform::Cloneable<AdListener> {
public:
    std::vector<std::string> heard;
    // Takes load and show failures alike; the failure entries in `heard` come in the same order
    // and tell them apart.
    std::vector<platform::AdError> errors;
    std::vector<platform::AdReward> rewards;

    void Listen(platform::FullScreenAd& ad) {
        ad.OnAdLoaded.Add(this, &AdListener::Loaded);
        ad.OnAdFailedToLoad.Add(this, &AdListener::FailedToLoad);
        ad.OnAdFailedToShow.Add(this, &AdListener::FailedToShow);
        ad.OnAdOpening.Add(this, &AdListener::Opening);
        ad.OnAdClosed.Add(this, &AdListener::Closed);
        // Only a rewarded advertisement has this notification; for another kind the cast gives
        // null and nothing is added.
        if (auto* rewarded = dynamic_cast<platform::RewardedAd*>(&ad))
            rewarded->OnUserEarnedReward.Add(this, &AdListener::Earned);
    }
    void Loaded() { heard.push_back("loaded"); }
    void FailedToLoad(const platform::AdError& error) {
        heard.push_back("failed-to-load");
        errors.push_back(error);
    }
    void FailedToShow(const platform::AdError& error) {
        heard.push_back("failed-to-show");
        errors.push_back(error);
    }
    void Opening() { heard.push_back("opened"); }
    void Closed() { heard.push_back("closed"); }
    void Earned(const platform::AdReward& reward) {
        heard.push_back("earned");
        rewards.push_back(reward);
    }
};

// An engine, an input router, a trace and a simulated network, as a run has them.
class AdFixture {
public:
    AdFixture() {
        trace.Open((folder.Path() / "trace.jsonl").string());
        // Both lambdas read the engine through `this`, so the trace must not outlive it. `trace`
        // is declared after `engine` and is therefore destroyed first.
        trace.SetTimeSource([this] { return engine.GetTime().frameCount; },
                            [this] { return engine.GetTime().unscaledTime; });
        platform::Services::SetTrace(&trace);
        platform::Services::SetInput(&router);
    }
    ~AdFixture() {
        platform::Services::SetAds(nullptr);
        platform::Services::SetInput(nullptr);
        platform::Services::SetTrace(nullptr);
        network.reset();
    }

    platform::SimulatedAdNetwork& UseNetwork(platform::AdNetworkMode mode, std::uint64_t seed = 1) {
        // Cleared first because the assignment below destroys the previous network, which Services
        // would otherwise still point to. A reference returned by an earlier call ends with it.
        platform::Services::SetAds(nullptr);
        network = std::make_unique<platform::SimulatedAdNetwork>(mode, seed);
        platform::Services::SetAds(network.get());
        return *network;
    }

    AdListener& Listener(const char* name = "Listener") {
        return *engine.CreateObject(name).AddComponent<AdListener>();
    }

    void Frames(long count) {
        for (long i = 0; i < count; ++i) engine.Step(1.0 / 60.0);
    }
    // Rounds to the nearest frame at 60 a second: 0.1 gives 6 frames, while 0.005 comes to 0.3 and
    // gives none.
    void Seconds(double seconds) { Frames(std::lround(seconds * 60)); }

    platform::GameObject* Find(const char* name) { return engine.PersistentScene().Find(name); }

    // A click at the centre of the widget, as the driver's `press` does; true when it acted.
    bool Press(const char* name) {
        platform::GameObject* object = Find(name);
        if (!object) object = engine.ActiveScene().Find(name);
        if (!object) return false;
        // The object must carry a Widget, as the result of GetComponent is used unchecked.
        const platform::Vec2 point = object->GetComponent<platform::Widget>()->Bounds().Center();
        const platform::ClickOutcome outcome = router.Click(point);
        // The click is routed by position, so another object may be the one that acts; that counts
        // as false.
        return outcome.result == platform::ClickResult::Acted && outcome.actor && outcome.actor.Get() == object;
    }

    // The trace's "ad" records as "KIND ACTION".
    std::vector<std::string> AdRecords() const {
        std::vector<std::string> records;
        std::ifstream in(folder.Path() / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            const auto record = nlohmann::json::parse(line);
            if (record["kind"] == "ad")
                records.push_back(record["ad"].get<std::string>() + " " + record["action"].get<std::string>());
        }
        return records;
    }

    ScratchFolder folder;
    platform::Engine engine;
    platform::InputRouter router{engine};
    platform::Trace trace;
    std::unique_ptr<platform::SimulatedAdNetwork> network;
};
