#include "session/SessionHandler.h"

#include "economy/DataManager.h"
#include "game/AdManager.h"
#include "game/AsyncLoader.h"
#include "game/MetricaManager.h"
#include "playfield/InputField.h"
#include "playfield/KnifeHandler.h"
#include "playfield/ModeLevel.h"
#include "playfield/TargetHandler.h"
#include "screens/LoseScreen.h"
#include "screens/StartScreen.h"
#include "screens/WinScreen.h"
#include "session/AppleHandler.h"
#include "session/ExperienceHandler.h"
#include "session/GiftHandler.h"
#include "session/LotteryHandler.h"
#include "session/RewardHandler.h"

using namespace platform;

GameMode SessionHandler::Gamemod() const { return CurrentMode(DataManager::GameData().ProgressData); }

std::string SessionHandler::LevelEvent(std::string_view GameModeInfo::*event) const {
    const GameMode mode = Gamemod();
    if (!IsKnownMode(mode)) return {};
    return std::string(ModeInfo(mode).*event) + std::to_string(SavedLevel(DataManager::GameData().ProgressData, mode)) +
           ")";
}

void SessionHandler::OnEnable() {
    Need(_inputField, "_inputField").IsSessionStart.Add(this, &SessionHandler::OnSessionStart);
    Need(_targetHandler, "_targetHandler").IsLevelComplete.Add(this, &SessionHandler::OnLevelComplete);
    Need(_knifeHandler, "_knifeHandler").IsLevelFailed.Add(this, &SessionHandler::OnLevelFailed);
    Need(_winScreen, "_winScreen").IsScreenDisabled.Add(this, &SessionHandler::OnScreenDisabled);
    Need(_loseScreen, "_loseScreen").IsScreenDisabled.Add(this, &SessionHandler::OnScreenDisabled);
}

void SessionHandler::OnDisable() {
    if (_inputField) _inputField->IsSessionStart.Remove(this, &SessionHandler::OnSessionStart);
    if (_targetHandler) _targetHandler->IsLevelComplete.Remove(this, &SessionHandler::OnLevelComplete);
    if (_knifeHandler) _knifeHandler->IsLevelFailed.Remove(this, &SessionHandler::OnLevelFailed);
    if (_winScreen) _winScreen->IsScreenDisabled.Remove(this, &SessionHandler::OnScreenDisabled);
    if (_loseScreen) _loseScreen->IsScreenDisabled.Remove(this, &SessionHandler::OnScreenDisabled);
}

void SessionHandler::OnSessionStart() {
    _startScreen->Disable();
    if (const std::string name = LevelEvent(&GameModeInfo::StartEvent); !name.empty()) MetricaManager::SendEvent(name);
    IsSessionStarted.Raise();
}

void SessionHandler::OnLevelComplete() { StartEnding(true); }

void SessionHandler::OnLevelFailed() {
    // On the wheel there is no target to go on throwing at, so a lost round goes straight to the lose screen's
    // cup, without the second-chance offer.
    if (_lotteryHandler && _lotteryHandler->IsRunning()) {
        _lotteryHandler->LoseLottery();
        return;
    }
    StartEnding(false);
}

void SessionHandler::StartEnding(bool isLevelComplete) {
    // One ending per life: a second bounce while it runs, or a knife still in flight after the
    // last break, must not start it again. A second life starts a new life, whose ending, won or
    // lost, is a new one.
    const int life = _knifeHandler->LifeNumber();
    // The first caller in a life decides the outcome: after a win stored life 1, a bounce still in
    // life 1 finds the numbers equal and changes nothing.
    if (_endingLife == life) return;
    _endingLife = life;
    StartCoroutine(EnableEndScreen(isLevelComplete));
}

Routine SessionHandler::EnableEndScreen(bool isLevelComplete) {
    // Throwing stops before the wait, so that no new knife is thrown during the second ahead of
    // the end screens.
    _knifeHandler->DisallowThrow();
    co_await WaitForSeconds(1);
    // Experience is asked before the gift, and at most one of the two takes over. The coroutine
    // then ends without calling WinGame or LoseGame, which is why the outcome is passed along.
    if (_experienceHandler && _experienceHandler->HasReward()) {
        _experienceHandler->GiveReward(isLevelComplete);
        co_return;
    }
    if (_giftHandler && _giftHandler->HasGift()) {
        _giftHandler->ShowGiftScreen(isLevelComplete);
        co_return;
    }
    if (isLevelComplete)
        WinGame();
    else
        LoseGame();
}

void SessionHandler::WinGame() {
    // The next level and the level's knife in one write.
    DataManager::SaveGroup win;
    const GameMode mode = Gamemod();
    if (!IsKnownMode(mode)) {
        _winScreen->Win();
        return;
    }
    MetricaManager::SendEvent(LevelEvent(&GameModeInfo::CompleteEvent));
    const int knifeIndex = CurrentLevelOf(mode).KnifeReward;
    NextLevelOf(mode);
    if (knifeIndex < 1) {
        _winScreen->Win();
        return;
    }
    _rewardHandler->GiveLevelCompleteReward(knifeIndex);
    _rewardHandler->IsRewardGiven.Add(this, &SessionHandler::OnRewardGiven);
}

void SessionHandler::OnRewardGiven() {
    _rewardHandler->IsRewardGiven.Remove(this, &SessionHandler::OnRewardGiven);
    _winScreen->Win();
}

void SessionHandler::LoseGame() {
    if (const std::string name = LevelEvent(&GameModeInfo::FailEvent); !name.empty()) MetricaManager::SendEvent(name);
    _loseScreen->StartCoroutine(_loseScreen->LoseAnimation());
}

void SessionHandler::OnScreenDisabled(bool isAdShowed) {
    // Tested ahead of the reload: with three apples cut the scene stays and the lottery is played
    // in it, with two it is reloaded.
    if (_appleHandler && _appleHandler->SlicedAppleCount() >= 3 && _lotteryHandler) {
        _targetHandler->ClearTargets();
        _lotteryHandler->StartLottery();
        _appleHandler->DisableCounter();
        // Skills listens to this and hides the booster panel.
        IsLotteryStarted.Raise();
        return;
    }
    const auto& interstitial = AdManager::Interstitial();
    // The reload goes ahead without an interstitial when the closed screen reports one as shown,
    // when there is none, or when it has not loaded.
    if (isAdShowed || !interstitial || !interstitial->IsLoaded()) {
        AsyncLoader::PrepareScene();
        AsyncLoader::LoadScene();
        return;
    }
    // Only the preparation happens here; the release is left to HandleOnAdClosed, so the scene
    // does not change under the advertisement.
    AsyncLoader::PrepareScene();
    // The guard behind ShowInterstitial raises closed also when the advertisement fails to show
    // or never closes, so the prepared scene is always released.
    interstitial->OnAdClosed.Add(this, &SessionHandler::HandleOnAdClosed);
    AdManager::ShowInterstitial();
}

void SessionHandler::HandleOnAdClosed() { AsyncLoader::LoadScene(); }
