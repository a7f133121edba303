#include "content/GiftModels.h"

#include <cctype>
#include <memory>
#include <string>

#include "assets/GameModels.h"
#include "content/BuiltOnce.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleBurst.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Gift.h"
#include "playfield/GiftPiece.h"
#include "playfield/GiftSpawner.h"

namespace GiftModels {

using namespace platform;

namespace {

const glm::vec4 BoxRed{0.86f, 0.16f, 0.22f, 1.0f};
const glm::vec4 RibbonGold{1.0f, 0.82f, 0.25f, 1.0f};

// The model stands on its base; its object is the box's centre, where the knife's line passes.
void AddModel(Scene& scene, GameObject& parent, std::shared_ptr<const MeshData> mesh, float height,
              const char* name = "Model") {
    GameObject& object = scene.CreateObject(name, &parent);
    object.SetLocalPosition({0, -height / 2, 0});
    auto* renderer = object.AddComponent<MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->material = Material::Paper;
}

std::shared_ptr<const MeshData> BoxMesh(float size) {
    std::string key = "gift";
    built_once::AppendKey(key, size);
    return built_once::Merged(key, [size] { return GameModels::GiftBox(glm::vec3(size), BoxRed, RibbonGold); });
}

// A cuttable half of the box: a kinematic trigger the knife's sweep finds on its way to the target.
void AddPiece(Scene& scene, GameObject& box, const char* name, float z) {
    GameObject& piece = scene.CreateObject(name, &box);
    piece.SetLocalPosition({0, 0, z});
    auto* collider = piece.AddComponent<BoxCollider>();
    collider->SetSize({BoxSize, BoxSize, BoxSize / 2});
    collider->SetIsTrigger(true);
    piece.AddComponent<Rigidbody>()->SetIsKinematic(true);
    piece.AddComponent<GiftPiece>();
}

// The box cut down the middle: a left and a right half, each with its part of the lid and ribbon; the bow goes
// with the right half. They fly apart when the copy is made (see Gift).
GameObject& BuildSlicedGift(Scene& scene, GameObject& holder) {
    GameObject& sliced = scene.CreateObject("SlicedGift", &holder);
    for (float side : {-1.0f, 1.0f}) {
        std::string key = "giftHalf";
        built_once::AppendKey(key, BoxSize);
        built_once::AppendKey(key, side);
        const auto mesh = built_once::Merged(key, [side] {
            const glm::vec3 half{BoxSize / 2, BoxSize, BoxSize};
            ModelData model;
            for (MeshPart& part : GameModels::GiftBox(half, BoxRed, RibbonGold).parts)
                if (part.name != "RibbonZ" && (part.name != "Bow" || side > 0.0f))
                    model.parts.push_back(std::move(part));
            return model;
        });
        GameObject& object = scene.CreateObject(side < 0.0f ? "LeftHalf" : "RightHalf", &sliced);
        object.SetLocalPosition({side * BoxSize / 4, 0, 0});
        AddModel(scene, object, mesh, BoxSize);
    }
    return sliced;
}

GameObject& BuildBurst(Scene& scene, GameObject& holder) {
    GameObject& object = scene.CreateObject("GiftBurst", &holder);
    auto* burst = object.AddComponent<ParticleBurst>();
    burst->color = {RibbonGold[0], RibbonGold[1], RibbonGold[2], 1};
    burst->count = 28;
    burst->speed = 4.5f;
    burst->lifetime = 0.6f;
    burst->size = 0.09f;
    return object;
}

bool IsSpawnPoint(const std::string& name) {
    constexpr std::string_view prefix = "GiftSpawn";
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           std::isdigit(static_cast<unsigned char>(name[prefix.size()]));
}

}  // namespace

Gift& BuildGiftTemplate(Scene& scene, GameObject& holder) {
    GameObject& box = scene.CreateObject("Gift", &holder);
    AddModel(scene, box, BoxMesh(BoxSize), BoxSize);
    // The player stands at -z: the front half is met first.
    AddPiece(scene, box, "FrontHalf", -BoxSize / 4);
    AddPiece(scene, box, "BackHalf", BoxSize / 4);
    auto* gift = box.AddComponent<Gift>();
    gift->_slicedGift = Ref<GameObject>(BuildSlicedGift(scene, holder));
    gift->_sliceEffect = Ref<GameObject>(BuildBurst(scene, holder));
    return *gift;
}

void AddGiftSpawners(GameObject& root, Gift& gift) {
    root.ForEachInHierarchy([&gift](GameObject& object) {
        if (!IsSpawnPoint(object.Name()) || object.GetComponent<GiftSpawner>()) return;
        object.AddComponent<GiftSpawner>()->_template = Ref<Gift>(gift);
    });
}

GameObject& BuildGiftModel(Scene& scene, GameObject& parent, const char* name, float size) {
    GameObject& object = scene.CreateObject(name, &parent);
    AddModel(scene, object, BoxMesh(size), size);
    return object;
}

}  // namespace GiftModels
