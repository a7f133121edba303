#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Clock;

// The analytics service as the game uses it: named events without parameters, buffered until sent.
class Analytics {
public:
    virtual ~Analytics();

    virtual void ReportEvent(std::string_view eventName) = 0;
    // Sends every buffered event now. Failures stay inside the service; the game never sees them.
    virtual void SendEventsBuffer() = 0;
};

// Appends one JSON object a line, {"name":...,"time":"yyyy-MM-dd HH:mm:ssZ"}, to "analytics.jsonl" in the data
// folder. The time is taken from the clock when the event is reported. Each send is one append to the file, so
// what was sent can be read at once by another process.
class JsonLinesAnalytics final : public Analytics {
public:
    static constexpr std::string_view FileName = "analytics.jsonl";
    // Events kept for a later send while the file cannot be written; the oldest go first beyond this.
    static constexpr std::size_t MaxPendingEvents = 1000;

    // The clock must outlive this object. The folder need not exist yet: the first send creates it.
    JsonLinesAnalytics(std::filesystem::path dataDir, const Clock& clock);

    void ReportEvent(std::string_view eventName) override;
    // When the file cannot be written, the events stay buffered for the next send and one line goes to the log;
    // the log hears of it again only after a send has succeeded in between.
    void SendEventsBuffer() override;

    const std::filesystem::path& FilePath() const { return _filePath; }

private:
    std::filesystem::path _filePath;
    const Clock& _clock;
    std::vector<std::string> _pending;
    bool _failureLogged = false;
    // A send that stopped part way left a cut line at the end of the file; the next send ends it first, so the
    // events after it stay whole lines.
    bool _lineCut = false;
};

}  // namespace platform
