#pragma once

#include "platform/Component.h"
#include "platform/Event.h"

// What the play field needs of the menu's mode selector: word that the player has chosen a
// mode, after which the level of the saved mode is spawned. The selector itself is the
// session's; the play field depends on this much of it only.
class ModeSelector : public platform::Component {
public:
    platform::Event<ModeSelector> IsModChanged;

protected:
    // For the selector, once the chosen mode is saved.
    void RaiseModChanged() { IsModChanged.Raise(); }
};
