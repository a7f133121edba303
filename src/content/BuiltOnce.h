#pragma once

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/MeshRenderer.h"
#include "platform/render/MeshBuilder.h"

// A procedural model depends on its style alone, and a mesh is never changed once built: each is built once a
// process and shared by the templates of every scene that asks for it (every load of the main scene, every game
// of a simulation). Keyed by the bytes of the style's fields; guarded, since two games may run side by side on
// two threads.
namespace built_once {

// Whether a scene's meshes are built with it (a window draws them soon after) or the first time something draws
// or reads one (a headless run draws nothing). Process-wide: the host sets it by its run mode; either way a mesh
// is the same once built.
enum class MeshBuilding { AtLoad, OnFirstUse };

inline std::atomic<MeshBuilding>& MeshBuildingSetting() {
    static std::atomic<MeshBuilding> setting = MeshBuilding::AtLoad;
    return setting;
}
inline void SetMeshBuilding(MeshBuilding building) { MeshBuildingSetting().store(building); }

template <class T>
void AppendKey(std::string& key, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    key.append(bytes, sizeof(T));
}

// The value `build` makes for `key`, made by the first caller and shared from then on. Two threads asking at once
// may both build; the first stored wins and both get it.
template <class Value, class Build>
std::shared_ptr<const Value> Get(const std::string& key, Build build) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Value>> built;
    {
        std::lock_guard lock(mutex);
        if (auto it = built.find(key); it != built.end()) return it->second;
    }
    std::shared_ptr<const Value> value = build();
    std::lock_guard lock(mutex);
    return built.emplace(key, std::move(value)).first->second;
}

// The mesh `build` makes for `key` (see Get), built now or on first use by the setting above. `build` is kept
// until then, so it holds copies of what it needs.
template <class Build>
platform::SharedMesh Mesh(std::string key, Build build) {
    if (MeshBuildingSetting().load() == MeshBuilding::AtLoad) return Get<platform::MeshData>(key, build);
    return platform::SharedMesh::OnFirstUse(
        [key = std::move(key), build = std::move(build)] { return Get<platform::MeshData>(key, build); });
}

// A model with one shared mesh per part, in part order, and each part's bounds (walking a mesh's vertices for
// them costs more than placing the part).
struct SharedModel {
    struct Bounds {
        glm::vec3 low, high;
    };
    platform::ModelData model;
    std::vector<std::shared_ptr<const platform::MeshData>> meshes;
    std::vector<Bounds> bounds;
};

template <class Build>
std::shared_ptr<const SharedModel> Model(const std::string& key, Build build) {
    return Get<SharedModel>(key, [&] {
        auto shared = std::make_shared<SharedModel>();
        shared->model = build();
        for (const platform::MeshPart& part : shared->model.parts) {
            shared->meshes.push_back(std::make_shared<const platform::MeshData>(part.mesh));
            shared->bounds.push_back({part.mesh.BoundsMin(), part.mesh.BoundsMax()});
        }
        return shared;
    });
}

// The parts of the model merged into one mesh.
template <class Build>
std::shared_ptr<const platform::MeshData> Merged(const std::string& key, Build build) {
    return Get<platform::MeshData>(key, [&] { return std::make_shared<const platform::MeshData>(build().Merged()); });
}

// Each part of a model merged on its own (painted and placed as the whole model would be), with its name.
struct MergedParts {
    std::vector<std::string> names;
    std::vector<std::shared_ptr<const platform::MeshData>> meshes;
};

inline std::shared_ptr<const MergedParts> MergeEachPart(const platform::ModelData& model) {
    auto merged = std::make_shared<MergedParts>();
    for (const platform::MeshPart& part : model.parts) {
        platform::ModelData one;
        one.parts.push_back(part);
        merged->names.push_back(part.name);
        merged->meshes.push_back(std::make_shared<const platform::MeshData>(one.Merged()));
    }
    return merged;
}

}  // namespace built_once
