/*
 * Turns designer content into template objects under one holder, and into the level records that
 * refer to them. BuildPlayfieldTemplates drives the work: knives and their previews come first,
 * then the level lists ask for bodies by name, each body being built on its first request and
 * reused after that. Drawn models go through built_once under a text key made of the values that
 * shape them, so a style and its key have to change together. Obstacles and collectibles are
 * placed from the line of throw in PlayfieldLayout, not from the drawn pieces. PlayfieldLayers
 * defines the layer names that the builders look up.
 */
#include "content/TemplateBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <type_traits>

#include "assets/GameModels.h"
#include "content/BuiltOnce.h"
#include "content/PlayfieldLayout.h"
#include "platform/Engine.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleBurst.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Knife.h"
#include "playfield/Obstacle.h"
#include "playfield/ObstacleSpawner.h"
#include "playfield/TargetBase.h"

using namespace platform;

namespace {

// A channel of 255 becomes 1 and one of 51 becomes 0.2; alpha is already a fraction and passes
// through unscaled.
glm::vec4 ToColour(ColorRgb c, float alpha = 1) { return {c.Red / 255.0f, c.Green / 255.0f, c.Blue / 255.0f, alpha}; }

// Alpha is left alone, so an opaque colour stays opaque however far it is darkened; at f = 0.6 a
// channel of 0.5 becomes 0.3.
glm::vec4 Darker(glm::vec4 c, float f) { return {c.x * f, c.y * f, c.z * f, c.w}; }

// Polished brass: bright against the dark targets, warm against the pale ones.
const glm::vec4 KnifeGuardColour{0.95f, 0.76f, 0.30f, 1.0f};

// There is no default case, so a compiler that checks enum switches can point at a newly added
// material; a value outside the enum ends up as wood.
Material ToMaterial(BodyMaterial material) {
    switch (material) {
        case BodyMaterial::Wood: return Material::Wood;
        case BodyMaterial::Metal: return Material::Metal;
        case BodyMaterial::Stone: return Material::Stone;
        case BodyMaterial::Ice: return Material::Ice;
    }
    return Material::Wood;
}

// Two enums share the name KnifeShape: the one with the leading :: comes from the content, the
// other belongs to the model code. Eight content shapes map onto six drawn ones, so an Axe differs
// from a Cleaver only in its sizes and colours.
GameModels::KnifeShape ToShape(::KnifeShape shape) {
    switch (shape) {
        case ::KnifeShape::Classic: return GameModels::KnifeShape::Classic;
        case ::KnifeShape::Cleaver: return GameModels::KnifeShape::Cleaver;
        case ::KnifeShape::Dagger: return GameModels::KnifeShape::Dagger;
        case ::KnifeShape::Machete: return GameModels::KnifeShape::Machete;
        case ::KnifeShape::Kunai: return GameModels::KnifeShape::Kunai;
        case ::KnifeShape::Sword: return GameModels::KnifeShape::Sword;
        // The two heavy shapes are drawn with the nearest blade we model.
        case ::KnifeShape::Axe: return GameModels::KnifeShape::Cleaver;
        case ::KnifeShape::Cutter: return GameModels::KnifeShape::Kunai;
    }
    return GameModels::KnifeShape::Classic;
}

Quat RotationY(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)); }
Quat RotationZ(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1)); }

using built_once::AppendKey;
using built_once::SharedModel;

// Both halves live in one cache entry, so whichever mesh is asked for first pays for the split and
// the other finds it done.
struct SharedKnifeMeshes {
    std::shared_ptr<const MeshData> metal, grip;
};

// A piece of a body: drawn, and out of the physics world while the target lives (the target's
// own collider is what knives strike, and a trigger per piece would only cost every step);
// debris turns its collider and rigid body on, solid and dynamic.
void AddPiece(Scene& scene, GameObject& parent, const SharedModel& model, std::size_t index) {
    // Parts, meshes and bounds run in parallel: the same index has to mean the same part in all
    // three.
    const MeshPart& part = model.model.parts[index];
    const SharedModel::Bounds& bounds = model.bounds[index];
    GameObject& piece = scene.CreateObject("Piece" + std::to_string(index), &parent);
    piece.SetLocalPosition(part.center);
    piece.SetLayer(PhysicsSystem::NameToLayer("Debris"));
    auto* renderer = piece.AddComponent<MeshRenderer>();
    renderer->mesh = model.meshes[index];
    renderer->material = part.surface;
    renderer->color = part.color;
    auto* collider = piece.AddComponent<BoxCollider>();
    // A part that is almost flat along an axis still gets a box 0.05 thick there: 0.8 by 0.01 by
    // 0.4 becomes 0.8 by 0.05 by 0.4. Without the floor, thin debris would have a collider with
    // next to no volume once it is switched on.
    const Vec3 extent = glm::max(bounds.high - bounds.low, Vec3(0.05f));
    collider->SetSize(extent);
    // The bounds need not be symmetric about the piece's origin, so the box is centred on their
    // midpoint.
    collider->SetCenter((bounds.high + bounds.low) * 0.5f);
    collider->SetIsTrigger(true);
    collider->SetEnabled(false);
    auto* body = piece.AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetMass(0.5f);
    body->SetEnabled(false);
}

struct SlotPose {
    Vec3 position;
    Quat rotation;
};

// Mark and Flat bodies are spawned turned half a turn about y; points are laid out for the
// unturned target and brought into the body's frame.
SlotPose IntoFlippedBody(Vec3 position, Quat rotation) {
    // The half turn given to the spawned body cancels this one, so the point ends up where it was
    // laid out. A point at (1, -1.2, -0.5) is stored as (-1, -1.2, 0.5); the rotation is turned
    // the same way, or the knife would point away from the wood.
    const Quat flip = glm::inverse(RotationY(180));
    return {flip * position, flip * rotation};
}

// A point where the line of throw meets a disc body turned by `angle` (measured from the
// striking point): `standoff` in front of the surface, its forward axis pointing into the body.
SlotPose DiscPoint(const BodyData& data, float angle, float standoff) {
    // Angle 0 is the striking point straight below the centre, and 90 moves it to (1.2, 0). Knives
    // fly towards +z, so the struck face is at minus half the thickness: with a thickness of 0.4
    // and a standoff of 0.75 the point has z = -0.95 before the flip. The quaternion takes w
    // first, so (1, 0, 0, 0) is no rotation.
    if (data.Kind == BodyKind::Mark) {
        const Vec3 onFace = RotationZ(angle) * Vec3(0, -layout::MarkHitRadius, 0);
        return IntoFlippedBody(Vec3(onFace.x, onFace.y, -data.Thickness / 2 - standoff), Quat(1, 0, 0, 0));
    }
    // A Flat disc is struck on its rim and turns about y, so the point travels round the edge at
    // mid height. At angle 0 the rim point is the one nearest the thrower. At 90, with radius 1.7
    // and standoff 0.35, it is (-2.05, 0, 0) with forward along +x, before the flip.
    const Quat around = RotationY(angle);
    const Vec3 rim = around * Vec3(0, 0, -data.Radius);
    const Vec3 inward = around * Vec3(0, 0, 1);
    return IntoFlippedBody(rim - inward * standoff, around);
}

// The same on cube face `face`, in the frame of the body that shows face 0.
SlotPose CubePoint(const BodyData& data, int face, float angle, float standoff) {
    // The point is laid out on the side facing the thrower and then taken back through the inverse
    // of the rotation that shows this face. When the body is turned to that face, the two cancel
    // and the point is in front again. Face 0 has no rotation: with an edge of 2 and a standoff of
    // 0.35, angle 0 gives (0, -0.7, -1.35). The half-turn correction of the discs is not applied
    // to cubes.
    const Quat into = glm::inverse(EulerToQuat(CubeFaceRotation(face)));
    const Vec3 onFace = RotationZ(angle) * Vec3(0, -layout::CubeHitRadius, 0);
    return {into * Vec3(onFace.x, onFace.y, -data.EdgeSize / 2 - standoff), into};
}

// Chooses whether AddPoints attaches the obstacle components or leaves bare positioned objects.
enum class PointKind { ObstacleSlot, SpawnPoint };

// A group of points on a body: obstacle slots (an obstacle knife's centre sits there) under an
// obstacle spawner, or plain spawn points for the collectibles placed on targets.
template <class Pose>
void AddPoints(Scene& scene, GameObject& body, const std::string& group, const std::string& point,
               const std::vector<float>& angles, PointKind kind, Pose pose) {
    // The group object is made even when there are no angles, so a body without gift slots still
    // has an empty GiftSpawns child.
    GameObject& parent = scene.CreateObject(group, &body);
    if (kind == PointKind::ObstacleSlot) parent.AddComponent<ObstacleSpawner>();
    for (std::size_t i = 0; i < angles.size(); ++i) {
        GameObject& object = scene.CreateObject(point + std::to_string(i), &parent);
        // The pose callback is called on the spot and not kept, which is what lets the callers
        // capture their locals by reference.
        const SlotPose at = pose(angles[i]);
        object.SetLocalPosition(at.position);
        object.SetLocalRotation(at.rotation);
        if (kind == PointKind::ObstacleSlot) object.AddComponent<Obstacle>();
    }
}

// Apples and gift boxes sit this far in front of the surface, so a thrown knife passes through
// them on its way in.
constexpr float CollectibleStandoff = 0.35f;

// Returns a reference, so the fallback has to be a static that outlives the call. A cube whose
// content lists three groups gets points on faces 0 to 2 and none on the rest.
const std::vector<float>& GroupOr(const std::vector<std::vector<float>>& groups, std::size_t index) {
    static const std::vector<float> none;
    return index < groups.size() ? groups[index] : none;
}

// Builds Mark and Flat bodies alike; being a boss changes only the object's name and its colours,
// not its shape or its points.
GameObject& BuildDiscBody(Scene& scene, GameObject& holder, const BodyData& data, bool boss) {
    GameObject& root = scene.CreateObject("Body_" + data.Name + (boss ? "_Boss" : ""), &holder);
    // The component belongs on the root itself: BuildPlayfieldTemplates fetches it from the
    // returned object to make the reference the levels hold.
    root.AddComponent<TargetBase>();
    const glm::vec4 colour = ToColour(boss ? data.BossColor : data.Color);
    GameModels::DiscTargetStyle style;
    style.Radius = data.Radius;
    style.Thickness = data.Thickness;
    style.PieceCount = data.PieceCount;
    style.Surface = ToMaterial(data.Material);
    style.Colour = colour;
    style.RimColour = Darker(colour, 0.6f);
    // The key lists each style value the model is built from, including RingCount, which keeps its
    // default here. A value left out would let two different discs share one model. Name and Kind
    // are left out on purpose: a Mark and a Flat disc with equal values can share meshes, since
    // only the turn of Pieces differs.
    std::string key = "disc";
    AppendKey(key, style.Radius);
    AppendKey(key, style.Thickness);
    AppendKey(key, style.PieceCount);
    AppendKey(key, style.RingCount);
    AppendKey(key, style.Surface);
    AppendKey(key, style.Colour);
    AppendKey(key, style.RimColour);
    const auto shared = built_once::Model(key, [&] { return GameModels::DiscTarget(style); });
    const ModelData& model = shared->model;
    // Turning this child instead of the root leaves the slots and spawn points, which hang from
    // the root, where DiscPoint puts them.
    GameObject& pieces = scene.CreateObject("Pieces", &root);
    // A Flat disc lies on its side: its face looks up.
    if (data.Kind == BodyKind::Flat) pieces.SetLocalEuler({90, 0, 0});
    for (std::size_t i = 0; i < model.parts.size(); ++i) AddPiece(scene, pieces, *shared, i);

    // Half of 1.5 is 0.75: with its centre that far out, an obstacle knife's collider just touches
    // the surface with its front end.
    const float half = layout::KnifeColliderLength / 2;
    // A disc has a single ring of points, so only group 0 of each slot list is read.
    AddPoints(scene, root, "Obstacles", "Slot", GroupOr(data.ObstacleSlots, 0), PointKind::ObstacleSlot,
              [&](float angle) { return DiscPoint(data, angle, half); });
    AddPoints(scene, root, "AppleSpawns", "AppleSpawn", GroupOr(data.AppleSlots, 0), PointKind::SpawnPoint,
              [&](float angle) { return DiscPoint(data, angle, CollectibleStandoff); });
    AddPoints(scene, root, "GiftSpawns", "GiftSpawn", GroupOr(data.GiftSlots, 0), PointKind::SpawnPoint,
              [&](float angle) { return DiscPoint(data, angle, CollectibleStandoff); });
    return root;
}

// One body carries all six faces: the pieces are built once, while each face gets its own three
// point groups, named by number as in Face2AppleSpawns.
GameObject& BuildCubeBody(Scene& scene, GameObject& holder, const BodyData& data, bool boss) {
    GameObject& root = scene.CreateObject("Body_" + data.Name + (boss ? "_Boss" : ""), &holder);
    root.AddComponent<TargetBase>();
    const glm::vec4 colour = ToColour(boss ? data.BossColor : data.Color);
    // The piece count is taken as a square grid and turned into cuts per edge: 9 gives 3, 12 gives
    // 3 (from 3.46), 1 is raised to 2 and 30 is lowered from 5 to 4. The key holds the result and
    // not the count, so cubes with 9 and 12 pieces can share a model.
    const int divisions = std::clamp(int(std::lround(std::sqrt(float(data.PieceCount)))), 2, 4);
    const Material surface = ToMaterial(data.Material);
    std::string key = "cube";
    AppendKey(key, data.EdgeSize);
    AppendKey(key, divisions);
    AppendKey(key, surface);
    AppendKey(key, colour);
    const auto shared =
        built_once::Model(key, [&] { return GameModels::CubeTarget(data.EdgeSize, divisions, surface, colour); });
    const ModelData& model = shared->model;
    GameObject& pieces = scene.CreateObject("Pieces", &root);
    for (std::size_t i = 0; i < model.parts.size(); ++i) AddPiece(scene, pieces, *shared, i);
    const float half = layout::KnifeColliderLength / 2;
    for (int face = 0; face < 6; ++face) {
        const std::string prefix = "Face" + std::to_string(face);
        const std::size_t group = std::size_t(face);
        AddPoints(scene, root, prefix + "Obstacles", "Slot", GroupOr(data.ObstacleSlots, group),
                  PointKind::ObstacleSlot, [&](float angle) { return CubePoint(data, face, angle, half); });
        AddPoints(scene, root, prefix + "AppleSpawns", "AppleSpawn", GroupOr(data.AppleSlots, group),
                  PointKind::SpawnPoint,
                  [&](float angle) { return CubePoint(data, face, angle, CollectibleStandoff); });
        AddPoints(scene, root, prefix + "GiftSpawns", "GiftSpawn", GroupOr(data.GiftSlots, group),
                  PointKind::SpawnPoint,
                  [&](float angle) { return CubePoint(data, face, angle, CollectibleStandoff); });
    }
    return root;
}

// The look decides the drawing, the obstacle rotation and the spark colour, but not the collider,
// so all knives strike alike. Physics sits on the root and the drawing on its Model child, which
// can therefore be shifted without moving what collides.
Knife& BuildKnife(Scene& scene, GameObject& holder, const KnifeLook& look, int index) {
    GameObject& root = scene.CreateObject("Knife" + std::to_string(index), &holder);
    // Held and flying knives share a layer that never meets itself: however fast the player
    // taps, a knife only strikes targets and the knives fixed on them.
    root.SetLayer(PhysicsSystem::NameToLayer("Knife"));
    auto* knife = root.AddComponent<Knife>();
    knife->_obstacleRotation = look.ObstacleRotation;
    auto* body = root.AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetMass(1);
    // A thrown knife flies straight along the line every stuck and obstacle knife lies on.
    body->SetUseGravity(false);
    // With contacts checked only at the end of each step, a fast knife could already be deep in a
    // thin disc, or beyond it, before the hit was noticed.
    body->SetDetection(CollisionDetection::Continuous);
    root.AddComponent<BoxCollider>()->SetSize(
        {layout::KnifeColliderWidth, layout::KnifeColliderThickness, layout::KnifeColliderLength});

    GameModels::KnifeStyle style;
    style.Shape = ToShape(look.Shape);
    style.BladeLength = look.BladeLength;
    style.BladeWidth = look.BladeWidth;
    style.BladeColour = ToColour(look.BladeColor);
    style.HandleColour = ToColour(look.HandleColor);
    style.GuardColour = KnifeGuardColour;
    // The handle reaches the collider's back face, so the knife shows as long as the knife that
    // blocks: the tip shows a little ahead of the collider's front face, the pommel ends at its back.
    const float tipAhead = layout::KnifeColliderLength / 2 + layout::KnifeEmbed;
    // A trial length for the measurement below: subtracting it from the measured back leaves the
    // part of the knife behind the handle, whatever the shape.
    style.HandleLength = 1;
    // Measuring the back builds the whole model: the answer is kept with the meshes, once a process.
    std::string backKey = "knifeBack";
    // The trial handle length is the same for each knife and colours do not change a length, so
    // neither is in this key.
    AppendKey(backKey, style.Shape);
    AppendKey(backKey, style.BladeLength);
    AppendKey(backKey, style.BladeWidth);
    const float back = *built_once::Get<float>(
        backKey, [&] { return std::make_shared<const float>(GameModels::KnifeBackLength(style)); });
    const float pommel = back - style.HandleLength;
    // The tip is 1.0 ahead of the root and the collider's back 0.75 behind it, which leaves 1.75
    // for blade, handle and pommel. A blade of 0.9 with a pommel of 0.1 gets a handle of 0.75. A
    // blade of 1.5 would leave 0.15, so the minimum of 0.3 applies and the pommel then shows 0.15
    // behind the collider.
    style.HandleLength = std::max(0.3f, tipAhead + layout::KnifeColliderLength / 2 - look.BladeLength - pommel);
    // BuildKnifePreview finds this object and its Grip child by name, so a new name here has to be
    // matched there.
    GameObject& model = scene.CreateObject("Model", &root);
    // The model's origin lies one blade length behind the tip: a blade of 0.9 puts it at 0.1, and
    // the tip at 1.0.
    model.SetLocalPosition({0, 0, tipAhead - look.BladeLength});
    std::string key = "knife";
    AppendKey(key, style.Shape);
    AppendKey(key, style.BladeLength);
    AppendKey(key, style.BladeWidth);
    AppendKey(key, style.HandleLength);
    AppendKey(key, style.BladeColour);
    AppendKey(key, style.GuardColour);
    AppendKey(key, style.HandleColour);
    AppendKey(key, style.EdgeColour);
    // Metal in one draw, the grip in another, each with its own material; both come of one model, built once a
    // process for both.
    const auto both = [key, style] {
        // The lambda around this holds its own copies of key and style and is itself copied into
        // both mesh callbacks, so none of them refers to this function's locals.
        return built_once::Get<SharedKnifeMeshes>(key, [&] {
            ModelData metal, grip;
            // The loop's reference keeps the temporary model alive until the loop ends, so its
            // parts can be moved out instead of copied.
            for (MeshPart& part : GameModels::Knife(style).parts)
                (part.surface == Material::Metal ? metal : grip).parts.push_back(std::move(part));
            auto built = std::make_shared<SharedKnifeMeshes>();
            // Merging can join parts of different colours into one mesh, which is why the colours
            // are in the key as well as the sizes.
            built->metal = std::make_shared<const MeshData>(metal.Merged());
            built->grip = std::make_shared<const MeshData>(grip.Merged());
            return built;
        });
    };
    auto* renderer = model.AddComponent<MeshRenderer>();
    // The suffix keeps the two meshes apart in the cache, as they share the rest of the key.
    renderer->mesh = built_once::Mesh(key + "metal", [both] { return both()->metal; });
    renderer->material = Material::Metal;
    GameObject& handle = scene.CreateObject("Grip", &model);
    auto* gripRenderer = handle.AddComponent<MeshRenderer>();
    gripRenderer->mesh = built_once::Mesh(key + "grip", [both] { return both()->grip; });
    // Whatever was not metal went into the grip mesh, and all of it is drawn with this one
    // surface.
    gripRenderer->material = GameModels::KnifeGripSurface(style.Shape);

    // The sparks hang from the holder and not from the knife, so they do not move along with it;
    // the knife reaches them through _stuckEffect.
    GameObject& effect = scene.CreateObject("Sparks" + std::to_string(index), &holder);
    auto* burst = effect.AddComponent<ParticleBurst>();
    const glm::vec4 sparks = ToColour(look.StuckEffectColor);
    burst->color = {sparks.x, sparks.y, sparks.z, 1};
    knife->_stuckEffect = Ref<GameObject>(effect);
    return *knife;
}

// Copies only what is drawn, without collider, rigid body or sparks. It needs a knife finished by
// BuildKnife, since it reads the renderers set up there. The Model child's offset is not copied,
// so the preview's origin is the model's own.
GameObject& BuildKnifePreview(Scene& scene, GameObject& holder, const Knife& knife, int index) {
    GameObject& preview = scene.CreateObject("KnifePreview" + std::to_string(index), &holder);
    const auto copy = [](const GameObject& from, GameObject& to) {
        const auto* source = from.GetComponent<MeshRenderer>();
        auto* renderer = to.AddComponent<MeshRenderer>();
        renderer->mesh = source->mesh;
        renderer->material = source->material;
        renderer->color = source->color;
        // Previews are shown on the reward screen only.
        renderer->layer = MeshLayer::Screen;
    };
    const GameObject* model = knife.Owner().FindChild("Model");
    copy(*model, preview);
    if (const GameObject* grip = model->FindChild("Grip")) copy(*grip, scene.CreateObject("Grip", &preview));
    return preview;
}

// Steps keep their order, and a target without steps gets an empty programme, not a null one.
RotateProgramme ToProgramme(const std::vector<RotateStepData>& steps) {
    auto programme = std::make_shared<std::vector<RotateDefinition>>();
    for (const RotateStepData& step : steps) programme->push_back({step.Angle, step.Duration, step.EaseCurve});
    return programme;
}

}  // namespace

// Faces 0 to 3 go round the sides in quarter turns, and 4 and 5 tip the cube about x. CubePoint
// inverts these same rotations, so changing an entry moves the face's slots along with the way it
// is shown. Indices out of range are clamped: -1 gives face 0 and 9 gives face 5.
Vec3 CubeFaceRotation(int face) {
    static const Vec3 rotations[6] = {{0, 0, 0}, {0, 90, 0}, {0, 180, 0}, {0, 270, 0}, {90, 0, 0}, {270, 0, 0}};
    return rotations[std::clamp(face, 0, 5)];
}

PlayfieldTemplates BuildPlayfieldTemplates(const ContentData& content, Scene& scene, GameObject& holder) {
    PlayfieldTemplates templates;
    for (int face = 0; face < 6; ++face) templates.cubeFaceRotations.push_back(CubeFaceRotation(face));

    // Index i means the same knife in the content, in knives and in knifePreviews, so the two
    // lists must grow together.
    for (std::size_t i = 0; i < content.Knives.size(); ++i) {
        Knife& knife = BuildKnife(scene, holder, content.Knives[i], int(i));
        templates.knives.emplace_back(knife);
        templates.knifePreviews.emplace_back(BuildKnifePreview(scene, holder, knife, int(i)));
    }

    // Lives for this call only. The plain and boss versions of a body have separate entries, as
    // they are separate templates with different colours; levels naming the same version share
    // one.
    std::map<std::string, Ref<TargetBase>> bodies;
    auto body = [&](const std::string& name, bool boss) -> Ref<TargetBase> {
        // A target without a body name gets an empty reference, and nothing is built for it.
        if (name.empty()) return {};
        const std::string key = name + (boss ? "#boss" : "");
        if (auto it = bodies.find(key); it != bodies.end()) return it->second;
        // The name has to exist in the content: at throws for a missing key, where operator[] on a
        // map would add a blank body.
        const BodyData& data = content.Bodies.at(name);
        GameObject& root = data.Kind == BodyKind::Cube ? BuildCubeBody(scene, holder, data, boss)
                                                       : BuildDiscBody(scene, holder, data, boss);
        return bodies[key] = Ref<TargetBase>(root.GetComponent<TargetBase>());
    };

    for (const MarkLevelData& data : content.MarkLevels) {
        auto marks = std::make_shared<std::vector<std::shared_ptr<const MarkConfig>>>();
        for (std::size_t i = 0; i < data.Marks.size(); ++i) {
            const TargetConfigData& t = data.Marks[i];
            // The last target of a level is its boss: of three marks, index 2 is the boss, and a
            // level with a single mark has only a boss.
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
            // The same rule as for marks: the last flat uses the boss version of its body.
            const bool boss = i + 1 == data.Flats.size();
            flats->push_back(std::make_shared<FlatConfig>(body(t.Body, boss), t.ObstacleCount, t.HitToBreak,
                                                          t.Experience, ToProgramme(t.RotateDefinitions)));
        }
        templates.flatLevels->push_back({data.Reward, data.KnifeReward, flats});
    }
    for (const CubeLevelData& data : content.CubeLevels) {
        auto cubes = std::make_shared<std::vector<std::shared_ptr<const CubeConfig>>>();
        // These entries name no body: the whole level is played on one cube, requested below in
        // its boss version.
        for (const TargetConfigData& face : data.Cubes)
            cubes->push_back(std::make_shared<CubeConfig>(face.ObstacleCount, face.HitToBreak, face.Experience,
                                                          ToProgramme(face.RotateDefinitions)));
        templates.cubeLevels->push_back({data.Reward, data.KnifeReward, body(data.Body, true), cubes});
    }
    return templates;
}

// BuildKnife and AddPiece look up "Knife" and "Debris" by name, so the spelling has to agree with
// the names added here.
PhysicsLayers PlayfieldLayers() {
    PhysicsLayers layers;
    const int standard = PhysicsLayers::DefaultLayer;
    const int obstacle = layers.Add("Obstacle");
    const int bounced = layers.Add("Bounced");
    const int debris = layers.Add("Debris");
    const int knife = layers.Add("Knife");
    // Bounced is set to ignore each layer, itself included. Debris skips itself here because its
    // own pair is set to collide below. Pairs not mentioned, such as knife against obstacle, keep
    // the default of PhysicsLayers.
    for (int layer : {standard, obstacle, bounced, debris, knife}) {
        layers.SetCollision(bounced, layer, LayerCollision::Ignore);
        if (layer != debris) layers.SetCollision(debris, layer, LayerCollision::Ignore);
    }
    layers.SetCollision(debris, debris, LayerCollision::Collide);
    // Without this, obstacle knives in neighbouring slots would report contacts with each other
    // wherever their boxes overlap.
    layers.SetCollision(obstacle, obstacle, LayerCollision::Ignore);
    layers.SetCollision(knife, knife, LayerCollision::Ignore);
    return layers;
}
