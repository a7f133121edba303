/*
 * A target spawner whose levels are made from cube settings.
 */
#pragma once

#include "playfield/TargetSpawner.h"

class CubeSpawner : public platform::Cloneable<CubeSpawner, TargetSpawner> {
public:
    void SpawnLevel() override;
};
