/*
 * Runs a target with one body. Awake finds the rotator that SpawnBody later starts, so it must
 * come first; the base class calls BreakTarget when the hits run out.
 */
#include "playfield/Mark.h"

#include "platform/GameObject.h"
#include "playfield/TargetRotator.h"

void Mark::Awake() { Rotator = platform::Ref<TargetRotator>(Owner().GetComponent<TargetRotator>()); }

void Mark::SpawnTargetBase(const MarkConfig* markConfig, const CubeLevel*, const FlatConfig*) {
    if (!markConfig) return;
    SpawnBody(*markConfig);
}

void Mark::BreakTarget() { BreakApart(_explosionPosition, _explosionForce); }
