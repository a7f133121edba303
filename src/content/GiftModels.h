#pragma once

#include "platform/GameObject.h"
#include "platform/Scene.h"

class Gift;

// The gift box of the play field and of the gift screen, built from the game's box model.
namespace GiftModels {

// Edge of the box on a target, in world units: small enough to sit clear of the knives around it, large enough to
// read as a present from the throwing position.
inline constexpr float BoxSize = 0.55f;

// The box template with its two cuttable halves (front and back, so a knife through the box always crosses both),
// its cut copy and its burst, all under `holder`.
Gift& BuildGiftTemplate(platform::Scene& scene, platform::GameObject& holder);

// Puts a gift spawner with `gift` on every gift spawn point ("GiftSpawn0", ...) below `root`.
void AddGiftSpawners(platform::GameObject& root, Gift& gift);

// A drawn box with no physics, centred on its object, `size` across.
platform::GameObject& BuildGiftModel(platform::Scene& scene, platform::GameObject& parent, const char* name,
                                     float size);

}  // namespace GiftModels
