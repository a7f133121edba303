#pragma once

#include "content/ContentData.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

class Lottery;

// The lottery wheel of the play field, built from the content's sections and spin steps.
namespace LotteryModels {

// About seven tenths of the screen's width from the play camera: the wheel is the centre of the screen.
inline constexpr float Radius = 2.25f;
inline constexpr float Thickness = 0.3f;
// Section 0 starts at the top and the others follow counter-clockwise, as the player sees the wheel.
inline constexpr float StartDegrees = 90.0f;
// Where the words on the sections sit, from the hub.
inline constexpr float LabelRadius = 0.7f * Radius;

// The wheel template under `holder`: its drawn sections and hub, and one solid section ("Section0", ...) a knife
// sticks in for each content section, which together cover every point of the wheel a knife can strike.
// `strikeRadius` is how far below the hub the knives strike: the solids are as wide as their slices there.
Lottery& BuildLotteryTemplate(platform::Scene& scene, platform::GameObject& holder, const LotteryData& data,
                              float strikeRadius);

// The middle of section `index` of `count`, in degrees counter-clockwise from +x in the wheel's own frame.
float SectionMiddleDegrees(std::size_t index, std::size_t count);

}  // namespace LotteryModels
