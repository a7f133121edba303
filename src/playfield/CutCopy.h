#pragma once

#include "platform/GameObject.h"

// How the two halves of a cut collectible part: each moves `apart` sideways, away from the cut, and `drop` down,
// turning away from the other, over `seconds`.
struct CutSpread {
    float apart = 0.5f;
    float drop = 0.9f;
    float turnY = 30;
    float turnZ = 70;
    float seconds = 0.8f;
};

// Leaves the cut copy (when there is one) where `whole` stands, its halves parting as `spread` says, and removes
// the copy after `lifetime` seconds; then the effect (when there is one) at the same place.
void LeaveCutCopy(const platform::GameObject& whole, const platform::GameObject* cutTemplate,
                  const platform::GameObject* effect, const CutSpread& spread, float lifetime);
