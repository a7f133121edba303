#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Material.h"
#include "platform/render/MeshData.h"

namespace platform {

// One separately movable part of a model: a piece of a target body that flies apart, the blade
// or the handle of a knife, a section of the wheel. Its mesh is relative to Centre, so a scene
// object placed at Centre (in the model's space) with this mesh rebuilds the whole model, and
// the piece spins about its own middle once it flies off.
struct MeshPart {
    std::string Name;
    MeshData Mesh;
    glm::vec3 Centre{0.0f};
    Material Surface = Material::Wood;
    glm::vec4 Colour{1.0f};
};

struct ModelData {
    std::vector<MeshPart> Parts;

    // First part with that name, or null.
    const MeshPart* Find(std::string_view name) const;
    // Every part at its Centre in one mesh, the part colours baked into the vertex colours.
    MeshData Merged() const;
};

// A slice of a ring about the z axis: angles in degrees from +x towards +y, thickness along z
// centred on z = 0. An inner radius of 0 gives a pie slice. BackScale scales both radii at the
// back face (z = +thickness/2), which turns the ring into part of a cone.
struct SectorShape {
    float InnerRadius = 0.0f;
    float OuterRadius = 1.0f;
    float StartDegrees = 0.0f;
    float EndDegrees = 90.0f;
    float Thickness = 0.2f;
    float BackScale = 1.0f;
    // Colours of the front and back faces in bands from the inner to the outer radius; empty
    // paints the faces white. The rim takes the last band's colour.
    std::vector<glm::vec4> BandColours;
};

enum class KnifeShape { Classic, Cleaver, Dagger, Machete, Kunai, Sword };

// Lower-case names used in content files: "classic", "cleaver", "dagger", "machete", "kunai", "sword".
std::string_view KnifeShapeName(KnifeShape shape);
std::optional<KnifeShape> ParseKnifeShape(std::string_view name);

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
};

// A round target facing along z, cut into equal pie slices ("Piece0", "Piece1", ...) and
// coloured in rings like the end of a log, the outermost ring darker like bark.
struct DiscTargetStyle {
    float Radius = 1.5f;
    float Thickness = 0.4f;
    int PieceCount = 8;
    int RingCount = 5;
    Material Surface = Material::Wood;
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
    Material Surface = Material::Metal;
    glm::vec4 Colour{0.95f, 0.75f, 0.2f, 1.0f};
};

// Procedural meshes, all centred on their origin unless said otherwise. Segment counts are
// clamped to sensible minimums, lengths to small positive values, so no input gives a broken mesh.
class MeshBuilder {
public:
    static MeshData Box(const glm::vec3& size);
    // Axis along z.
    static MeshData Cylinder(float radius, float height, int segments = 32);
    // Poles on the y axis.
    static MeshData Sphere(float radius, int rings = 16, int segments = 24);
    // A ring about the z axis, in its xy plane.
    static MeshData Torus(float majorRadius, float minorRadius, int segments = 24, int sides = 10);
    static MeshPart Sector(const SectorShape& shape);

    static ModelData DiscTarget(const DiscTargetStyle& style);
    // A cube of divisions^3 blocks ("Block0", ...); hidden inner blocks are left out.
    static ModelData CubeTarget(float size, int divisions, Material surface, const glm::vec4& colour);
    // Poles on y: "Body", "Stem", "Leaf".
    static ModelData Apple(float radius);
    // The apple cut through x = 0: "Left" and "Right", each with its flesh-coloured cut face.
    static ModelData AppleHalves(float radius);
    // Parts "Blade", "Guard", "Handle" and, for some shapes, "Pommel".
    static ModelData Knife(const KnifeStyle& style);
    // Parts "Box", "Lid", "RibbonX", "RibbonZ", "Bow"; the box stands on y = 0.
    static ModelData GiftBox(const glm::vec3& size, const glm::vec4& boxColour, const glm::vec4& ribbonColour);
    static ModelData Wheel(const WheelStyle& style);
    static ModelData Cup(const CupStyle& style);
};

}  // namespace platform
