#pragma once

namespace scenes {

// Adds the pictures of the lottery wheel and the reward moments to the sprite set: "skull" (white, the Death
// section), "wheel-marker" (a gold pointer, its tip up), "glow" (white soft light with rays, tinted by the image)
// and "confetti" (white, tinted). Called by RegisterGameSprites.
void RegisterRewardSprites();

}  // namespace scenes
