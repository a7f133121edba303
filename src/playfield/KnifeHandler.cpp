/*
 * Keeps one knife in hand and turns taps into throws. A tap throws the knife and empties
 * _currentKnife; the thrown knife's stuck or bounced event then brings the next one through
 * InitKnife. A bounce either uses up a saved life or ends the attempt, which SecondLife can
 * reopen.
 */
#include "playfield/KnifeHandler.h"

#include "economy/DataManager.h"
#include "economy/KnifeStorage.h"
#include "platform/Engine.h"
#include "playfield/HitFeedback.h"
#include "playfield/HitScoreDisplayer.h"
#include "playfield/InputField.h"
#include "playfield/Knife.h"
#include "playfield/KnifeSpawner.h"
#include "playfield/TargetHandler.h"

namespace Project::Scripts::Handlers {

using platform::Ref;

const Knife& KnifeHandler::CurrentKnifeTemplate() const {
    const Ref<Knife>& knife =
        KnifeStorage::Knives().at(std::size_t(DataManager::GameData().ShopData.CurrentKnifeIndex));
    if (!knife) throw std::out_of_range("the selected knife has no template");
    return *knife;
}

void KnifeHandler::OnEnable() {
    Need(_inputField, "_inputField").IsTapped.Add(this, &KnifeHandler::OnTapped);
    KnifeStorage::IsKnifeChanged().Add(this, &KnifeHandler::RespawnKnife);
}

void KnifeHandler::OnDisable() {
    if (_inputField) _inputField->IsTapped.Remove(this, &KnifeHandler::OnTapped);
    KnifeStorage::IsKnifeChanged().Remove(this, &KnifeHandler::RespawnKnife);
    if (_currentKnife) {
        _currentKnife->IsStuck.Remove(this, &KnifeHandler::OnKnifeStuck);
        _currentKnife->IsBounced.Remove(this, &KnifeHandler::OnKnifeBounced);
    }
}

void KnifeHandler::Start() { InitKnife(); }

// Does nothing while a knife is in hand, so every path that may need one can call it freely.
void KnifeHandler::InitKnife() {
    if (_currentKnife) return;
    Knife& knife = _knifeSpawner->SpawnKnife(CurrentKnifeTemplate());
    _currentKnife = Ref<Knife>(knife);
    // These stay on the knife after it is thrown and end with it.
    knife.IsStuck.Add(this, &KnifeHandler::OnKnifeStuck);
    knife.IsBounced.Add(this, &KnifeHandler::OnKnifeBounced);
    // A knife spawned after the attempt has ended, such as on a change of knife, must look spent
    // too.
    if (_isAttemptOver) hit_feedback::ShowSpent(knife.Owner(), true);
}

void KnifeHandler::OnTapped() {
    if (_knifeAmount == 0 || !_canThrowKnife) {
        if (_isAttemptOver && _currentKnife) hit_feedback::ShakeRefused(_currentKnife->Owner());
        return;
    }
    // A second tap can come before the last knife has landed and brought a replacement.
    if (!_currentKnife) InitKnife();
    _currentKnife->Throw();
    _knifeAmount -= 1;
    _currentKnife.Reset();
}

void KnifeHandler::OnKnifeStuck() {
    InitKnife();
    _hitScoreDisplayer->SubmitHit();
}

void KnifeHandler::OnKnifeBounced() {
    // The replacement comes first, so the failure branch has a knife to dim.
    InitKnife();
    PlayerData& player = DataManager::GameData().PlayerData;
    _isLastBounceSaved = false;
    // A saved life is used at most once per handler, however many the player owns.
    if (player.SecondLife < 1 || _isSecondLifeUsed) {
        _isAttemptOver = true;
        if (_currentKnife) hit_feedback::ShowSpent(_currentKnife->Owner(), true);
        IsLevelFailed.Raise();
        return;
    }
    player.SecondLife -= 1;
    DataManager::Save();
    _isSecondLifeUsed = true;
    // Gives back the throw that bounced: with 3 left after it, the player has 4 again.
    _knifeAmount += 1;
    _isLastBounceSaved = true;
    IsLifeSpent.Raise();
}

void KnifeHandler::SecondLife() {
    _lifeNumber += 1;
    _isAttemptOver = false;
    if (_currentKnife) hit_feedback::ShowSpent(_currentKnife->Owner(), false);
    _canThrowKnife = true;
    // The count is set afresh from the target, not added to what was left.
    _knifeAmount = _targetHandler->CurrentHitToBreak();
}

void KnifeHandler::RespawnKnife() {
    if (_currentKnife) {
        platform::Engine::Current().Destroy(_currentKnife->Owner());
        // Emptied before InitKnife, which would otherwise return early on finding a knife in hand.
        _currentKnife.Reset();
    }
    InitKnife();
}

}  // namespace Project::Scripts::Handlers
