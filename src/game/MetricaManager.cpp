/*
 * Sends named events through an analytics instance that Awake stores weakly in per-game state.
 */
#include "game/MetricaManager.h"

#include <iostream>

#include "platform/Engine.h"
#include "platform/Services.h"

void MetricaManager::Awake() { Own().metrica = platform::Services::GetAnalytics(); }

void MetricaManager::SendEvent(const std::string& eventName) {
    // The lock shares ownership for the whole call, so the instance cannot vanish between the
    // report and the sending of the buffer.
    const std::shared_ptr<platform::Analytics> metrica = Own().metrica.lock();
    if (!metrica) {
        const std::string line = "analytics: no analytics instance; event \"" + eventName + "\" was not sent";
        if (platform::Engine::HasCurrent())
            platform::Engine::Current().Log(line);
        else
            std::cerr << line << '\n';
        return;
    }
    metrica->ReportEvent(eventName);
    metrica->SendEventsBuffer();
    // Reached only after the report, so a dropped event leaves no trace record.
    platform::Services::TraceRecord("analytics", {{"name", eventName}});
}
