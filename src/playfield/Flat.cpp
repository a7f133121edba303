/*
 * Finds the disc's rotator on waking, spawns its body from the flat config alone, and breaks it
 * apart with a fixed blast position and force.
 */
#include "playfield/Flat.h"

#include "platform/GameObject.h"
#include "playfield/TargetRotator.h"

void Flat::Awake() { Rotator = platform::Ref<TargetRotator>(Owner().GetComponent<TargetRotator>()); }

void Flat::SpawnTargetBase(const MarkConfig*, const CubeLevel*, const FlatConfig* flatConfig) {
    if (!flatConfig) return;
    SpawnBody(*flatConfig);
}

void Flat::BreakTarget() { BreakApart(_explosionPosition, _explosionForce); }
