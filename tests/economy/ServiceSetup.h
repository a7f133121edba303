#pragma once

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/DataManager.h"
#include "game/MetricaManager.h"
#include "platform/Analytics.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/ScratchFolder.h"
#include "platform/Services.h"
#include "platform/Storage.h"
#include "platform/Trace.h"

// One run's services on a fresh data folder: storage, a clock standing at 2024-05-01 13:07:09.75 UTC, JSON-lines
// analytics, a trace in a folder of its own, and the engine's log caught in `logs`. The engine brings a game state of
// its own, so the save record and the rest start empty and are forgotten with it.
class ServiceSetup {
public:
    static constexpr auto Start =
        std::chrono::system_clock::time_point(std::chrono::seconds(1714568829)) + std::chrono::milliseconds(750);

    ScratchFolder folder;
    ScratchFolder traceFolder;
    platform::Storage storage{folder.Path()};
    platform::VirtualClock clock{Start};
    std::shared_ptr<platform::JsonLinesAnalytics> analytics =
        std::make_shared<platform::JsonLinesAnalytics>(folder.Path(), clock);
    platform::Trace trace;
    platform::Engine engine;
    std::vector<std::string> logs;

    ServiceSetup() {
        trace.Open((traceFolder.Path() / "trace.jsonl").string());
        platform::Services::SetStorage(&storage);
        platform::Services::SetClock(&clock);
        platform::Services::SetAnalytics(analytics);
        platform::Services::SetTrace(&trace);
        engine.SetLogSink([this](const std::string& line) { logs.push_back(line); });
    }
    ~ServiceSetup() {
        platform::Services::SetTrace(nullptr);
        platform::Services::SetAnalytics(nullptr);
        platform::Services::SetClock(nullptr);
        platform::Services::SetStorage(nullptr);
    }
    ServiceSetup(const ServiceSetup&) = delete;
    ServiceSetup& operator=(const ServiceSetup&) = delete;

    // The analytics sender and the data manager, in that order, as the loading scene holds them.
    DataManager& CreateDataManager() {
        platform::GameObject& object = engine.CreateObject("Services");
        object.AddComponent<MetricaManager>();
        return *object.AddComponent<DataManager>();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(1.0 / 60);
    }

    // Event names in analytics.jsonl, in file order.
    std::vector<std::string> AnalyticsNames() const {
        std::vector<std::string> names;
        for (const std::string& line : Lines(folder.Path() / "analytics.jsonl"))
            names.push_back(nlohmann::json::parse(line).at("name").get<std::string>());
        return names;
    }

    // The trace records of one kind, in order.
    std::vector<nlohmann::json> TraceRecords(const std::string& kind) const {
        std::vector<nlohmann::json> records;
        for (const std::string& line : Lines(traceFolder.Path() / "trace.jsonl")) {
            nlohmann::json record = nlohmann::json::parse(line);
            if (record.at("kind") == kind) records.push_back(record);
        }
        return records;
    }

    static std::vector<std::string> Lines(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};
