#include "session/ExperienceBar.h"

#include <string>

#include "economy/DataManager.h"
#include "platform/GameObject.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace platform;

void ExperienceBar::Awake() {
    _panel = Ref<Panel>(Owner().GetComponent<Panel>());
    _slider = Ref<Slider>(Owner().GetComponentInChildren<Slider>(Inactive::Include));
}

void ExperienceBar::Start() {
    if (_slider) _slider->value = float(DataManager::GameData().PlayerData.Experience % Capacity);
}

void ExperienceBar::ShowExpBar(int addedValue) { StartCoroutine(AddExpAnimation(addedValue)); }

Routine ExperienceBar::AddExpAnimation(int addedValue) {
    Ref<ExperienceBar> self(this);
    _tween = _panel->Fade(1, 1).SetLink(Owner()).OnComplete([self] {
        if (ExperienceBar* bar = self.Get()) bar->_tween = bar->_panel->Fade(0, 1).SetLink(bar->Owner());
    });
    if (_text) _text->text = std::string("+").append(std::to_string(addedValue));
    // Experience beyond a full bar (a gain of more than 200 leaves it so until the next gain) is
    // shown as its remainder: the bar wraps at 200, so it could never show the whole value and
    // would count for ever.
    while (int(_slider->value) != DataManager::GameData().PlayerData.Experience % Capacity) {
        _slider->value += 1;
        if (_slider->value >= Capacity) _slider->value -= Capacity;
        // A gain of n units takes about a second; a gain of 0 has nothing to count.
        co_await WaitForSeconds(addedValue > 0 ? 1.0 / addedValue : 0.0);
    }
}
