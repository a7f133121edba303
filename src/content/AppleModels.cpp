/*
 * Builds apples as scene objects: a template with collider and body, its cut copy and splash, and
 * a plain drawn apple. Whole and cut meshes come from the built_once caches, so repeated builds
 * share them, while the scene objects are made anew on each call. A caller first builds the
 * template, then passes it to AddAppleSpawners, which hands it to the spawners it puts on matching
 * objects.
 */
#include "content/AppleModels.h"

#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "assets/GameModels.h"
#include "content/BuiltOnce.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleBurst.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "playfield/Apple.h"
#include "playfield/AppleSpawner.h"

namespace AppleModels {

using namespace platform;

namespace {

void AddModel(Scene& scene, GameObject& parent, std::shared_ptr<const MeshData> mesh, const char* name = "Model") {
    GameObject& object = scene.CreateObject(name, &parent);
    auto* renderer = object.AddComponent<MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->material = Material::Glossy;
}

// The key is the text "apple" plus the raw bytes of the radius, so equal radii share one mesh and
// another radius gets its own. Whatever else the shape comes to depend on must join the key, or a
// stale mesh is returned.
std::shared_ptr<const MeshData> AppleMesh(float radius) {
    std::string key = "apple";
    built_once::AppendKey(key, radius);
    return built_once::Merged(key, [radius] { return GameModels::Apple(radius); });
}

// The apple cut down the middle: a left and a right half, each showing its flesh. They part and fall when the
// copy is made (see Apple).
GameObject& BuildSlicedApple(Scene& scene, GameObject& holder) {
    GameObject& sliced = scene.CreateObject("SlicedApple", &holder);
    std::string key = "appleHalves";
    built_once::AppendKey(key, Radius);
    const auto halves = built_once::Get<built_once::MergedParts>(
        key, [] { return built_once::MergeEachPart(GameModels::AppleHalves(Radius)); });
    for (std::size_t i = 0; i < halves->names.size(); ++i) {
        const bool left = halves->names[i] == "Left";
        GameObject& object = scene.CreateObject(left ? "LeftHalf" : "RightHalf", &sliced);
        // Moves the halves 0.02 to either side, leaving 0.04 between their origins. Any part not
        // named "Left" is treated as the right one.
        object.SetLocalPosition({left ? -0.02f : 0.02f, 0, 0});
        AddModel(scene, object, halves->meshes[i]);
    }
    return sliced;
}

// Juice: a quick pale splash.
GameObject& BuildSplash(Scene& scene, GameObject& holder) {
    GameObject& object = scene.CreateObject("AppleSplash", &holder);
    auto* burst = object.AddComponent<ParticleBurst>();
    burst->color = {1.0f, 0.93f, 0.7f, 1};
    burst->count = 30;
    burst->speed = 4.0f;
    burst->lifetime = 0.55f;
    burst->size = 0.08f;
    return object;
}

// Needs a digit right after the prefix: "AppleSpawn0" matches, "AppleSpawn" and "AppleSpawner" do
// not. The size test comes first so that the index stays in range.
bool IsSpawnPoint(const std::string& name) {
    constexpr std::string_view prefix = "AppleSpawn";
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           std::isdigit(static_cast<unsigned char>(name[prefix.size()]));
}

}  // namespace

Apple& BuildAppleTemplate(Scene& scene, GameObject& holder) {
    GameObject& object = scene.CreateObject("Apple", &holder);
    AddModel(scene, object, AppleMesh(Radius));
    // A kinematic trigger the knife's sweep finds on its way to the target.
    auto* collider = object.AddComponent<SphereCollider>();
    collider->SetRadius(Radius);
    collider->SetIsTrigger(true);
    object.AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* apple = object.AddComponent<Apple>();
    // The cut copy and the splash are siblings of the apple under the holder, not its children, so
    // the apple reaches them through these references.
    apple->_slicedApple = Ref<GameObject>(BuildSlicedApple(scene, holder));
    apple->_sliceEffect = Ref<GameObject>(BuildSplash(scene, holder));
    return *apple;
}

void AddAppleSpawners(GameObject& root, Apple& apple) {
    root.ForEachInHierarchy([&apple](GameObject& object) {
        // An object that already has a spawner keeps it and its template, so a repeated call adds
        // no second one.
        if (!IsSpawnPoint(object.Name()) || object.GetComponent<AppleSpawner>()) return;
        object.AddComponent<AppleSpawner>()->_template = Ref<Apple>(apple);
    });
}

GameObject& BuildAppleModel(Scene& scene, GameObject& parent, const char* name, float radius) {
    GameObject& object = scene.CreateObject(name, &parent);
    AddModel(scene, object, AppleMesh(radius));
    return object;
}

}  // namespace AppleModels
