/*
 * Applies a choice of game mode to the background, the camera and the button sizes. Start shows
 * the saved mode at once, with zero duration; a button press first saves the new mode, then shows
 * it over _duration and tells the listeners. The background needs an index inside the modes, while
 * camera and buttons take the raw one.
 */
#include "session/GamemodHandler.h"

#include "economy/DataManager.h"
#include "economy/GameMode.h"
#include "game/SoundManager.h"
#include "platform/GameObject.h"
#include "platform/render/CrossFade.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"

using namespace platform;

void GamemodHandler::Start() { SelectMod(DataManager::GameData().ProgressData.CurrentGamemod, 0); }

void GamemodHandler::SelectMod(int index, float duration) {
    SelectBackground(index % GameModeCount);
    TryChangeCameraView(index);
    ScaleButtons(index, duration);
}

void GamemodHandler::SelectMod(int index) {
    SoundManager::PlaySound(SoundNames::ButtonClick);
    // With three modes, button 4 saves mode 1 and shows its background, yet button 4 itself grows
    // and the camera takes the second view. Saved before RaiseModChanged, so a listener that reads
    // the save finds the new mode.
    DataManager::GameData().ProgressData.CurrentGamemod = index % GameModeCount;
    DataManager::Save();
    SelectBackground(index % GameModeCount);
    TryChangeCameraView(index);
    ScaleButtons(index, _duration);
    // The new mode's target and backdrop fade in over the old ones.
    CrossFade::Request();
    RaiseModChanged();
}

void GamemodHandler::ScaleButtons(int index, float duration) {
    for (std::size_t i = 0; i < _buttons.size(); ++i)
        if (_buttons[i])
            _tween = Tween::Scale(_buttons[i]->Owner(), int(i) == index ? _selected : _unselected, duration);
}

void GamemodHandler::SelectBackground(int index) {
    if (_background) _background->sprite = _backgroundSprites.at(std::size_t(index));
}

void GamemodHandler::TryChangeCameraView(int index) {
    // Buttons past the modes' own show the second view.
    if (index >= GameModeCount) {
        // The trigger is set only on a change of view, not on each press.
        if (_cameraViewIndex != 2) {
            if (_cameraAnimator) _cameraAnimator->SetTrigger("EnableSecondView");
            _cameraViewIndex = 2;
        }
    } else if (_cameraViewIndex != 1) {
        if (_cameraAnimator) _cameraAnimator->SetTrigger("EnableFirstView");
        _cameraViewIndex = 1;
    }
}
