/*
 * Follows a gift box from the level's spawn to the end of the session. Each spawned level refills
 * the list of spawn points and puts a box at the configured one; slicing it sets _hasGift. When
 * the session ends, ShowGiftScreen offers the box, and either an opened box leads on to a knife
 * and its reward screen or the screen closes unopened. Both ways meet in OnScreenDisabled, which
 * clears the state and wins or loses the game by the result stored at the start of the offer.
 */
#include "session/GiftHandler.h"

#include <string>

#include "economy/DataManager.h"
#include "platform/Engine.h"
#include "playfield/Gift.h"
#include "playfield/GiftSpawner.h"
#include "playfield/Target.h"
#include "playfield/TargetHandler.h"
#include "screens/GiftScreen.h"
#include "session/RewardHandler.h"
#include "session/SessionHandler.h"

using namespace platform;

GameMode GiftHandler::Gamemod() const { return CurrentMode(DataManager::GameData().ProgressData); }

// Knives are checked at the moment of asking, not when the box is cut: an experience reward handed
// out just before may take the last gift knife, and then the session goes straight to its win or
// loss.
bool GiftHandler::HasGift() const { return _hasGift && RewardHandler::NextGiftKnife() >= 0; }

void GiftHandler::OnEnable() {
    Need(_targetHandler, "_targetHandler").IsLevelSpawned.Add(this, &GiftHandler::OnLevelSpawned);
    Need(_giftScreen, "_giftScreen").IsScreenDisabled.Add(this, &GiftHandler::OnScreenDisabled);
    _giftScreen->IsGiftOpened.Add(this, &GiftHandler::OnGiftOpened);
}

void GiftHandler::OnDisable() {
    if (_targetHandler) _targetHandler->IsLevelSpawned.Remove(this, &GiftHandler::OnLevelSpawned);
    if (_giftScreen) {
        _giftScreen->IsScreenDisabled.Remove(this, &GiftHandler::OnScreenDisabled);
        _giftScreen->IsGiftOpened.Remove(this, &GiftHandler::OnGiftOpened);
    }
    if (_gift) _gift->IsSliced.Remove(this, &GiftHandler::OnGiftSliced);
}

// A level's own entry wins when it exists and is not negative. With own entries {-1, 2}, level 0
// takes the mode's index, level 1 takes 2, and level 5, past the list, takes the mode's again. An
// unknown mode gives -1, which SpawnGift treats as no box.
int GiftHandler::IndexWhereSpawn() const {
    const GameMode mode = Gamemod();
    if (!IsKnownMode(mode)) return -1;
    const int level = SavedLevel(DataManager::GameData().ProgressData, mode);
    const std::vector<int>& own = _levelIndexWhereSpawn[ModeIndex(mode)];
    if (level >= 0 && std::size_t(level) < own.size() && own[std::size_t(level)] >= 0) return own[std::size_t(level)];
    return _indexWhereSpawn[ModeIndex(mode)];
}

void GiftHandler::OnLevelSpawned() {
    _giftSpawners.clear();
    const auto& targets = _targetHandler->Targets();
    if (Gamemod() == GameMode::Cube) {
        // The cube is a single target with many points, so here the index picks a point of
        // targets[0], not a target.
        if (!targets.empty() && targets[0])
            for (GiftSpawner* spawner : targets[0]->Owner().GetComponentsInChildren<GiftSpawner>())
                _giftSpawners.emplace_back(spawner);
    } else {
        // One entry per target, kept even when a target has no spawn point, so an index always names the same
        // target.
        for (const Ref<Target>& target : targets)
            _giftSpawners.emplace_back(target ? target->Owner().GetComponentInChildren<GiftSpawner>() : nullptr);
    }
    SpawnGift();
}

void GiftHandler::SpawnGift() {
    // The previous level's box is let go before any early return below, so a level without a box
    // leaves _gift empty and not pointing at the old one.
    if (_gift) _gift->IsSliced.Remove(this, &GiftHandler::OnGiftSliced);
    _gift = Ref<Gift>();
    const int index = IndexWhereSpawn();
    if (index < 0 || std::size_t(index) >= _giftSpawners.size()) {
        Engine::Current().Log("gift box: the level has " + std::to_string(_giftSpawners.size()) +
                              " gift spawn points and no point " + std::to_string(index) + "; it has no gift box");
        return;
    }
    GiftSpawner* spawner = _giftSpawners[std::size_t(index)].Get();
    Gift* gift = spawner ? spawner->SpawnGift() : nullptr;
    if (!gift) {
        Engine::Current().Log("gift box: the target of spawn point " + std::to_string(index) +
                              " has no place for it; the level has no gift box");
        return;
    }
    _gift = Ref<Gift>(gift);
    gift->IsSliced.Add(this, &GiftHandler::OnGiftSliced);
}

void GiftHandler::OnGiftSliced() { _hasGift = true; }

void GiftHandler::ShowGiftScreen(bool isLevelComplete) {
    _isLevelComplete = isLevelComplete;
    _isOffering = true;
    StartCoroutine(Need(_giftScreen, "_giftScreen").EnableAnimation());
}

void GiftHandler::OnGiftOpened() {
    // Only while the screen offers the box: one opening, one knife.
    if (!_isOffering) return;
    // Cleared before the reward is given, so a repeated opening event stops at the check above.
    _isOffering = false;
    if (!Need(_rewardHandler, "_rewardHandler").GiveGiftReward()) {
        // Every gift knife is owned: nothing to show, so the session goes on as after the reward screen.
        OnScreenDisabled();
        return;
    }
    _rewardHandler->IsRewardGiven.Add(this, &GiftHandler::OnScreenDisabled);
    _isWaitingForReward = true;
}

void GiftHandler::OnScreenDisabled() {
    // Reached from the gift screen closing or from the reward screen closing. Dropping the reward
    // subscription here keeps a later reward from ending the session again.
    if (_isWaitingForReward && _rewardHandler)
        _rewardHandler->IsRewardGiven.Remove(this, &GiftHandler::OnScreenDisabled);
    _isWaitingForReward = false;
    _isOffering = false;
    _hasGift = false;
    if (_isLevelComplete)
        Need(_sessionHandler, "_sessionHandler").WinGame();
    else
        Need(_sessionHandler, "_sessionHandler").LoseGame();
}
