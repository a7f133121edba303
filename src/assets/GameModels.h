#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"

// The game's own models built from the engine's meshes: targets, apples, knives, gift boxes,
// the lottery wheel and the trophy cup. Segment counts are clamped to sensible minimums,
// lengths to small positive values, so no style gives a broken mesh.
class GameModels {
public:
    enum class KnifeShape { Classic, Cleaver, Dagger, Machete, Kunai, Sword };

    // A knife lies along the z axis with its tip at z = +BladeLength, the guard at z = 0 and the
    // handle towards -z; the blade's width is along x and its thickness along y.
    struct KnifeStyle {
        KnifeShape Shape = KnifeShape::Classic;
        float BladeLength = 0.9f;
        float BladeWidth = 0.22f;
        float HandleLength = 0.5f;
        glm::vec4 BladeColour{0.82f, 0.84f, 0.88f, 1.0f};
        glm::vec4 GuardColour{0.35f, 0.35f, 0.38f, 1.0f};
        glm::vec4 HandleColour{0.45f, 0.26f, 0.12f, 1.0f};
        glm::vec4 EdgeColour{0.97f, 0.98f, 1.0f, 1.0f};
    };

    // A round target facing along z, cut into equal pie slices ("Piece0", "Piece1", ...) and
    // coloured in rings like the end of a log, the outermost ring darker like bark.
    struct DiscTargetStyle {
        float Radius = 1.5f;
        float Thickness = 0.4f;
        int PieceCount = 8;
        int RingCount = 5;
        platform::Material Surface = platform::Material::Wood;
        glm::vec4 Colour{0.78f, 0.55f, 0.32f, 1.0f};
        glm::vec4 RimColour{0.42f, 0.26f, 0.14f, 1.0f};
    };

    // The lottery wheel: one part per section ("Section0", ...), section 0 starting at StartDegrees
    // and the others following counter-clockwise seen from -z, and a "Hub" in the middle.
    struct WheelStyle {
        float Radius = 1.6f;
        float Thickness = 0.3f;
        float StartDegrees = 90.0f;
        std::vector<glm::vec4> SectionColours;
        glm::vec4 HubColour{0.9f, 0.75f, 0.2f, 1.0f};
    };

    // A trophy cup standing on y = 0: a bowl of staves ("Stave0", ...), a "Stem" and a "Base".
    struct CupStyle {
        float Height = 1.6f;
        float Radius = 0.55f;
        int StaveCount = 6;
        platform::Material Surface = platform::Material::Metal;
        glm::vec4 Colour{0.95f, 0.75f, 0.2f, 1.0f};
    };

    // Lower-case names: "classic", "cleaver", "dagger", "machete", "kunai", "sword".
    static std::string_view KnifeShapeName(KnifeShape shape);
    static std::optional<KnifeShape> ParseKnifeShape(std::string_view name);

    static platform::ModelData DiscTarget(const DiscTargetStyle& style);
    // A cube of divisions^3 blocks ("Block0", ...); hidden inner blocks are left out.
    static platform::ModelData CubeTarget(float size, int divisions, platform::Material surface,
                                          const glm::vec4& colour);
    // Poles on y: "Body", "Stem", "Leaf".
    static platform::ModelData Apple(float radius);
    // The apple cut through x = 0: "Left" and "Right", each with its flesh-coloured cut face.
    static platform::ModelData AppleHalves(float radius);
    // Metal parts "Blade", "Edge" (a bright rim round the blade), "Guard", "Pommel" (a cap, a ball
    // or a ring by shape) and the grip's "Handle" and "Wrap" (bands in the opposite brightness).
    static platform::ModelData Knife(const KnifeStyle& style);
    // The material of the grip's parts ("Handle" and "Wrap"); every other part is metal.
    static platform::Material KnifeGripSurface(KnifeShape shape);
    // How far behind the guard the knife reaches, pommel included.
    static float KnifeBackLength(const KnifeStyle& style);
    // Parts "Box", "Lid", "RibbonX", "RibbonZ", "Bow"; the box stands on y = 0.
    static platform::ModelData GiftBox(const glm::vec3& size, const glm::vec4& boxColour,
                                       const glm::vec4& ribbonColour);
    static platform::ModelData Wheel(const WheelStyle& style);
    static platform::ModelData Cup(const CupStyle& style);
};
