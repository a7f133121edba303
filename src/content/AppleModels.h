#pragma once

#include "platform/GameObject.h"
#include "platform/Scene.h"

class Apple;

// The apple of the play field and of the apple counter, built from the game's apple model.
namespace AppleModels {

// Radius of an apple on a target, in world units: it reads as an apple from the throwing position and sits clear of
// the knives around it.
inline constexpr float Radius = 0.3f;

// The apple template with its trigger, its cut copy (two halves) and its splash, all under `holder`.
Apple& BuildAppleTemplate(platform::Scene& scene, platform::GameObject& holder);

// Puts an apple spawner with `apple` on every apple spawn point ("AppleSpawn0", ...) below `root`.
void AddAppleSpawners(platform::GameObject& root, Apple& apple);

// A drawn apple with no physics, centred on its object, `radius` in size.
platform::GameObject& BuildAppleModel(platform::Scene& scene, platform::GameObject& parent, const char* name,
                                      float radius);

}  // namespace AppleModels
