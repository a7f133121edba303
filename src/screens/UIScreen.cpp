#include "screens/UIScreen.h"

#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/ui/Button.h"

namespace {

// Buttons of a settling screen grow from this fraction of their size.
constexpr float SettleStartScale = 0.5f;

// Takes every press on the screen until the settling time has passed, then lets them through. It checks the time
// each frame before input of the next is routed, and is switched on at once when a settle starts.
class SettleCatcher : public platform::Cloneable<SettleCatcher, platform::Widget> {
public:
    double until = 0;
    void Update() override { raycastTarget = platform::Time::RealNow() < until; }
};

}  // namespace

void UIScreen::Enable() {
    if (!Panel) LookUpPanel();
    const bool wasShown = IsShown();
    if (platform::Panel* panel = Panel.Get()) {
        panel->blocksRaycasts = true;
        panel->interactable = true;
        panel->alpha = 1;
    }
    WriteTrace(true);
    if (!wasShown) Settle();
}

void UIScreen::Disable() {
    if (!Panel) LookUpPanel();
    if (platform::Panel* panel = Panel.Get()) {
        panel->blocksRaycasts = false;
        panel->interactable = false;
        panel->alpha = 0;
    }
    WriteTrace(false);
    EndSettle();
}

bool UIScreen::IsShown() const {
    // Being const, this looks up a missing panel without storing it; with none, the screen counts
    // as hidden.
    const platform::Panel* panel = Panel ? Panel.Get() : Owner().GetComponent<platform::Panel>();
    return panel && panel->alpha > 0 && panel->blocksRaycasts;
}

void UIScreen::Settle() {
    if (_settleSeconds <= 0) return;
    if (!_settleCatcher) {
        platform::GameObject& object = platform::Engine::Current().CreateObject(Owner().Name() + "Settling", &Owner());
        auto* catcher = object.AddComponent<SettleCatcher>();
        catcher->size = {platform::ReferenceWidth, platform::ReferenceHeight};
        _settleCatcher = platform::Ref<platform::Widget>(catcher);
    }
    _settledAt = platform::Time::RealNow() + _settleSeconds;
    if (auto* catcher = static_cast<SettleCatcher*>(_settleCatcher.Get())) {
        catcher->until = _settledAt;
        catcher->raycastTarget = true;
    }
    // The buttons on show grow into place over the settling time: the player sees when they start to count.
    for (platform::Button* button : Owner().GetComponentsInChildren<platform::Button>()) {
        platform::GameObject& object = button->Owner();
        object.SetLocalScale(platform::Vec3(SettleStartScale));
        // Eased in and out, so a button reaches its full size just as presses start to count.
        platform::Tween::Scale(object, platform::Vec3(1), _settleSeconds)
            .SetEase(platform::Ease::InOutQuad)
            .SetUpdate(platform::TimeMode::Unscaled)
            .SetLink(object);
    }
}

bool UIScreen::IsSettling() const { return _settleCatcher && IsShown() && platform::Time::RealNow() < _settledAt; }

void UIScreen::EndSettle() {
    _settledAt = 0;
    if (auto* catcher = static_cast<SettleCatcher*>(_settleCatcher.Get())) {
        catcher->until = 0;
        catcher->raycastTarget = false;
    }
}

void UIScreen::LookUpPanel() { Panel = platform::Ref<platform::Panel>(Owner().GetComponent<platform::Panel>()); }

void UIScreen::WriteTrace(bool shown) const {
    platform::Services::TraceRecord("screen", {{"name", Owner().Name()}, {"shown", shown}});
}
