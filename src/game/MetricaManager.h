#pragma once

#include <memory>
#include <string>

#include "platform/Analytics.h"
#include "platform/Component.h"

// The one sender of analytics events. Its state belongs to the running game: the reporting instance stays in use
// across scene loads.
class MetricaManager : public platform::Cloneable<MetricaManager> {
public:
    // Takes the installed service's reporting instance; a later MetricaManager takes it again.
    void Awake() override;

    // Reports the event and sends the buffer at once. Before any MetricaManager was created, or once the service
    // is gone, the event is dropped with one log line naming it.
    static void SendEvent(const std::string& eventName);

private:
    struct State {
        // Weak: the service belongs to the host, which may end before the game's state does.
        std::weak_ptr<platform::Analytics> metrica;
    };
    static State& Own() { return platform::GameContext::Current().Get<State>(); }
};
