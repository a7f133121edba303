#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Panel.h"

// The base of every screen. A screen lives in the main scene for the whole life of the scene and is shown and
// hidden through the panel on its own object (opacity, interactable, blocks input), never by creating,
// destroying or deactivating it, so a hidden screen's components keep running and keep their subscriptions.
// Each Enable and Disable writes a "screen" trace record named after the screen's object.
class UIScreen : public platform::Cloneable<UIScreen> {
public:
    // Shows the screen at once: blocks input, interactable, opacity 1. No sound; that belongs to the screens.
    virtual void Enable();
    // Hides the screen at once: lets input through, not interactable, opacity 0.
    virtual void Disable();

    // Whether the panel is showing the screen now.
    bool IsShown() const;

    // Set in the scene: real seconds after the screen is shown during which a press on it lands on nothing while
    // its buttons grow into place. Screens that open during or right after play take it, so that a tap meant as a
    // throw cannot press a button that has just appeared under the thumb. 0: presses count at once.
    float _settleSeconds = 0;

    // Settles the screen again from now, for a screen that switches to another set of buttons while shown. Does
    // nothing when _settleSeconds is 0.
    void Settle();
    // Whether a press on the screen does nothing now because it is still settling.
    bool IsSettling() const;

protected:
    // Concrete screens call it when they are created; Enable and Disable also find the panel if it was not.
    void LookUpPanel();

    platform::Ref<platform::Panel> Panel;

private:
    void WriteTrace(bool shown) const;
    void EndSettle();

    // A full-screen press catcher made on the first settle as the screen's last child, so it lies over every
    // widget of the screen; it takes presses only while the screen settles.
    platform::Ref<platform::Widget> _settleCatcher;
    double _settledAt = 0;
};
