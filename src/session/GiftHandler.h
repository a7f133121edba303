#pragma once

#include <array>
#include <vector>

#include "economy/GameMode.h"
#include "platform/Component.h"

class Gift;
class GiftScreen;
class GiftSpawner;
class RewardHandler;
class SessionHandler;

namespace Project::Scripts::Handlers {
class TargetHandler;
}

// Places the level's gift box, remembers that it was cut, and runs the gift step of the end of a session: the gift
// screen, the knife of an opened box, then the level's own end, won or lost.
class GiftHandler : public platform::Cloneable<GiftHandler> {
public:
    // Scene references.
    platform::Ref<SessionHandler> _sessionHandler;
    platform::Ref<Project::Scripts::Handlers::TargetHandler> _targetHandler;
    platform::Ref<RewardHandler> _rewardHandler;
    platform::Ref<GiftScreen> _giftScreen;
    // Scene data: the position in a level's list of gift spawn points that gets the box, by mode (Mark, Cube,
    // Flat), and a level's own choice where it makes one (indexed by level; a negative entry takes the mode's).
    std::array<int, GameModeCount> _indexWhereSpawn{0, 0, 0};
    std::array<std::vector<int>, GameModeCount> _levelIndexWhereSpawn;

    GameMode Gamemod() const;
    // The box was cut and its screen is still due. A box that has no knife left to give (every one of 29 to 44
    // owned) is not offered: its advertisement would give nothing.
    bool HasGift() const;
    // The box of the current level, while it stands.
    platform::Ref<Gift> CurrentGift() const { return _gift; }

    void OnEnable() override;
    void OnDisable() override;

    void ShowGiftScreen(bool isLevelComplete);

private:
    void OnLevelSpawned();
    void SpawnGift();
    void OnGiftSliced();
    void OnGiftOpened();
    void OnScreenDisabled();
    // The spawn point index for the current level of the current mode.
    int IndexWhereSpawn() const;

    // One entry per target for Mark and Flat (empty where a target has none), every point of the cube for Cube.
    std::vector<platform::Ref<GiftSpawner>> _giftSpawners;
    platform::Ref<Gift> _gift;
    bool _isLevelComplete = false;
    bool _hasGift = false;
    // The gift screen is up and its outcome still to come.
    bool _isOffering = false;
    bool _isWaitingForReward = false;
};
