#pragma once

#include "platform/GameContext.h"

namespace platform {

// The device's vibration motor, where it has one. The application installs the device's own for the lifetime of a
// run (a test installs a recorder); with none installed a pulse does nothing, as on a desktop.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Vibrate(int milliseconds) = 0;

    static Haptics* Installed() {
        GameContext* context = GameContext::Active();
        return context ? context->Get<Slot>().installed : nullptr;
    }
    static void Install(Haptics* haptics) { GameContext::Current().Get<Slot>().installed = haptics; }
    // One buzz of that length on the installed device, if any.
    static void Pulse(int milliseconds) {
        Haptics* installed = Installed();
        if (installed && milliseconds > 0) installed->Vibrate(milliseconds);
    }

    // The device's own: the browser's vibration where the page runs in one that offers it, else null.
    static Haptics* Device();

private:
    // The running game's device.
    struct Slot {
        Haptics* installed = nullptr;
    };
};

}  // namespace platform
