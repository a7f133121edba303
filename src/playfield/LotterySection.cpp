/*
 * Raises a section's reward to its subscribers, and settles by angle around the wheel's centre
 * which section a contact point belongs to.
 */
#include "playfield/LotterySection.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/GameObject.h"

void LotterySection::TakeReward() { IsRewardTook.Raise(_name); }

LotterySection& LotterySection::AtPoint(LotterySection& touched, const platform::Vec3& worldPoint) {
    platform::GameObject* wheel = touched.Owner().Parent();
    if (!wheel) return touched;
    // Sections sit in the wheel's plane, each centred on the middle of its slice.
    const platform::Vec3 local = wheel->InverseTransformPoint(worldPoint);
    const float struck = std::atan2(local.y, local.x);
    LotterySection* nearest = &touched;
    // A folded gap is at most pi, so 10 loses to the first active section measured.
    float nearestGap = 10;
    for (platform::GameObject* child : wheel->Children()) {
        auto* section = child->GetComponent<LotterySection>();
        if (!section || !child->ActiveInHierarchy()) continue;
        const platform::Vec3 middle = child->LocalPosition();
        // The remainder folds the difference into -pi to pi, so angles of 3.1 and -3.1 are about
        // 0.08 apart, not 6.2.
        const float gap = std::abs(std::remainder(struck - std::atan2(middle.y, middle.x), glm::two_pi<float>()));
        if (gap < nearestGap) {
            nearestGap = gap;
            nearest = section;
        }
    }
    return *nearest;
}
