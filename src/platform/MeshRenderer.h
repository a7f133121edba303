#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshData.h"

namespace platform {

// Where a mesh is drawn.
enum class MeshLayer {
    // In the world, by the scene's camera, under every widget.
    World,
    // On a screen: in the 2D pass just after the nearest widget above the object (its screen's
    // panel), on a depth buffer of its own, seen by the fixed screen camera and lit by the screen
    // light. So it stands above the panel's dimming and under the widgets drawn after the panel,
    // shows only while that widget is drawn and fades with it.
    Screen,
};

// A mesh shared by a template and all its clones: either built, or the recipe that builds it the first time
// anything draws it or reads its geometry (a headless run never draws, so most of its meshes are never built).
// Copies share the recipe and so the one mesh it makes; the recipe runs once even when two threads ask at once.
class SharedMesh {
public:
    using Build = std::function<std::shared_ptr<const MeshData>()>;

    SharedMesh() = default;
    template <class T>
    requires std::is_convertible_v<T*, const MeshData*> SharedMesh(std::shared_ptr<T> mesh) : _mesh(std::move(mesh)) {}
    SharedMesh(std::nullptr_t) {}

    static SharedMesh OnFirstUse(Build build) {
        SharedMesh mesh;
        mesh._deferred = std::make_shared<Deferred>();
        mesh._deferred->build = std::move(build);
        return mesh;
    }

    // The mesh, built now if it was not yet.
    std::shared_ptr<const MeshData> Shared() const {
        if (!_deferred) return _mesh;
        Deferred& deferred = *_deferred;
        if (!deferred.built.load(std::memory_order_acquire)) {
            std::lock_guard lock(deferred.mutex);
            if (!deferred.built.load(std::memory_order_relaxed)) {
                deferred.mesh = deferred.build();
                deferred.build = nullptr;
                deferred.built.store(true, std::memory_order_release);
            }
        }
        return deferred.mesh;
    }
    const MeshData* get() const { return _deferred ? Shared().get() : _mesh.get(); }
    const MeshData* operator->() const { return get(); }
    const MeshData& operator*() const { return *get(); }
    operator std::shared_ptr<const MeshData>() const { return Shared(); }
    // True for a mesh or a recipe, without building it.
    explicit operator bool() const { return _mesh || _deferred; }
    // Whether the geometry exists yet.
    bool IsBuilt() const { return !_deferred || _deferred->built.load(std::memory_order_acquire); }

    friend bool operator==(const SharedMesh& a, const SharedMesh& b) { return a.get() == b.get(); }

private:
    struct Deferred {
        std::mutex mutex;
        std::atomic<bool> built = false;
        Build build;
        std::shared_ptr<const MeshData> mesh;
    };
    std::shared_ptr<const MeshData> _mesh;
    std::shared_ptr<Deferred> _deferred;
};

// Draws a mesh at its object's world transform. The mesh is shared: a template and all its
// clones point at the same geometry.
class MeshRenderer : public Cloneable<MeshRenderer> {
public:
    SharedMesh mesh;
    Material material = Material::Wood;
    glm::vec4 color{1, 1, 1, 1};
    MeshLayer layer = MeshLayer::World;
};

// Scales a model copy to `length` along its longest side and centres it on its parent, so it turns about its middle.
inline void FitModelToLength(GameObject& model, float length) {
    const auto* renderer = model.GetComponent<MeshRenderer>();
    if (length <= 0 || !renderer || !renderer->mesh || renderer->mesh->positions.empty()) return;
    const Vec3 low = renderer->mesh->BoundsMin(), high = renderer->mesh->BoundsMax();
    const Vec3 extent = high - low;
    const float longest = std::max({extent.x, extent.y, extent.z});
    if (longest <= 1e-5f) return;
    const float scale = length / longest;
    model.SetLocalScale(Vec3(scale));
    model.SetLocalPosition(-(low + high) * 0.5f * scale);
}

}  // namespace platform
