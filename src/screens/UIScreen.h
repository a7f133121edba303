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

protected:
    // Concrete screens call it when they are created; Enable and Disable also find the panel if it was not.
    void LookUpPanel();

    platform::Ref<platform::Panel> Panel;

private:
    void WriteTrace(bool shown) const;
};
