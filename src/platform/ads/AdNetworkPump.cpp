/*
 * Pumps the network with unscaled time, so slow motion does not delay advertisements.
 */
#include "platform/ads/AdNetworkPump.h"

#include "platform/Engine.h"
#include "platform/ads/SimulatedAdNetwork.h"

namespace platform {

void AdNetworkPump::Update() {
    if (network) network->Pump(Engine::Current().GetTime().unscaledDeltaTime);
}

}  // namespace platform
