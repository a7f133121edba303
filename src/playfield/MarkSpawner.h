/*
 * Declares the spawner that fills the field from mark levels.
 */
#pragma once

#include "playfield/TargetSpawner.h"

class MarkSpawner : public platform::Cloneable<MarkSpawner, TargetSpawner> {
public:
    void SpawnLevel() override;
};
