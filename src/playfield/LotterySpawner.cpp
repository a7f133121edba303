/*
 * Clones a wheel on each call and keeps no record of it, so removing an earlier wheel is left to
 * others.
 */
#include "playfield/LotterySpawner.h"

#include "platform/Engine.h"
#include "playfield/Lottery.h"

Lottery* LotterySpawner::SpawnLottery() {
    const Lottery* original = _template.Get();
    if (!original) return nullptr;
    return &platform::Engine::Current().Instantiate(*original, _lotteryPosition, platform::Quat(1, 0, 0, 0), &Owner());
}
