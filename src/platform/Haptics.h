#pragma once

namespace platform {

// The device's vibration motor, where it has one. The application installs the device's own for the lifetime of a
// run (a test installs a recorder); with none installed a pulse does nothing, as on a desktop.
class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void Vibrate(int milliseconds) = 0;

    static Haptics* Installed() { return _installed; }
    static void Install(Haptics* haptics) { _installed = haptics; }
    // One buzz of that length on the installed device, if any.
    static void Pulse(int milliseconds) {
        if (_installed && milliseconds > 0) _installed->Vibrate(milliseconds);
    }

    // The device's own: the browser's vibration where the page runs in one that offers it, else null.
    static Haptics* Device();

private:
    static inline Haptics* _installed = nullptr;
};

}  // namespace platform
