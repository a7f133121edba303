#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/ContentData.h"
#include "platform/Scene.h"
#include "platform/physics/PhysicsLayers.h"
#include "playfield/LevelRecords.h"

class Knife;
class TargetBase;

// The templates of the play field, built from designer content under an inactive holder, and
// the level lists that refer to them.
struct PlayfieldTemplates {
    std::vector<platform::Ref<Knife>> knives;
    std::vector<platform::Ref<platform::GameObject>> knifePreviews;
    std::shared_ptr<std::vector<MarkLevel>> markLevels = std::make_shared<std::vector<MarkLevel>>();
    std::shared_ptr<std::vector<CubeLevel>> cubeLevels = std::make_shared<std::vector<CubeLevel>>();
    std::shared_ptr<std::vector<FlatLevel>> flatLevels = std::make_shared<std::vector<FlatLevel>>();
    // The six body orientations that show each cube face to the player, face 0 first.
    std::vector<platform::Vec3> cubeFaceRotations;
};

// The body orientation (local Euler degrees) that shows cube face `face` (0 to 5).
platform::Vec3 CubeFaceRotation(int face);

PlayfieldTemplates BuildPlayfieldTemplates(const ContentData& content, platform::Scene& scene,
                                           platform::GameObject& holder);

// The physics layers of the play field: thrown knives strike targets and stuck knives;
// bounced knives fall through everything; debris only knocks against debris.
platform::PhysicsLayers PlayfieldLayers();
