#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {
class GameObject;
class ParticleBurst;
}  // namespace platform

// What a player sees of a hit, apart from what the hit does: the sparks and chips of a stick, the
// red of a knife that bounced off, the knife in hand once the attempt is over. None of it changes
// the play.
namespace hit_feedback {

// Spark burst in the knife's own effect colour, slower chips in the body's colour, behaving after
// its material (wood chips, stone grit, ice shards, metal sparks). `stuckEffect` may be null: then
// only the chips show.
void ShowStick(const platform::GameObject* stuckEffect, const platform::Vec3& point, const platform::GameObject& body);

// The knife's model turns red at once and settles to a duller red while it tumbles away.
void FlashBounced(platform::GameObject& knife);

// The knife in hand of an attempt that is over: dimmed grey, or its own colours again.
void ShowSpent(platform::GameObject& knife, bool spent);

// A quick side-to-side shake of the knife in hand: this tap threw nothing.
void ShakeRefused(platform::GameObject& knife);

// Tint of a spent knife and of a bounced one, for tests and tuning.
inline constexpr platform::Color SpentTint{0.38f, 0.38f, 0.42f, 1};
inline constexpr platform::Color BouncedTint{1.7f, 0.3f, 0.24f, 1};

}  // namespace hit_feedback
