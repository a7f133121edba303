/*
 * Declares the target spawner that builds levels of flat discs.
 */
#pragma once

#include "playfield/TargetSpawner.h"

class FlatSpawner : public platform::Cloneable<FlatSpawner, TargetSpawner> {
public:
    void SpawnLevel() override;
};
