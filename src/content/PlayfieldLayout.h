#pragma once

#include "platform/Math.h"

// Where things stand on the play field. The knife flies along z from the throwing position;
// every target is placed so that this line strikes it at the same point each time: a Mark disc
// and a cube face HitRadius below their centre, a Flat disc on its rim.
namespace layout {

inline constexpr float KnifeY = 1.3f;
inline constexpr float MarkHitRadius = 1.2f;
inline constexpr float CubeHitRadius = 0.7f;
inline constexpr float MarkY = KnifeY + MarkHitRadius;
inline constexpr float CubeY = KnifeY + CubeHitRadius;
inline constexpr float FlatY = KnifeY;

// The solid colliders of the target templates, which every body of their kind shares.
inline constexpr float MarkColliderSize = 3.2f;
inline constexpr float MarkColliderDepth = 0.45f;
inline constexpr float CubeColliderEdge = 2.3f;
inline constexpr float FlatColliderRadius = 1.77f;
inline constexpr float FlatColliderHeight = 0.35f;

// Every knife's collider is this long whatever its blade, so obstacle slots fit all knives; its
// model sits this far forward of the collider, so a stuck blade shows buried in the wood.
inline constexpr float KnifeColliderLength = 1.5f;
inline constexpr float KnifeColliderWidth = 0.2f;
inline constexpr float KnifeColliderThickness = 0.1f;
inline constexpr float KnifeEmbed = 0.25f;

}  // namespace layout
