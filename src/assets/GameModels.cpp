/*
 * Builds the game's models procedurally, returning each as a list of named parts with a mesh, a
 * centre, a material and a colour. Discs and wheels take their parts straight from
 * MeshBuilder::Sector; most other shapes are posed in the model's own coordinates and then handed
 * to MakeCenteredPart. Free helpers in the unnamed namespaces supply the apple's skin and the
 * knife's outlines, and Knife runs an outline through ExtrudeBlade twice, the second time grown
 * into a rim. Nothing but constants outlives a call, so the functions can be called in any order.
 * KnifeBackLength measures a knife by building it with Knife.
 */
#include "assets/GameModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshWriter.h"

using namespace platform;

namespace {

constexpr float Pi = glm::pi<float>();
// Used as the vertex colour where the part carries the real colour, and as the part colour where
// the vertices carry it.
const glm::vec4 White{1.0f};

// A quarter turn about x that takes +z to +y and +y to -z. It stands up cylinders and sectors,
// whose axis is z, in models that have y as up.
const glm::mat4 ZToY = glm::rotate(glm::mat4(1.0f), -Pi / 2.0f, glm::vec3(1, 0, 0));

// The order must match the KnifeShape enumerators, because the conversions both ways go by index:
// "machete" is entry 3 and so is KnifeShape::Machete. A new shape needs its name at the same
// position here.
constexpr std::array<std::string_view, 6> KnifeShapeNames = {"classic", "cleaver", "dagger",
                                                             "machete", "kunai",   "sword"};

}  // namespace

// Indexes the name table directly, so the shape has to be one of the declared enumerators.
std::string_view GameModels::KnifeShapeName(KnifeShape shape) {
    return KnifeShapeNames[static_cast<std::size_t>(shape)];
}

// The match is exact and case-sensitive: "kunai" gives Kunai, while "Kunai" or an empty name gives
// nullopt.
std::optional<GameModels::KnifeShape> GameModels::ParseKnifeShape(std::string_view name) {
    for (std::size_t i = 0; i < KnifeShapeNames.size(); ++i) {
        if (KnifeShapeNames[i] == name) {
            return static_cast<KnifeShape>(i);
        }
    }
    return std::nullopt;
}

// Fills one SectorShape with the shared radius, thickness and rings, then reuses it for each slice
// with just the angles changed. Counts outside 1 to 64 pieces or 1 to 16 rings are pulled to the
// nearer limit.
ModelData GameModels::DiscTarget(const DiscTargetStyle& style) {
    const int pieceCount = std::clamp(style.PieceCount, 1, 64);
    const int ringCount = std::clamp(style.RingCount, 1, 16);
    SectorShape shape;
    shape.outerRadius = style.Radius;
    shape.thickness = style.Thickness;
    // Leaves the last ring for the rim colour. Five rings give plain, tinted, plain, tinted, rim;
    // a single ring skips the loop and is all rim.
    for (int ring = 0; ring + 1 < ringCount; ++ring) {
        shape.bandColors.push_back(ring % 2 == 0 ? style.Colour : glm::mix(style.Colour, style.RimColour, 0.22f));
    }
    shape.bandColors.push_back(style.RimColour);  // the bark
    ModelData model;
    for (int i = 0; i < pieceCount; ++i) {
        // Both angles come from the same formula, so the end of one slice is exactly the start of
        // the next and no rounding gap opens between them. With 8 pieces, piece 2 runs from 90 to
        // 135 degrees.
        shape.startDegrees = 360.0f * float(i) / float(pieceCount);
        shape.endDegrees = 360.0f * float(i + 1) / float(pieceCount);
        MeshPart part = MeshBuilder::Sector(shape);
        part.name = "Piece" + std::to_string(i);
        part.surface = style.Surface;
        model.parts.push_back(std::move(part));
    }
    return model;
}

// Copies one block mesh to every visible grid cell and lets the part's centre place it. Sizes
// below 0.001 are raised and divisions are held to 1 to 8, which also keeps the division below
// from meeting zero.
ModelData GameModels::CubeTarget(float size, int divisions, Material surface, const glm::vec4& colour) {
    size = std::max(size, 1e-3f);
    divisions = std::clamp(divisions, 1, 8);
    const float block = size / float(divisions);
    const MeshData blockMesh = MeshBuilder::Box(glm::vec3(block));
    ModelData model;
    for (int x = 0; x < divisions; ++x) {
        for (int y = 0; y < divisions; ++y) {
            for (int z = 0; z < divisions; ++z) {
                const auto inside = [divisions](int i) { return i > 0 && i < divisions - 1; };
                // A block is hidden only if it is away from the faces on all three axes. Three
                // divisions leave out 1 of 27 blocks, four leave out 8 of 64, and with one or two
                // nothing is skipped.
                if (inside(x) && inside(y) && inside(z)) {
                    continue;
                }
                MeshPart part;
                // Numbered by the parts made so far, not by grid position, so the names stay
                // consecutive across skipped blocks.
                part.name = "Block" + std::to_string(model.parts.size());
                part.mesh = blockMesh;
                // The half block added to the index gives the cell's middle, which centres the
                // cube on the origin. For size 1.5 and 3 divisions a block is 0.5 wide and the
                // centres lie at -0.5, 0 and 0.5.
                part.center = glm::vec3(-size * 0.5f) + block * (glm::vec3(float(x), float(y), float(z)) + 0.5f);
                part.surface = surface;
                // The parity of the index sum flips between blocks that share a face, giving a
                // three-dimensional checkerboard.
                part.color = (x + y + z) % 2 == 0 ? colour : Shade(colour, 0.86f);
                model.parts.push_back(std::move(part));
            }
        }
    }
    return model;
}

namespace {

// The apple's skin: a slightly squashed sphere with a dimple at each pole.
glm::vec3 AppleSurface(float radius, float latitude, float longitude) {
    // Angular distances from the two poles, in radians, each zero at its own pole.
    const float fromTop = Pi / 2.0f - latitude;
    const float fromBottom = latitude + Pi / 2.0f;
    // Two bell curves that fade out well before the equator. Their signs differ because the result
    // is subtracted from y: at the top 0.92 - 0.22 leaves 0.70 of the radius, at the bottom -0.92
    // + 0.10 leaves -0.82, so both poles move inwards.
    const float dimple =
        0.22f * std::exp(-fromTop * fromTop / 0.12f) - 0.10f * std::exp(-fromBottom * fromBottom / 0.10f);
    return radius * glm::vec3(std::cos(latitude) * std::cos(longitude), 0.92f * std::sin(latitude) - dimple,
                              std::cos(latitude) * std::sin(longitude));
}

const glm::vec4 AppleSkin{0.86f, 0.12f, 0.10f, 1.0f};
const glm::vec4 AppleFlesh{0.98f, 0.93f, 0.74f, 1.0f};

}  // namespace

// Makes a closed body and adds a stem and a leaf, with all sizes scaled by the radius. AppleHalves
// uses the same AppleSurface, so the cut apple keeps the outline of the whole one.
ModelData GameModels::Apple(float radius) {
    radius = std::max(radius, 1e-3f);
    ModelData model;

    MeshData body;
    // Here u runs from the bottom pole to the top and v once round the y axis.
    const auto surface = [radius](float u, float v) { return AppleSurface(radius, (u - 0.5f) * Pi, v * 2.0f * Pi); };
    // The direction of a plain sphere at the same u and v, ignoring the squash and the dimples.
    const auto outward = [](float u, float v) {
        const float latitude = (u - 0.5f) * Pi;
        return glm::vec3(std::cos(latitude) * std::cos(v * 2.0f * Pi), std::sin(latitude),
                         std::cos(latitude) * std::sin(v * 2.0f * Pi));
    };
    AddSurface(body, surface, outward, 18, 24, White);
    model.parts.push_back(MakeCenteredPart("Body", std::move(body), Material::Glossy, AppleSkin));

    // Read from right to left: the cylinder is slid along its own axis, stood upright, tilted by
    // 0.15 radians and lifted. The slide comes first so that the tilt pivots near the stem's lower
    // end instead of its middle.
    const glm::mat4 stemPose =
        glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.78f * radius, 0)), 0.15f, glm::vec3(0, 0, 1)) *
        ZToY * glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 0.2f * radius));
    model.parts.push_back(
        MakeCenteredPart("Stem", Transformed(MeshBuilder::Cylinder(0.06f * radius, 0.45f * radius, 8), stemPose),
                         Material::Wood, glm::vec4(0.40f, 0.25f, 0.12f, 1.0f)));

    // A unit sphere flattened into a leaf. The scaling is applied first, along the sphere's own
    // axes; after the tilt it would skew the shape.
    const glm::mat4 leafPose =
        glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0.22f * radius, 0.92f * radius, 0)), 0.5f,
                    glm::vec3(0, 0, 1)) *
        glm::scale(glm::mat4(1.0f), glm::vec3(0.32f, 0.05f, 0.16f) * radius);
    model.parts.push_back(MakeCenteredPart("Leaf", Transformed(MeshBuilder::Sphere(1.0f, 8, 12), leafPose),
                                           Material::Glossy, glm::vec4(0.25f, 0.62f, 0.18f, 1.0f)));
    return model;
}

// Builds each half as an open shell of skin closed by a flat face. Skin and flesh share one mesh,
// so their colours sit in the vertices and the part itself is white, unlike the body in Apple.
ModelData GameModels::AppleHalves(float radius) {
    radius = std::max(radius, 1e-3f);
    ModelData model;
    for (float side : {-1.0f, 1.0f}) {
        MeshData half;
        // Longitudes of the side's half, from -90 to +90 degrees about the side's x axis.
        const auto surface = [=](float u, float v) {
            // Over this range of longitudes x is not negative, apart from rounding, so multiplying
            // it by side mirrors the same shell to the left or leaves it on the right.
            const glm::vec3 point = AppleSurface(radius, (u - 0.5f) * Pi, (v - 0.5f) * Pi);
            return glm::vec3(side * point.x, point.y, point.z);
        };
        const auto outward = [=](float u, float v) {
            const glm::vec3 point = surface(u, v);
            // Taken from the already mirrored point, so it points away from the centre for either
            // half. A point at the origin has no direction, hence the fallback along y.
            return glm::dot(point, point) > 0.0f ? point : glm::vec3(0, u < 0.5f ? -1 : 1, 0);
        };
        AddSurface(half, surface, outward, 16, 12, AppleSkin);

        MeshWriter writer(half);
        // The cut face looks away from its own half: the right half lies at positive x, so its
        // face points to -x.
        const glm::vec3 cutNormal(-side, 0.0f, 0.0f);
        // Equal to the first step count given to AddSurface above, the one for u, so the face's
        // outline uses the same points as the skin's border. Change the two together.
        constexpr int outlineSteps = 16;
        // The borders v = 0 and v = 1 are the longitudes -90 and +90 degrees, both in the plane x
        // = 0. Each gives half of the outline from pole to pole, filled as a fan of triangles from
        // the origin.
        for (float edge : {0.0f, 1.0f}) {
            for (int i = 0; i < outlineSteps; ++i) {
                writer.Triangle(glm::vec3(0.0f), surface(float(i) / outlineSteps, edge),
                                surface(float(i + 1) / outlineSteps, edge), cutNormal, AppleFlesh);
            }
        }
        MeshPart part = MakeCenteredPart(side < 0 ? "Left" : "Right", std::move(half), Material::Glossy, White);
        model.parts.push_back(std::move(part));
    }
    return model;
}

namespace {

// Outline of the blade in (x across, z along) with the guard at z = 0 and the tip at z = length;
// the edge is on -x for single-edged shapes.
std::vector<glm::vec2> BladeOutline(GameModels::KnifeShape shape, float length, float halfWidth) {
    const float l = length;
    const float w = halfWidth;
    // Every outline runs from the +x corner at the guard round the tip to the -x corner, and the
    // closing side along the guard is implied. ExtrudeBlade fans its faces from the mean of the
    // corners, so a new outline must have all its corners in straight view of that point. Factors
    // above 1 make a shape wider than asked: a BladeWidth of 0.22 gives a cleaver 0.396 across.
    switch (shape) {
        case GameModels::KnifeShape::Classic:
            return {{w, 0},
                    {w, 0.78f * l},
                    {0.75f * w, 0.9f * l},
                    {0.45f * w, l},
                    {0.0f, 0.95f * l},
                    {-0.5f * w, 0.86f * l},
                    {-0.85f * w, 0.7f * l},
                    {-w, 0.5f * l},
                    {-w, 0}};
        case GameModels::KnifeShape::Cleaver:
            return {{1.8f * w, 0}, {1.8f * w, 0.9f * l}, {1.6f * w, l}, {-1.8f * w, l}, {-1.8f * w, 0}};
        case GameModels::KnifeShape::Dagger:
            return {{w, 0}, {0.8f * w, 0.75f * l}, {0.0f, l}, {-0.8f * w, 0.75f * l}, {-w, 0}};
        case GameModels::KnifeShape::Machete:
            return {{0.8f * w, 0},          {0.9f * w, 0.6f * l},  {1.2f * w, 0.86f * l}, {0.5f * w, l},
                    {-1.1f * w, 0.92f * l}, {-1.1f * w, 0.6f * l}, {-0.9f * w, 0.2f * l}, {-0.9f * w, 0}};
        case GameModels::KnifeShape::Kunai:
            return {{0.25f * w, 0}, {1.1f * w, 0.3f * l}, {0.0f, l}, {-1.1f * w, 0.3f * l}, {-0.25f * w, 0}};
        case GameModels::KnifeShape::Sword:
            return {{0.6f * w, 0}, {0.6f * w, 0.88f * l}, {0.0f, l}, {-0.6f * w, 0.88f * l}, {-0.6f * w, 0}};
    }
    // Reached only by a value outside the enumerators, since each of those returns above.
    return {};
}

// Decides in ExtrudeBlade whether the blade thins towards both sides or just towards -x. A shape
// not listed here counts as single-edged.
bool IsDoubleEdged(GameModels::KnifeShape shape) {
    return shape == GameModels::KnifeShape::Dagger || shape == GameModels::KnifeShape::Kunai ||
           shape == GameModels::KnifeShape::Sword;
}

// The outline extruded along y, thinner towards the cutting edge.
MeshData ExtrudeBlade(const std::vector<glm::vec2>& outline, float thickness, GameModels::KnifeShape shape) {
    // The widest reach on either side, used to scale x in the thickness formula. It must not be
    // zero, which the minimum blade width in Knife ensures.
    float maxX = 0.0f;
    // The mean of the corners, not the centre of area. It serves as the hub of both faces and as
    // the inside point for turning the side normals.
    glm::vec2 centroid(0.0f);
    for (const glm::vec2& point : outline) {
        maxX = std::max(maxX, std::abs(point.x));
        centroid += point;
    }
    centroid /= float(outline.size());
    // Half the thickness at a point, falling to a quarter of the full value at the edge. For a
    // thickness of 0.04, a single-edged blade has 0.02 at x = +maxX and 0.005 at x = -maxX; a
    // double-edged one has 0.02 on the centre line and 0.005 at both sides.
    const auto halfThickness = [&](const glm::vec2& point) {
        const float across = IsDoubleEdged(shape) ? 1.0f - std::abs(point.x) / maxX : (point.x + maxX) / (2.0f * maxX);
        return 0.5f * thickness * (0.25f + 0.75f * std::clamp(across, 0.0f, 1.0f));
    };
    const auto top = [&](const glm::vec2& point) { return glm::vec3(point.x, halfThickness(point), point.y); };
    const auto bottom = [&](const glm::vec2& point) { return glm::vec3(point.x, -halfThickness(point), point.y); };

    MeshData mesh;
    MeshWriter writer(mesh);
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2& a = outline[i];
        const glm::vec2& b = outline[(i + 1) % outline.size()];
        // Top and bottom get their corners in the same order; the normal passed along is what
        // tells the two faces apart.
        writer.Triangle(top(centroid), top(a), top(b), glm::vec3(0, 1, 0), White);
        writer.Triangle(bottom(centroid), bottom(a), bottom(b), glm::vec3(0, -1, 0), White);
        const glm::vec2 along = b - a;
        // One of the two perpendiculars to this side of the outline, turned below if it points
        // towards the centroid, so the outline may run either way round. Two equal neighbouring
        // corners would have no direction to normalise.
        glm::vec3 side = glm::normalize(glm::vec3(along.y, 0.0f, -along.x));
        const glm::vec2 middle = (a + b) * 0.5f - centroid;
        if (glm::dot(glm::vec2(side.x, side.z), middle) < 0.0f) {
            side = -side;
        }
        writer.Quad(top(a), top(b), bottom(b), bottom(a), side, White);
    }
    return mesh;
}

}  // namespace

namespace {

// The outline pushed outwards by `margin` at every corner, along the mean of its two edges' normals.
std::vector<glm::vec2> Grown(const std::vector<glm::vec2>& outline, float margin) {
    // Twice the signed area by the shoelace sum; only its sign is used. It is positive for a
    // counter-clockwise outline, where the left-hand normal points inwards and has to be negated.
    float area = 0.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2& a = outline[i];
        const glm::vec2& b = outline[(i + 1) % outline.size()];
        area += a.x * b.y - b.x * a.y;
    }
    const float outward = area < 0.0f ? 1.0f : -1.0f;  // which side of each edge is outside
    const auto normal = [&](const glm::vec2& a, const glm::vec2& b) {
        const glm::vec2 along = glm::normalize(b - a);
        return outward * glm::vec2(-along.y, along.x);
    };
    std::vector<glm::vec2> grown;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2& before = outline[(i + outline.size() - 1) % outline.size()];
        const glm::vec2& at = outline[i];
        const glm::vec2& after = outline[(i + 1) % outline.size()];
        // The sum of the two unit normals points along the corner's bisector. Dividing by its
        // length moves every corner by exactly the margin, so the sides move less: about 0.71 of
        // it between two square corners.
        const glm::vec2 mean = normal(before, at) + normal(at, after);
        const float length = glm::length(mean);
        // Where the outline doubles back on itself the normals cancel and there is no direction to
        // push in, so the corner stays put.
        grown.push_back(length > 1e-4f ? at + mean / length * margin : at);
    }
    return grown;
}

// How bright a colour looks, 0 to 1.
float Luma(const glm::vec4& c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; }

}  // namespace

// Lays out the knife along z from the tip back: blade and rim from z = 0 forwards, then guard,
// grip and pommel behind it. Every shape yields the same six part names in the same order; the
// shape changes only their form, size and material.
ModelData GameModels::Knife(const KnifeStyle& style) {
    const float length = std::max(style.BladeLength, 0.05f);
    const float halfWidth = std::max(style.BladeWidth, 0.02f) * 0.5f;
    const float handleLength = std::max(style.HandleLength, 0.05f);
    // With the default width of 0.22 this gives 0.0352; narrower blades soon reach the floor of
    // 0.035.
    const float thickness = std::max(0.035f, 0.16f * halfWidth * 2.0f);
    ModelData model;

    const std::vector<glm::vec2> outline = BladeOutline(style.Shape, length, halfWidth);
    model.parts.push_back(
        MakeCenteredPart("Blade", ExtrudeBlade(outline, thickness, style.Shape), Material::Metal, style.BladeColour));
    // A thin bright rim round the blade, a little wider than it: the honed edge catches the light,
    // so a dark blade still shows its shape against a dark target.
    const float rim = std::clamp(0.18f * halfWidth, 0.008f, 0.02f);
    std::vector<glm::vec2> edge = Grown(outline, rim);
    // In these points y is the distance along the blade. Growing the outline also pushes the
    // guard-side corners backwards, and this brings them back to z = 0.
    for (glm::vec2& point : edge) point.y = std::max(point.y, 0.0f);
    // Thinner than the blade, so at the default width the rim stays inside it where the two
    // overlap and shows only beyond its outline.
    model.parts.push_back(MakeCenteredPart("Edge", ExtrudeBlade(edge, 0.45f * thickness, style.Shape), Material::Metal,
                                           style.EdgeColour));

    float guardWidth = 3.0f * halfWidth;
    if (style.Shape == KnifeShape::Sword) {
        guardWidth = 6.0f * halfWidth;
    } else if (style.Shape == KnifeShape::Cleaver) {
        guardWidth = 4.0f * halfWidth;
    } else if (style.Shape == KnifeShape::Kunai) {
        guardWidth = 1.0f * halfWidth;
    }
    // The guard fills z from -0.06 to 0. Everything behind it is placed from -guardDepth, so
    // changing this moves the grip and pommel along and lengthens the knife.
    constexpr float guardDepth = 0.06f;
    const float handleRadius =
        style.Shape == KnifeShape::Kunai ? 0.4f * halfWidth : std::clamp(0.65f * halfWidth, 0.045f, 0.09f);
    const glm::mat4 guardPose = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -guardDepth * 0.5f));
    // The height factor of 2.4 handle radii exceeds the wrap's diameter of 2 * 1.12 = 2.24, so the
    // guard stands out above the grip and its bands.
    model.parts.push_back(MakeCenteredPart(
        "Guard",
        Transformed(
            MeshBuilder::Box(glm::vec3(guardWidth, std::max(thickness * 2.2f, 2.4f * handleRadius), guardDepth)),
            guardPose),
        Material::Metal, style.GuardColour));

    // The cylinder is centred on its origin, so half its length is added to make it start at the
    // guard's back. By default the grip runs from z = -0.06 to -0.56.
    const glm::mat4 handlePose = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -guardDepth - handleLength * 0.5f));
    const Material handleSurface = KnifeGripSurface(style.Shape);
    model.parts.push_back(
        MakeCenteredPart("Handle", Transformed(MeshBuilder::Cylinder(handleRadius, handleLength, 16), handlePose),
                         handleSurface, style.HandleColour));
    // Bands of wrap round the grip in the opposite brightness of the handle: whatever the target
    // behind, one of the two stands out from it.
    const glm::vec4 wrapColour =
        Luma(style.HandleColour) > 0.4f ? glm::vec4(0.10f, 0.08f, 0.08f, 1.0f) : glm::vec4(0.95f, 0.92f, 0.84f, 1.0f);
    // Two bands at each end of the grip; the middle shows the handle's own colour.
    const float bandLength = 0.09f * handleLength;
    MeshData wrap;
    // Band centres as fractions of the handle's length, measured from the guard. The bands are
    // 1.12 times as thick as the handle, which keeps their surface outside it.
    for (float at : {0.1f, 0.26f, 0.74f, 0.9f}) {
        wrap.Append(MeshBuilder::Cylinder(1.12f * handleRadius, bandLength, 16),
                    glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -guardDepth - at * handleLength)));
    }
    model.parts.push_back(MakeCenteredPart("Wrap", std::move(wrap), handleSurface, wrapColour));

    const float handleEnd = -guardDepth - handleLength;
    if (style.Shape == KnifeShape::Kunai) {
        const float ringRadius = 2.2f * handleRadius;
        // Set one ring radius behind the grip, so the ring touches the handle's end instead of
        // encircling it.
        const glm::mat4 ringPose = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, handleEnd - ringRadius)) *
                                   glm::rotate(glm::mat4(1.0f), Pi / 2.0f, glm::vec3(1, 0, 0));
        model.parts.push_back(
            MakeCenteredPart("Pommel", Transformed(MeshBuilder::Torus(ringRadius, 0.3f * ringRadius, 20, 8), ringPose),
                             Material::Metal, style.GuardColour));
    } else if (style.Shape == KnifeShape::Sword || style.Shape == KnifeShape::Dagger) {
        const float pommelRadius = 1.4f * handleRadius;
        // Less than a full radius back, so the ball sinks 0.3 of its radius into the handle and
        // leaves no gap.
        const glm::mat4 pommelPose = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, handleEnd - 0.7f * pommelRadius));
        model.parts.push_back(MakeCenteredPart("Pommel",
                                               Transformed(MeshBuilder::Sphere(pommelRadius, 8, 12), pommelPose),
                                               Material::Metal, style.GuardColour));
    } else {
        // An end cap, so the far end of the knife reads as its end.
        const float capLength = 0.05f;
        const glm::mat4 capPose = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, handleEnd - capLength * 0.5f));
        model.parts.push_back(
            MakeCenteredPart("Pommel", Transformed(MeshBuilder::Cylinder(1.2f * handleRadius, capLength, 16), capPose),
                             Material::Metal, style.GuardColour));
    }
    return model;
}

// Knife takes the material of both grip parts from here, so a change reaches the model and other
// callers alike.
platform::Material GameModels::KnifeGripSurface(KnifeShape shape) {
    return shape == KnifeShape::Kunai ? Material::Paper : Material::Wood;
}

// Builds the whole knife on each call, so keep the result if it is needed often. A default knife
// ends at 0.06 of guard, 0.5 of handle and 0.05 of cap, which gives 0.61.
float GameModels::KnifeBackLength(const KnifeStyle& style) {
    // The merged model's lowest z, read off the parts where they stand: a part's centre only shifts its vertices, so
    // the answer is the same float without painting and copying every vertex into one mesh.
    bool any = false;
    float back = 0;
    // The loop refers to a member of the temporary model, which keeps the whole model alive until
    // the loop ends.
    for (const platform::MeshPart& part : Knife(style).parts) {
        if (part.mesh.positions.empty()) continue;
        float low = part.mesh.positions.front().z;
        for (const glm::vec3& position : part.mesh.positions) low = std::min(low, position.z);
        const float placed = glm::vec3(glm::translate(glm::mat4(1.0f), part.center) * glm::vec4(0, 0, low, 1.0f)).z;
        // The first part with vertices sets the value outright, so the starting 0 never takes part
        // in the comparison.
        back = any ? std::min(back, placed) : placed;
        any = true;
    }
    return -back;
}

// The size is that of the box with its lid closed, not of the whole model: the lid and ribbons
// reach further out sideways, and the ribbons and bow rise above size.y. Each dimension is raised
// to at least 0.001.
ModelData GameModels::GiftBox(const glm::vec3& size, const glm::vec4& boxColour, const glm::vec4& ribbonColour) {
    const glm::vec3 s = glm::max(size, glm::vec3(1e-3f));
    const float bodyHeight = 0.8f * s.y;
    // The remainder after the body, so the two stack to exactly the height asked for: 0.8 and 0.2
    // for a height of 1.
    const float lidHeight = s.y - bodyHeight;
    const auto at = [](const glm::vec3& offset) { return glm::translate(glm::mat4(1.0f), offset); };
    ModelData model;
    model.parts.push_back(MakeCenteredPart(
        "Box", Transformed(MeshBuilder::Box(glm::vec3(s.x, bodyHeight, s.z)), at({0, bodyHeight * 0.5f, 0})),
        Material::Paper, boxColour));
    model.parts.push_back(MakeCenteredPart("Lid",
                                           Transformed(MeshBuilder::Box(glm::vec3(1.06f * s.x, lidHeight, 1.06f * s.z)),
                                                       at({0, bodyHeight + lidHeight * 0.5f, 0})),
                                           Material::Paper, Shade(boxColour, 1.08f)));
    // The ribbons are solid bars running right through the box. Being 1.02 times as high and 1.1
    // times as long, against the lid's 1.06, they show outside every face they cross instead of
    // lying in the same plane.
    const float ribbonHeight = 1.02f * s.y;
    model.parts.push_back(
        MakeCenteredPart("RibbonX",
                         Transformed(MeshBuilder::Box(glm::vec3(1.1f * s.x, ribbonHeight, 0.18f * s.z)),
                                     at({0, ribbonHeight * 0.5f, 0})),
                         Material::Paper, ribbonColour));
    model.parts.push_back(
        MakeCenteredPart("RibbonZ",
                         Transformed(MeshBuilder::Box(glm::vec3(0.18f * s.x, ribbonHeight, 1.1f * s.z)),
                                     at({0, ribbonHeight * 0.5f, 0})),
                         Material::Paper, ribbonColour));
    MeshData bow;
    // Taken from the shorter side, so the bow fits a long narrow box too.
    const float loop = 0.16f * std::min(s.x, s.z);
    for (float side : {-1.0f, 1.0f}) {
        bow.Append(MeshBuilder::Torus(loop, 0.3f * loop, 16, 8),
                   at({side * loop, ribbonHeight + 0.6f * loop, 0}) *
                       glm::rotate(glm::mat4(1.0f), side * 0.5f, glm::vec3(0, 0, 1)));
    }
    model.parts.push_back(MakeCenteredPart("Bow", std::move(bow), Material::Paper, ribbonColour));
    return model;
}

// Makes one equal section per colour, with section i taking colour i.
ModelData GameModels::Wheel(const WheelStyle& style) {
    std::vector<glm::vec4> colours = style.SectionColours;
    // Without colours the wheel gets four default sections, which also keeps the step below from
    // dividing by zero.
    if (colours.empty()) {
        colours = {
            {0.93f, 0.33f, 0.30f, 1}, {0.98f, 0.86f, 0.35f, 1}, {0.36f, 0.72f, 0.93f, 1}, {0.45f, 0.82f, 0.45f, 1}};
    }
    const float step = 360.0f / float(colours.size());
    ModelData model;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        SectorShape shape;
        shape.innerRadius = 0.0f;
        shape.outerRadius = style.Radius;
        shape.thickness = style.Thickness;
        // Angles are not wrapped at 360: with four sections starting at 90, the last one runs from
        // 360 to 450 degrees.
        shape.startDegrees = style.StartDegrees + step * float(i);
        shape.endDegrees = shape.startDegrees + step;
        // The repeated colour keeps the section plain, and the last band gives it a darker rim.
        shape.bandColors = {colours[i], colours[i], colours[i], Shade(colours[i], 0.8f)};
        MeshPart part = MeshBuilder::Sector(shape);
        part.name = "Section" + std::to_string(i);
        part.surface = Material::Wood;
        model.parts.push_back(std::move(part));
    }
    // Thicker than the wheel, so the hub sticks out by a fifth of the wheel's thickness on both
    // faces: 0.06 for the default 0.3.
    model.parts.push_back(MakeCenteredPart("Hub",
                                           MeshBuilder::Cylinder(0.15f * style.Radius, 1.4f * style.Thickness, 24),
                                           Material::Metal, style.HubColour));
    return model;
}

// Stacks base, stem and bowl upwards from y = 0. The bowl takes what the other two leave, so the
// total is always the requested height: 1.6 splits into 0.16, 0.56 and 0.88.
ModelData GameModels::Cup(const CupStyle& style) {
    const float height = std::max(style.Height, 0.05f);
    const float radius = std::max(style.Radius, 0.02f);
    const int staveCount = std::clamp(style.StaveCount, 1, 32);
    const float baseHeight = 0.1f * height;
    const float stemHeight = 0.35f * height;
    const float bowlHeight = height - baseHeight - stemHeight;
    const auto at = [](const glm::vec3& offset) { return glm::translate(glm::mat4(1.0f), offset); };
    ModelData model;

    // The bowl's foot is this fraction of the rim's radius. The sectors are built at foot size and
    // widened towards the back by the inverse, and ZToY turns that back end upwards, so the rim
    // comes out at the full radius.
    constexpr float bottomScale = 0.55f;
    const float wall = 0.08f * radius;
    const glm::mat4 bowlPose = at({0, baseHeight + stemHeight + bowlHeight * 0.5f, 0}) * ZToY;
    for (int i = 0; i < staveCount; ++i) {
        SectorShape shape;
        shape.outerRadius = bottomScale * radius;
        shape.innerRadius = bottomScale * radius - wall;
        shape.backScale = 1.0f / bottomScale;
        shape.thickness = bowlHeight;
        shape.startDegrees = 360.0f * float(i) / float(staveCount);
        shape.endDegrees = 360.0f * float(i + 1) / float(staveCount);
        MeshPart sector = MeshBuilder::Sector(shape);
        // A sector's vertices are relative to its own centre. That offset has to be restored
        // before the bowl's pose is applied, or all the staves would land on top of each other;
        // MakeCenteredPart then finds the new centre.
        MeshData placed = Transformed(sector.mesh, bowlPose * at(sector.center));
        model.parts.push_back(
            MakeCenteredPart("Stave" + std::to_string(i), std::move(placed), style.Surface, style.Colour));
    }

    MeshData stem = Transformed(MeshBuilder::Cylinder(0.12f * radius, stemHeight, 16),
                                at({0, baseHeight + stemHeight * 0.5f, 0}) * ZToY);
    // The staves form a tube open at the bottom. This disc, as wide as the bowl's foot, is its
    // floor and belongs to the "Stem" part.
    stem.Append(MeshBuilder::Cylinder(bottomScale * radius, wall, 24),
                at({0, baseHeight + stemHeight + wall * 0.5f, 0}) * ZToY);
    model.parts.push_back(MakeCenteredPart("Stem", std::move(stem), style.Surface, style.Colour));
    model.parts.push_back(MakeCenteredPart(
        "Base", Transformed(MeshBuilder::Cylinder(0.7f * radius, baseHeight, 24), at({0, baseHeight * 0.5f, 0}) * ZToY),
        style.Surface, Shade(style.Colour, 0.85f)));
    return model;
}
