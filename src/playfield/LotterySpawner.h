#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

class Lottery;

// Places the lottery wheel where the targets stood.
class LotterySpawner : public platform::Cloneable<LotterySpawner> {
public:
    // Set in the scene.
    platform::Ref<Lottery> _template;

    // A copy of the template at the wheel's place, unturned, under this spawner; null without a template.
    Lottery* SpawnLottery();

    const platform::Vec3& LotteryPosition() const { return _lotteryPosition; }

private:
    platform::Vec3 _lotteryPosition{0, 2.1f, 8};
};
