#pragma once

#include "platform/Component.h"

namespace platform {

class SimulatedAdNetwork;

// Runs the simulated network once a frame, in the tick phase, so its notifications reach the
// game on the frame thread. Lives in the scene that survives loads; the network creates it and
// unhooks it when the network goes.
class AdNetworkPump : public Cloneable<AdNetworkPump> {
public:
    SimulatedAdNetwork* network = nullptr;

    void Update() override;
};

}  // namespace platform
