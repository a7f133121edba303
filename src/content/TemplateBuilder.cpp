#include "content/TemplateBuilder.h"

#include <algorithm>
#include <cmath>

#include "content/PlayfieldLayout.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleBurst.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "playfield/Knife.h"
#include "playfield/Obstacle.h"
#include "playfield/ObstacleSpawner.h"
#include "playfield/TargetBase.h"

using namespace platform;

namespace {

glm::vec4 ToColour(ColorRgb c, float alpha = 1) { return {c.Red / 255.0f, c.Green / 255.0f, c.Blue / 255.0f, alpha}; }

glm::vec4 Darker(glm::vec4 c, float f) { return {c.x * f, c.y * f, c.z * f, c.w}; }

Material ToMaterial(BodyMaterial material) {
    switch (material) {
        case BodyMaterial::Wood: return Material::Wood;
        case BodyMaterial::Metal: return Material::Metal;
        case BodyMaterial::Stone: return Material::Stone;
        case BodyMaterial::Ice: return Material::Ice;
    }
    return Material::Wood;
}

platform::KnifeShape ToShape(::KnifeShape shape) {
    switch (shape) {
        case ::KnifeShape::Classic: return platform::KnifeShape::Classic;
        case ::KnifeShape::Cleaver: return platform::KnifeShape::Cleaver;
        case ::KnifeShape::Dagger: return platform::KnifeShape::Dagger;
        case ::KnifeShape::Machete: return platform::KnifeShape::Machete;
        case ::KnifeShape::Kunai: return platform::KnifeShape::Kunai;
        case ::KnifeShape::Sword: return platform::KnifeShape::Sword;
        // The two heavy shapes are drawn with the nearest blade we model.
        case ::KnifeShape::Axe: return platform::KnifeShape::Cleaver;
        case ::KnifeShape::Cutter: return platform::KnifeShape::Kunai;
    }
    return platform::KnifeShape::Classic;
}

Quat RotationY(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)); }
Quat RotationZ(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1)); }

// A piece of a body: drawn, and while the target lives a kinematic trigger that lets knives
// by; debris turns it solid and dynamic.
void AddPiece(Scene& scene, GameObject& parent, const MeshPart& part, int index) {
    GameObject& piece = scene.CreateObject("Piece" + std::to_string(index), &parent);
    piece.SetLocalPosition(part.Centre);
    piece.SetLayer(PhysicsSystem::NameToLayer("Debris"));
    auto* renderer = piece.AddComponent<MeshRenderer>();
    renderer->mesh = std::make_shared<MeshData>(part.Mesh);
    renderer->material = part.Surface;
    renderer->colour = part.Colour;
    auto* collider = piece.AddComponent<BoxCollider>();
    const Vec3 extent = glm::max(part.Mesh.BoundsMax() - part.Mesh.BoundsMin(), Vec3(0.05f));
    collider->SetSize(extent);
    collider->SetCenter((part.Mesh.BoundsMax() + part.Mesh.BoundsMin()) * 0.5f);
    collider->SetIsTrigger(true);
    auto* body = piece.AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetMass(0.5f);
}

// Obstacle slots: each is where an obstacle knife's centre sits, turned so that the knife's
// forward axis points into the body. `placement` gives the slot's pose in the body's frame.
template <class Placement>
void AddSlots(Scene& scene, GameObject& body, const std::string& name, const std::vector<float>& angles,
              Placement placement) {
    GameObject& group = scene.CreateObject(name, &body);
    group.AddComponent<ObstacleSpawner>();
    for (std::size_t i = 0; i < angles.size(); ++i) {
        GameObject& slot = scene.CreateObject("Slot" + std::to_string(i), &group);
        const auto [position, rotation] = placement(angles[i]);
        slot.SetLocalPosition(position);
        slot.SetLocalRotation(rotation);
        slot.AddComponent<Obstacle>();
    }
}

struct SlotPose {
    Vec3 position;
    Quat rotation;
};

// Mark and Flat bodies are spawned turned half a turn about y; slots are laid out for the
// unturned target and brought into the body's frame.
SlotPose IntoFlippedBody(Vec3 position, Quat rotation) {
    const Quat flip = glm::inverse(RotationY(180));
    return {flip * position, flip * rotation};
}

GameObject& BuildDiscBody(Scene& scene, GameObject& holder, const BodyData& data, bool boss) {
    GameObject& root = scene.CreateObject("Body_" + data.Name + (boss ? "_Boss" : ""), &holder);
    root.AddComponent<TargetBase>();
    const glm::vec4 colour = ToColour(boss ? data.BossColor : data.Color);
    DiscTargetStyle style;
    style.Radius = data.Radius;
    style.Thickness = data.Thickness;
    style.PieceCount = data.PieceCount;
    style.Surface = ToMaterial(data.Material);
    style.Colour = colour;
    style.RimColour = Darker(colour, 0.6f);
    const ModelData model = MeshBuilder::DiscTarget(style);
    GameObject& pieces = scene.CreateObject("Pieces", &root);
    // A Flat disc lies on its side: its face looks up.
    if (data.Kind == BodyKind::Flat) pieces.SetLocalEuler({90, 0, 0});
    for (std::size_t i = 0; i < model.Parts.size(); ++i) AddPiece(scene, pieces, model.Parts[i], int(i));

    const float half = layout::KnifeColliderLength / 2;
    const std::vector<float> angles = data.ObstacleSlots.empty() ? std::vector<float>{} : data.ObstacleSlots[0];
    if (data.Kind == BodyKind::Mark) {
        const float front = -data.Thickness / 2;
        AddSlots(scene, root, "Obstacles", angles, [&](float angle) {
            const Vec3 onFace = RotationZ(angle) * Vec3(0, -layout::MarkHitRadius, 0);
            return IntoFlippedBody(Vec3(onFace.x, onFace.y, front - half), Quat(1, 0, 0, 0));
        });
    } else {
        AddSlots(scene, root, "Obstacles", angles, [&](float angle) {
            const Quat around = RotationY(angle);
            const Vec3 rim = around * Vec3(0, 0, -data.Radius);
            const Vec3 inward = around * Vec3(0, 0, 1);
            return IntoFlippedBody(rim - inward * half, around);
        });
    }
    return root;
}

GameObject& BuildCubeBody(Scene& scene, GameObject& holder, const BodyData& data, bool boss) {
    GameObject& root = scene.CreateObject("Body_" + data.Name + (boss ? "_Boss" : ""), &holder);
    root.AddComponent<TargetBase>();
    const glm::vec4 colour = ToColour(boss ? data.BossColor : data.Color);
    const int divisions = std::clamp(int(std::lround(std::sqrt(float(data.PieceCount)))), 2, 4);
    const ModelData model = MeshBuilder::CubeTarget(data.EdgeSize, divisions, ToMaterial(data.Material), colour);
    GameObject& pieces = scene.CreateObject("Pieces", &root);
    for (std::size_t i = 0; i < model.Parts.size(); ++i) AddPiece(scene, pieces, model.Parts[i], int(i));
    const float half = layout::KnifeColliderLength / 2;
    for (int face = 0; face < int(data.ObstacleSlots.size()) && face < 6; ++face) {
        const Quat show = EulerToQuat(CubeFaceRotation(face));
        const Quat into = glm::inverse(show);
        AddSlots(scene, root, "Face" + std::to_string(face) + "Obstacles", data.ObstacleSlots[std::size_t(face)],
                 [&](float angle) {
                     const Vec3 onFace = RotationZ(angle) * Vec3(0, -layout::CubeHitRadius, 0);
                     const Vec3 shown(onFace.x, onFace.y, -data.EdgeSize / 2 - half);
                     return SlotPose{into * shown, into};
                 });
    }
    return root;
}

Knife& BuildKnife(Scene& scene, GameObject& holder, const KnifeLook& look, int index) {
    GameObject& root = scene.CreateObject("Knife" + std::to_string(index), &holder);
    auto* knife = root.AddComponent<Knife>();
    knife->_obstacleRotation = look.ObstacleRotation;
    auto* body = root.AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetMass(1);
    body->SetDetection(CollisionDetection::Continuous);
    root.AddComponent<BoxCollider>()->SetSize(
        {layout::KnifeColliderWidth, layout::KnifeColliderThickness, layout::KnifeColliderLength});

    KnifeStyle style;
    style.Shape = ToShape(look.Shape);
    style.BladeLength = look.BladeLength;
    style.BladeWidth = look.BladeWidth;
    style.HandleLength = std::max(0.3f, layout::KnifeColliderLength - look.BladeLength);
    style.BladeColour = ToColour(look.BladeColor);
    style.HandleColour = ToColour(look.HandleColor);
    const MeshData merged = MeshBuilder::Knife(style).Merged();
    GameObject& model = scene.CreateObject("Model", &root);
    // The tip shows a little ahead of the collider's front face.
    model.SetLocalPosition({0, 0, layout::KnifeColliderLength / 2 + layout::KnifeEmbed - look.BladeLength});
    auto* renderer = model.AddComponent<MeshRenderer>();
    renderer->mesh = std::make_shared<MeshData>(merged);
    renderer->material = Material::Metal;

    GameObject& effect = scene.CreateObject("Sparks" + std::to_string(index), &holder);
    auto* burst = effect.AddComponent<ParticleBurst>();
    const glm::vec4 sparks = ToColour(look.StuckEffectColor);
    burst->colour = {sparks.x, sparks.y, sparks.z, 1};
    knife->_stuckEffect = Ref<GameObject>(effect);
    return *knife;
}

GameObject& BuildKnifePreview(Scene& scene, GameObject& holder, const Knife& knife, int index) {
    GameObject& preview = scene.CreateObject("KnifePreview" + std::to_string(index), &holder);
    const GameObject* model = knife.Owner().FindChild("Model");
    const auto* source = model->GetComponent<MeshRenderer>();
    auto* renderer = preview.AddComponent<MeshRenderer>();
    renderer->mesh = source->mesh;
    renderer->material = source->material;
    renderer->colour = source->colour;
    return preview;
}

RotateProgramme ToProgramme(const std::vector<RotateStepData>& steps) {
    auto programme = std::make_shared<std::vector<RotateDefinition>>();
    for (const RotateStepData& step : steps) programme->push_back({step.Angle, step.Duration, step.EaseCurve});
    return programme;
}

}  // namespace

Vec3 CubeFaceRotation(int face) {
    static const Vec3 rotations[6] = {{0, 0, 0}, {0, 90, 0}, {0, 180, 0}, {0, 270, 0}, {90, 0, 0}, {270, 0, 0}};
    return rotations[std::clamp(face, 0, 5)];
}

PlayfieldTemplates BuildPlayfieldTemplates(const ContentData& content, Scene& scene, GameObject& holder) {
    PlayfieldTemplates templates;
    for (int face = 0; face < 6; ++face) templates.cubeFaceRotations.push_back(CubeFaceRotation(face));

    for (std::size_t i = 0; i < content.Knives.size(); ++i) {
        Knife& knife = BuildKnife(scene, holder, content.Knives[i], int(i));
        templates.knives.emplace_back(knife);
        templates.knifePreviews.emplace_back(BuildKnifePreview(scene, holder, knife, int(i)));
    }

    std::map<std::string, Ref<TargetBase>> bodies;
    auto body = [&](const std::string& name, bool boss) -> Ref<TargetBase> {
        if (name.empty()) return {};
        const std::string key = name + (boss ? "#boss" : "");
        if (auto it = bodies.find(key); it != bodies.end()) return it->second;
        const BodyData& data = content.Bodies.at(name);
        GameObject& root = data.Kind == BodyKind::Cube ? BuildCubeBody(scene, holder, data, boss)
                                                       : BuildDiscBody(scene, holder, data, boss);
        return bodies[key] = Ref<TargetBase>(root.GetComponent<TargetBase>());
    };

    for (const MarkLevelData& data : content.MarkLevels) {
        auto marks = std::make_shared<std::vector<std::shared_ptr<const MarkConfig>>>();
        for (std::size_t i = 0; i < data.Marks.size(); ++i) {
            const TargetConfigData& t = data.Marks[i];
            const bool boss = i + 1 == data.Marks.size();
            marks->push_back(std::make_shared<MarkConfig>(body(t.Body, boss), t.ObstacleCount, t.HitToBreak,
                                                          t.Experience, ToProgramme(t.RotateDefinitions)));
        }
        templates.markLevels->push_back({data.Reward, data.KnifeReward, marks});
    }
    for (const FlatLevelData& data : content.FlatLevels) {
        auto flats = std::make_shared<std::vector<std::shared_ptr<const FlatConfig>>>();
        for (std::size_t i = 0; i < data.Flats.size(); ++i) {
            const TargetConfigData& t = data.Flats[i];
            const bool boss = i + 1 == data.Flats.size();
            flats->push_back(std::make_shared<FlatConfig>(body(t.Body, boss), t.ObstacleCount, t.HitToBreak,
                                                          t.Experience, ToProgramme(t.RotateDefinitions)));
        }
        templates.flatLevels->push_back({data.Reward, data.KnifeReward, flats});
    }
    for (const CubeLevelData& data : content.CubeLevels) {
        auto cubes = std::make_shared<std::vector<std::shared_ptr<const CubeConfig>>>();
        for (const TargetConfigData& face : data.Cubes)
            cubes->push_back(std::make_shared<CubeConfig>(face.ObstacleCount, face.HitToBreak, face.Experience,
                                                          ToProgramme(face.RotateDefinitions)));
        templates.cubeLevels->push_back({data.Reward, data.KnifeReward, body(data.Body, true), cubes});
    }
    return templates;
}

PhysicsLayers PlayfieldLayers() {
    PhysicsLayers layers;
    const int standard = PhysicsLayers::DefaultLayer;
    const int obstacle = layers.Add("Obstacle");
    const int bounced = layers.Add("Bounced");
    const int debris = layers.Add("Debris");
    for (int layer : {standard, obstacle, bounced, debris}) {
        layers.SetCollision(bounced, layer, LayerCollision::Ignore);
        if (layer != debris) layers.SetCollision(debris, layer, LayerCollision::Ignore);
    }
    layers.SetCollision(debris, debris, LayerCollision::Collide);
    layers.SetCollision(obstacle, obstacle, LayerCollision::Ignore);
    return layers;
}
