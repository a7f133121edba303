/*
 * Shows and hides a screen by writing three fields of its panel together. Enable and Disable fetch
 * the panel on demand, and both write the trace record even when no panel is found.
 */
#include "screens/UIScreen.h"

#include "platform/GameObject.h"
#include "platform/Services.h"

void UIScreen::Enable() {
    if (!Panel) LookUpPanel();
    if (platform::Panel* panel = Panel.Get()) {
        panel->blocksRaycasts = true;
        panel->interactable = true;
        panel->alpha = 1;
    }
    WriteTrace(true);
}

void UIScreen::Disable() {
    if (!Panel) LookUpPanel();
    if (platform::Panel* panel = Panel.Get()) {
        panel->blocksRaycasts = false;
        panel->interactable = false;
        panel->alpha = 0;
    }
    WriteTrace(false);
}

bool UIScreen::IsShown() const {
    // Being const, this looks up a missing panel without storing it; with none, the screen counts
    // as hidden.
    const platform::Panel* panel = Panel ? Panel.Get() : Owner().GetComponent<platform::Panel>();
    return panel && panel->alpha > 0 && panel->blocksRaycasts;
}

void UIScreen::LookUpPanel() { Panel = platform::Ref<platform::Panel>(Owner().GetComponent<platform::Panel>()); }

void UIScreen::WriteTrace(bool shown) const {
    platform::Services::TraceRecord("screen", {{"name", Owner().Name()}, {"shown", shown}});
}
