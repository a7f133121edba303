#pragma once
// Where things of a scene show on the canvas, as a camera projects them: for tests that check the picture or the
// layout against the objects that make it.

#include <optional>

#include <glm/glm.hpp>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/SceneCamera.h"
#include "platform/render/Camera.h"

namespace scenetest {

// The canvas box round a mesh's corners as a camera sees it.
inline std::optional<platform::Rect> ProjectedBounds(const platform::Camera& view,
                                                     const platform::MeshRenderer& renderer) {
    if (!renderer.mesh || renderer.mesh->positions.empty()) return std::nullopt;
    glm::vec2 low(1e9f), high(-1e9f);
    const glm::mat4 world = renderer.Owner().LocalToWorld();
    const platform::Vec3 a = renderer.mesh->BoundsMin(), b = renderer.mesh->BoundsMax();
    for (int corner = 0; corner < 8; ++corner) {
        const platform::Vec3 local(corner & 1 ? b.x : a.x, corner & 2 ? b.y : a.y, corner & 4 ? b.z : a.z);
        if (const auto point = view.WorldToReference(platform::Vec3(world * glm::vec4(local, 1)))) {
            low = glm::min(low, *point);
            high = glm::max(high, *point);
        }
    }
    if (high.x < low.x) return std::nullopt;
    return platform::Rect{low, high - low};
}

// Where the knife in hand shows on the canvas, seen by the scene's camera: the box round its
// meshes' corners. Empty when there is no knife in hand.
inline std::optional<platform::Rect> KnifeInHand(platform::Engine& engine) {
    using namespace platform;
    GameObject* spawner = engine.ActiveScene().Find("KnifeSpawner");
    std::optional<Camera> view;
    engine.ActiveScene().ForEachObject([&](GameObject& object) {
        if (view || !object.ActiveInHierarchy()) return;
        if (const auto* camera = object.GetComponent<SceneCamera>(); camera && camera->Enabled()) {
            view = Camera{};
            view->position = object.Position();
            view->rotation = object.Rotation();
            view->fieldOfViewDegrees = camera->fieldOfViewDegrees;
        }
    });
    if (!spawner || !view) return std::nullopt;
    // The knife waiting at the spawner; a thrown or bounced one has left it.
    GameObject* knife = nullptr;
    for (GameObject* child : spawner->Children())
        if (!knife && child->ActiveSelf() && glm::length(child->LocalPosition()) < 0.3f) knife = child;
    if (!knife) return std::nullopt;
    std::optional<platform::Rect> box;
    for (const MeshRenderer* renderer : knife->GetComponentsInChildren<MeshRenderer>()) {
        if (renderer->layer != MeshLayer::World) continue;
        if (const std::optional<platform::Rect> part = ProjectedBounds(*view, *renderer)) {
            const glm::vec2 low = box ? glm::min(box->Min(), part->Min()) : part->Min();
            const glm::vec2 high = box ? glm::max(box->Max(), part->Max()) : part->Max();
            box = platform::Rect{low, high - low};
        }
    }
    return box;
}

}  // namespace scenetest
