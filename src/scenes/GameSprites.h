#pragma once

namespace scenes {

// Adds the game's own pictures ("coin", "apple", "gift", "knife") to the sprite set. Call it before
// the renderer builds its atlas; calling it again changes nothing.
void RegisterGameSprites();

}  // namespace scenes
