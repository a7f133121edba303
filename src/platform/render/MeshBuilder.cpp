#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

namespace {

constexpr float Pi = glm::pi<float>();
const glm::vec4 White{1.0f};

float Radians(float degrees) { return degrees * Pi / 180.0f; }

// Adds triangles with their winding chosen from the normals, so the generators below only have
// to list corners in cyclic order, in either direction.
class MeshWriter {
public:
    explicit MeshWriter(MeshData& mesh) : _mesh(mesh) {}

    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 na, glm::vec3 nb, glm::vec3 nc,
                  const glm::vec4& colour) {
        const glm::vec3 face = glm::cross(b - a, c - a);
        if (glm::dot(face, face) < 1e-14f) {
            return;  // Degenerate: a pie slice's centre, a pole.
        }
        if (glm::dot(face, na + nb + nc) < 0.0f) {
            std::swap(b, c);
            std::swap(nb, nc);
        }
        const auto base = static_cast<std::uint32_t>(_mesh.Positions.size());
        for (const auto& [position, normal] : {std::pair{a, na}, std::pair{b, nb}, std::pair{c, nc}}) {
            _mesh.Positions.push_back(position);
            _mesh.Normals.push_back(glm::normalize(normal));
            _mesh.Colours.push_back(colour);
        }
        _mesh.Indices.insert(_mesh.Indices.end(), {base, base + 1, base + 2});
    }

    void Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& normal,
                  const glm::vec4& colour) {
        Triangle(a, b, c, normal, normal, normal, colour);
    }

    // Corners in cyclic order.
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
              const glm::vec3& na, const glm::vec3& nb, const glm::vec3& nc, const glm::vec3& nd,
              const glm::vec4& colour) {
        Triangle(a, b, c, na, nb, nc, colour);
        Triangle(a, c, d, na, nc, nd, colour);
    }

    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
              const glm::vec3& normal, const glm::vec4& colour) {
        Quad(a, b, c, d, normal, normal, normal, normal, colour);
    }

private:
    MeshData& _mesh;
};

using SurfaceFunction = std::function<glm::vec3(float u, float v)>;

// A grid over u, v in [0, 1]. Normals come from the surface's derivatives and are turned to
// agree with outward(u, v), which also stands in where the derivatives vanish (poles).
void AddSurface(MeshData& mesh, const SurfaceFunction& surface, const SurfaceFunction& outward, int uSteps,
                int vSteps, const glm::vec4& colour) {
    MeshWriter writer(mesh);
    const auto normalAt = [&](float u, float v) {
        constexpr float e = 1e-3f;
        const glm::vec3 du = surface(std::min(u + e, 1.0f), v) - surface(std::max(u - e, 0.0f), v);
        const glm::vec3 dv = surface(u, std::min(v + e, 1.0f)) - surface(u, std::max(v - e, 0.0f));
        glm::vec3 normal = glm::cross(du, dv);
        const glm::vec3 reference = outward(u, v);
        if (glm::dot(normal, normal) < 1e-12f) {
            return glm::normalize(reference);
        }
        normal = glm::normalize(normal);
        return glm::dot(normal, reference) < 0.0f ? -normal : normal;
    };
    for (int i = 0; i < uSteps; ++i) {
        const float u0 = float(i) / float(uSteps);
        const float u1 = float(i + 1) / float(uSteps);
        for (int j = 0; j < vSteps; ++j) {
            const float v0 = float(j) / float(vSteps);
            const float v1 = float(j + 1) / float(vSteps);
            writer.Quad(surface(u0, v0), surface(u1, v0), surface(u1, v1), surface(u0, v1), normalAt(u0, v0),
                        normalAt(u1, v0), normalAt(u1, v1), normalAt(u0, v1), colour);
        }
    }
}

MeshData Transformed(const MeshData& mesh, const glm::mat4& transform) {
    MeshData result;
    result.Append(mesh, transform);
    return result;
}

// A part whose Centre is the middle of its bounds, the mesh moved to be relative to it.
MeshPart MakePart(std::string name, MeshData mesh, Material surface, const glm::vec4& colour) {
    MeshPart part;
    part.Name = std::move(name);
    part.Centre = (mesh.BoundsMin() + mesh.BoundsMax()) * 0.5f;
    mesh.Translate(-part.Centre);
    part.Mesh = std::move(mesh);
    part.Surface = surface;
    part.Colour = colour;
    return part;
}

const glm::mat4 ZToY = glm::rotate(glm::mat4(1.0f), -Pi / 2.0f, glm::vec3(1, 0, 0));

glm::vec4 Shade(const glm::vec4& colour, float factor) {
    return glm::vec4(glm::vec3(colour) * factor, colour.w);
}

}  // namespace

const MeshPart* ModelData::Find(std::string_view name) const {
    const auto found = std::find_if(Parts.begin(), Parts.end(), [name](const MeshPart& part) { return part.Name == name; });
    return found == Parts.end() ? nullptr : &*found;
}

MeshData ModelData::Merged() const {
    MeshData result;
    for (const MeshPart& part : Parts) {
        MeshData coloured = part.Mesh;
        if (coloured.Colours.empty()) {
            coloured.Paint(White);
        }
        for (glm::vec4& colour : coloured.Colours) {
            colour *= part.Colour;
        }
        result.Append(coloured, glm::translate(glm::mat4(1.0f), part.Centre));
    }
    return result;
}

namespace {
constexpr std::array<std::string_view, 6> KnifeShapeNames = {"classic", "cleaver", "dagger", "machete", "kunai", "sword"};
}

std::string_view KnifeShapeName(KnifeShape shape) {
    return KnifeShapeNames[static_cast<std::size_t>(shape)];
}

std::optional<KnifeShape> ParseKnifeShape(std::string_view name) {
    for (std::size_t i = 0; i < KnifeShapeNames.size(); ++i) {
        if (KnifeShapeNames[i] == name) {
            return static_cast<KnifeShape>(i);
        }
    }
    return std::nullopt;
}

MeshData MeshBuilder::Box(const glm::vec3& size) {
    MeshData mesh;
    MeshWriter writer(mesh);
    const glm::vec3 half = glm::max(size, glm::vec3(1e-4f)) * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 normal(0.0f);
            normal[axis] = sign;
            glm::vec3 u(0.0f);
            glm::vec3 v(0.0f);
            u[(axis + 1) % 3] = half[(axis + 1) % 3];
            v[(axis + 2) % 3] = half[(axis + 2) % 3];
            const glm::vec3 centre = normal * half[axis];
            writer.Quad(centre - u - v, centre + u - v, centre + u + v, centre - u + v, normal, White);
        }
    }
    return mesh;
}

MeshData MeshBuilder::Cylinder(float radius, float height, int segments) {
    radius = std::max(radius, 1e-4f);
    const float halfHeight = std::max(height, 1e-4f) * 0.5f;
    segments = std::max(segments, 3);
    MeshData mesh;
    MeshWriter writer(mesh);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * Pi * float(i) / float(segments);
        const float a1 = 2.0f * Pi * float(i + 1) / float(segments);
        const glm::vec3 r0(std::cos(a0), std::sin(a0), 0.0f);
        const glm::vec3 r1(std::cos(a1), std::sin(a1), 0.0f);
        const glm::vec3 front(0, 0, -halfHeight);
        const glm::vec3 back(0, 0, halfHeight);
        writer.Quad(r0 * radius + front, r1 * radius + front, r1 * radius + back, r0 * radius + back, r0, r1, r1, r0, White);
        writer.Triangle(front, r0 * radius + front, r1 * radius + front, glm::vec3(0, 0, -1), White);
        writer.Triangle(back, r0 * radius + back, r1 * radius + back, glm::vec3(0, 0, 1), White);
    }
    return mesh;
}

MeshData MeshBuilder::Sphere(float radius, int rings, int segments) {
    radius = std::max(radius, 1e-4f);
    MeshData mesh;
    const auto surface = [radius](float u, float v) {
        const float latitude = (u - 0.5f) * Pi;
        const float longitude = v * 2.0f * Pi;
        return radius * glm::vec3(std::cos(latitude) * std::cos(longitude), std::sin(latitude),
                                  std::cos(latitude) * std::sin(longitude));
    };
    AddSurface(mesh, surface, surface, std::max(rings, 3), std::max(segments, 4), White);
    return mesh;
}

MeshData MeshBuilder::Torus(float majorRadius, float minorRadius, int segments, int sides) {
    majorRadius = std::max(majorRadius, 1e-4f);
    minorRadius = std::clamp(minorRadius, 1e-4f, majorRadius);
    MeshData mesh;
    const auto ringCentre = [majorRadius](float v) {
        const float angle = v * 2.0f * Pi;
        return majorRadius * glm::vec3(std::cos(angle), std::sin(angle), 0.0f);
    };
    const auto surface = [=](float u, float v) {
        const float around = u * 2.0f * Pi;
        const glm::vec3 centre = ringCentre(v);
        const glm::vec3 radial = glm::normalize(centre);
        return centre + minorRadius * (std::cos(around) * radial + std::sin(around) * glm::vec3(0, 0, 1));
    };
    const auto outward = [=](float u, float v) { return surface(u, v) - ringCentre(v); };
    AddSurface(mesh, surface, outward, std::max(sides, 3), std::max(segments, 3), White);
    return mesh;
}

MeshPart MeshBuilder::Sector(const SectorShape& shape) {
    float start = shape.StartDegrees;
    float end = shape.EndDegrees;
    if (end < start) {
        std::swap(start, end);
    }
    end = std::min(end, start + 360.0f);
    if (end - start < 0.01f) {
        end = start + 0.01f;
    }
    const float outer = std::max(shape.OuterRadius, 1e-3f);
    const float inner = std::clamp(shape.InnerRadius, 0.0f, outer * 0.999f);
    const float halfThickness = std::max(shape.Thickness, 1e-4f) * 0.5f;
    const float backScale = std::max(shape.BackScale, 1e-3f);
    const bool fullTurn = end - start > 359.99f;
    const int arcSteps = std::max(1, int(std::ceil((end - start) / 10.0f)));
    const std::vector<glm::vec4> bands = shape.BandColours.empty() ? std::vector<glm::vec4>{White} : shape.BandColours;
    const int bandCount = int(bands.size());

    const auto angleAt = [&](int step) { return Radians(start + (end - start) * float(step) / float(arcSteps)); };
    const auto radiusAt = [&](int band) { return inner + (outer - inner) * float(band) / float(bandCount); };
    const auto frontPoint = [&](float radius, float angle) {
        return glm::vec3(radius * std::cos(angle), radius * std::sin(angle), -halfThickness);
    };
    const auto backPoint = [&](float radius, float angle) {
        return glm::vec3(backScale * radius * std::cos(angle), backScale * radius * std::sin(angle), halfThickness);
    };
    // The rim of a cone: outward in the (radial, z) plane, perpendicular to the slant.
    const auto rimNormal = [&](float radius, float angle, float sign) {
        const float slant = radius * (backScale - 1.0f);
        return sign * glm::vec3(std::cos(angle) * 2.0f * halfThickness, std::sin(angle) * 2.0f * halfThickness, -slant);
    };

    MeshData mesh;
    MeshWriter writer(mesh);
    for (int step = 0; step < arcSteps; ++step) {
        const float a0 = angleAt(step);
        const float a1 = angleAt(step + 1);
        for (int band = 0; band < bandCount; ++band) {
            const float r0 = radiusAt(band);
            const float r1 = radiusAt(band + 1);
            writer.Quad(frontPoint(r0, a0), frontPoint(r1, a0), frontPoint(r1, a1), frontPoint(r0, a1),
                        glm::vec3(0, 0, -1), bands[band]);
            writer.Quad(backPoint(r0, a0), backPoint(r1, a0), backPoint(r1, a1), backPoint(r0, a1),
                        glm::vec3(0, 0, 1), bands[band]);
        }
        writer.Quad(frontPoint(outer, a0), frontPoint(outer, a1), backPoint(outer, a1), backPoint(outer, a0),
                    rimNormal(outer, a0, 1), rimNormal(outer, a1, 1), rimNormal(outer, a1, 1),
                    rimNormal(outer, a0, 1), bands.back());
        if (inner > 0.0f) {
            writer.Quad(frontPoint(inner, a0), frontPoint(inner, a1), backPoint(inner, a1), backPoint(inner, a0),
                        rimNormal(inner, a0, -1), rimNormal(inner, a1, -1), rimNormal(inner, a1, -1),
                        rimNormal(inner, a0, -1), bands.front());
        }
    }
    if (!fullTurn) {
        const float a0 = Radians(start);
        const float a1 = Radians(end);
        const glm::vec3 startNormal(std::sin(a0), -std::cos(a0), 0.0f);
        const glm::vec3 endNormal(-std::sin(a1), std::cos(a1), 0.0f);
        for (int band = 0; band < bandCount; ++band) {
            const float r0 = radiusAt(band);
            const float r1 = radiusAt(band + 1);
            writer.Quad(frontPoint(r0, a0), frontPoint(r1, a0), backPoint(r1, a0), backPoint(r0, a0), startNormal, bands[band]);
            writer.Quad(frontPoint(r0, a1), frontPoint(r1, a1), backPoint(r1, a1), backPoint(r0, a1), endNormal, bands[band]);
        }
    }

    // The centroid of a flat ring slice, so a flying piece spins about its own middle.
    const float halfAngle = Radians(end - start) * 0.5f;
    const float middle = Radians(start) + halfAngle;
    const float centroidRadius = (2.0f / 3.0f) * (outer * outer * outer - inner * inner * inner) /
                                 (outer * outer - inner * inner) * std::sin(halfAngle) / halfAngle;
    MeshPart part;
    part.Centre = glm::vec3(centroidRadius * std::cos(middle), centroidRadius * std::sin(middle), 0.0f);
    mesh.Translate(-part.Centre);
    part.Mesh = std::move(mesh);
    return part;
}

ModelData MeshBuilder::DiscTarget(const DiscTargetStyle& style) {
    const int pieceCount = std::clamp(style.PieceCount, 1, 64);
    const int ringCount = std::clamp(style.RingCount, 1, 16);
    SectorShape shape;
    shape.OuterRadius = style.Radius;
    shape.Thickness = style.Thickness;
    for (int ring = 0; ring + 1 < ringCount; ++ring) {
        shape.BandColours.push_back(ring % 2 == 0 ? style.Colour : glm::mix(style.Colour, style.RimColour, 0.22f));
    }
    shape.BandColours.push_back(style.RimColour);  // the bark
    ModelData model;
    for (int i = 0; i < pieceCount; ++i) {
        shape.StartDegrees = 360.0f * float(i) / float(pieceCount);
        shape.EndDegrees = 360.0f * float(i + 1) / float(pieceCount);
        MeshPart part = Sector(shape);
        part.Name = "Piece" + std::to_string(i);
        part.Surface = style.Surface;
        model.Parts.push_back(std::move(part));
    }
    return model;
}

ModelData MeshBuilder::CubeTarget(float size, int divisions, Material surface, const glm::vec4& colour) {
    size = std::max(size, 1e-3f);
    divisions = std::clamp(divisions, 1, 8);
    const float block = size / float(divisions);
    const MeshData blockMesh = Box(glm::vec3(block));
    ModelData model;
    for (int x = 0; x < divisions; ++x) {
        for (int y = 0; y < divisions; ++y) {
            for (int z = 0; z < divisions; ++z) {
                const auto inside = [divisions](int i) { return i > 0 && i < divisions - 1; };
                if (inside(x) && inside(y) && inside(z)) {
                    continue;
                }
                MeshPart part;
                part.Name = "Block" + std::to_string(model.Parts.size());
                part.Mesh = blockMesh;
                part.Centre = glm::vec3(-size * 0.5f) + block * (glm::vec3(float(x), float(y), float(z)) + 0.5f);
                part.Surface = surface;
                part.Colour = (x + y + z) % 2 == 0 ? colour : Shade(colour, 0.86f);
                model.Parts.push_back(std::move(part));
            }
        }
    }
    return model;
}

namespace {

// The apple's skin: a slightly squashed sphere with a dimple at each pole.
glm::vec3 AppleSurface(float radius, float latitude, float longitude) {
    const float fromTop = Pi / 2.0f - latitude;
    const float fromBottom = latitude + Pi / 2.0f;
    const float dimple = 0.22f * std::exp(-fromTop * fromTop / 0.12f) - 0.10f * std::exp(-fromBottom * fromBottom / 0.10f);
    return radius * glm::vec3(std::cos(latitude) * std::cos(longitude), 0.92f * std::sin(latitude) - dimple,
                              std::cos(latitude) * std::sin(longitude));
}

const glm::vec4 AppleSkin{0.86f, 0.12f, 0.10f, 1.0f};
const glm::vec4 AppleFlesh{0.98f, 0.93f, 0.74f, 1.0f};

}  // namespace

ModelData MeshBuilder::Apple(float radius) {
    radius = std::max(radius, 1e-3f);
    ModelData model;

    MeshData body;
    const auto surface = [radius](float u, float v) { return AppleSurface(radius, (u - 0.5f) * Pi, v * 2.0f * Pi); };
    const auto outward = [](float u, float v) {
        const float latitude = (u - 0.5f) * Pi;
        return glm::vec3(std::cos(latitude) * std::cos(v * 2.0f * Pi), std::sin(latitude),
                         std::cos(latitude) * std::sin(v * 2.0f * Pi));
    };
    AddSurface(body, surface, outward, 18, 24, White);
    model.Parts.push_back(MakePart("Body", std::move(body), Material::Fruit, AppleSkin));

    const glm::mat4 stemPose = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.78f * radius, 0)), 0.15f,
                                           glm::vec3(0, 0, 1)) * ZToY *
                               glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 0.2f * radius));
    model.Parts.push_back(MakePart("Stem", Transformed(Cylinder(0.06f * radius, 0.45f * radius, 8), stemPose),
                                   Material::Wood, glm::vec4(0.40f, 0.25f, 0.12f, 1.0f)));

    const glm::mat4 leafPose = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0.22f * radius, 0.92f * radius, 0)),
                                           0.5f, glm::vec3(0, 0, 1)) *
                               glm::scale(glm::mat4(1.0f), glm::vec3(0.32f, 0.05f, 0.16f) * radius);
    model.Parts.push_back(MakePart("Leaf", Transformed(Sphere(1.0f, 8, 12), leafPose), Material::Fruit,
                                   glm::vec4(0.25f, 0.62f, 0.18f, 1.0f)));
    return model;
}

ModelData MeshBuilder::AppleHalves(float radius) {
    radius = std::max(radius, 1e-3f);
    ModelData model;
    for (float side : {-1.0f, 1.0f}) {
        MeshData half;
        // Longitudes of the side's half, from -90 to +90 degrees about the side's x axis.
        const auto surface = [=](float u, float v) {
            const glm::vec3 point = AppleSurface(radius, (u - 0.5f) * Pi, (v - 0.5f) * Pi);
            return glm::vec3(side * point.x, point.y, point.z);
        };
        const auto outward = [=](float u, float v) {
            const glm::vec3 point = surface(u, v);
            return glm::dot(point, point) > 0.0f ? point : glm::vec3(0, u < 0.5f ? -1 : 1, 0);
        };
        AddSurface(half, surface, outward, 16, 12, AppleSkin);

        MeshWriter writer(half);
        const glm::vec3 cutNormal(-side, 0.0f, 0.0f);
        constexpr int outlineSteps = 16;
        for (float edge : {0.0f, 1.0f}) {
            for (int i = 0; i < outlineSteps; ++i) {
                writer.Triangle(glm::vec3(0.0f), surface(float(i) / outlineSteps, edge),
                                surface(float(i + 1) / outlineSteps, edge), cutNormal, AppleFlesh);
            }
        }
        MeshPart part = MakePart(side < 0 ? "Left" : "Right", std::move(half), Material::Fruit, White);
        model.Parts.push_back(std::move(part));
    }
    return model;
}

namespace {

// Outline of the blade in (x across, z along) with the guard at z = 0 and the tip at z = length;
// the edge is on -x for single-edged shapes.
std::vector<glm::vec2> BladeOutline(KnifeShape shape, float length, float halfWidth) {
    const float l = length;
    const float w = halfWidth;
    switch (shape) {
        case KnifeShape::Classic:
            return {{w, 0}, {w, 0.78f * l}, {0.75f * w, 0.9f * l}, {0.45f * w, l}, {0.0f, 0.95f * l},
                    {-0.5f * w, 0.86f * l}, {-0.85f * w, 0.7f * l}, {-w, 0.5f * l}, {-w, 0}};
        case KnifeShape::Cleaver:
            return {{1.8f * w, 0}, {1.8f * w, 0.9f * l}, {1.6f * w, l}, {-1.8f * w, l}, {-1.8f * w, 0}};
        case KnifeShape::Dagger:
            return {{w, 0}, {0.8f * w, 0.75f * l}, {0.0f, l}, {-0.8f * w, 0.75f * l}, {-w, 0}};
        case KnifeShape::Machete:
            return {{0.8f * w, 0}, {0.9f * w, 0.6f * l}, {1.2f * w, 0.86f * l}, {0.5f * w, l}, {-1.1f * w, 0.92f * l},
                    {-1.1f * w, 0.6f * l}, {-0.9f * w, 0.2f * l}, {-0.9f * w, 0}};
        case KnifeShape::Kunai:
            return {{0.25f * w, 0}, {1.1f * w, 0.3f * l}, {0.0f, l}, {-1.1f * w, 0.3f * l}, {-0.25f * w, 0}};
        case KnifeShape::Sword:
            return {{0.6f * w, 0}, {0.6f * w, 0.88f * l}, {0.0f, l}, {-0.6f * w, 0.88f * l}, {-0.6f * w, 0}};
    }
    return {};
}

bool IsDoubleEdged(KnifeShape shape) {
    return shape == KnifeShape::Dagger || shape == KnifeShape::Kunai || shape == KnifeShape::Sword;
}

// The outline extruded along y, thinner towards the cutting edge.
MeshData ExtrudeBlade(const std::vector<glm::vec2>& outline, float thickness, KnifeShape shape) {
    float maxX = 0.0f;
    glm::vec2 centroid(0.0f);
    for (const glm::vec2& point : outline) {
        maxX = std::max(maxX, std::abs(point.x));
        centroid += point;
    }
    centroid /= float(outline.size());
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
        writer.Triangle(top(centroid), top(a), top(b), glm::vec3(0, 1, 0), White);
        writer.Triangle(bottom(centroid), bottom(a), bottom(b), glm::vec3(0, -1, 0), White);
        const glm::vec2 along = b - a;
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

ModelData MeshBuilder::Knife(const KnifeStyle& style) {
    const float length = std::max(style.BladeLength, 0.05f);
    const float halfWidth = std::max(style.BladeWidth, 0.02f) * 0.5f;
    const float handleLength = std::max(style.HandleLength, 0.05f);
    const float thickness = std::max(0.035f, 0.16f * halfWidth * 2.0f);
    ModelData model;

    model.Parts.push_back(MakePart("Blade", ExtrudeBlade(BladeOutline(style.Shape, length, halfWidth), thickness, style.Shape),
                                   Material::Metal, style.BladeColour));

    float guardWidth = 3.0f * halfWidth;
    if (style.Shape == KnifeShape::Sword) {
        guardWidth = 6.0f * halfWidth;
    } else if (style.Shape == KnifeShape::Cleaver) {
        guardWidth = 4.0f * halfWidth;
    } else if (style.Shape == KnifeShape::Kunai) {
        guardWidth = 1.0f * halfWidth;
    }
    constexpr float guardDepth = 0.06f;
    const glm::mat4 guardPose = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -guardDepth * 0.5f));
    model.Parts.push_back(MakePart("Guard", Transformed(Box(glm::vec3(guardWidth, thickness * 2.2f, guardDepth)), guardPose),
                                   Material::Metal, style.GuardColour));

    const float handleRadius = style.Shape == KnifeShape::Kunai ? 0.35f * halfWidth : std::clamp(0.5f * halfWidth, 0.03f, 0.09f);
    const glm::mat4 handlePose = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -guardDepth - handleLength * 0.5f));
    const Material handleSurface = style.Shape == KnifeShape::Kunai ? Material::Paper : Material::Wood;
    model.Parts.push_back(MakePart("Handle", Transformed(Cylinder(handleRadius, handleLength, 16), handlePose),
                                   handleSurface, style.HandleColour));

    const float handleEnd = -guardDepth - handleLength;
    if (style.Shape == KnifeShape::Kunai) {
        const float ringRadius = 2.2f * handleRadius;
        const glm::mat4 ringPose = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, handleEnd - ringRadius)) *
                                   glm::rotate(glm::mat4(1.0f), Pi / 2.0f, glm::vec3(1, 0, 0));
        model.Parts.push_back(MakePart("Pommel", Transformed(Torus(ringRadius, 0.3f * ringRadius, 20, 8), ringPose),
                                       Material::Metal, style.GuardColour));
    } else if (style.Shape == KnifeShape::Sword || style.Shape == KnifeShape::Dagger) {
        const float pommelRadius = 1.4f * handleRadius;
        const glm::mat4 pommelPose = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, handleEnd - 0.7f * pommelRadius));
        model.Parts.push_back(MakePart("Pommel", Transformed(Sphere(pommelRadius, 8, 12), pommelPose), Material::Metal,
                                       style.GuardColour));
    }
    return model;
}

ModelData MeshBuilder::GiftBox(const glm::vec3& size, const glm::vec4& boxColour, const glm::vec4& ribbonColour) {
    const glm::vec3 s = glm::max(size, glm::vec3(1e-3f));
    const float bodyHeight = 0.8f * s.y;
    const float lidHeight = s.y - bodyHeight;
    const auto at = [](const glm::vec3& offset) { return glm::translate(glm::mat4(1.0f), offset); };
    ModelData model;
    model.Parts.push_back(MakePart("Box", Transformed(Box(glm::vec3(s.x, bodyHeight, s.z)), at({0, bodyHeight * 0.5f, 0})),
                                   Material::Paper, boxColour));
    model.Parts.push_back(MakePart("Lid",
                                   Transformed(Box(glm::vec3(1.06f * s.x, lidHeight, 1.06f * s.z)),
                                               at({0, bodyHeight + lidHeight * 0.5f, 0})),
                                   Material::Paper, Shade(boxColour, 1.08f)));
    const float ribbonHeight = 1.02f * s.y;
    model.Parts.push_back(MakePart("RibbonX",
                                   Transformed(Box(glm::vec3(1.1f * s.x, ribbonHeight, 0.18f * s.z)), at({0, ribbonHeight * 0.5f, 0})),
                                   Material::Paper, ribbonColour));
    model.Parts.push_back(MakePart("RibbonZ",
                                   Transformed(Box(glm::vec3(0.18f * s.x, ribbonHeight, 1.1f * s.z)), at({0, ribbonHeight * 0.5f, 0})),
                                   Material::Paper, ribbonColour));
    MeshData bow;
    const float loop = 0.16f * std::min(s.x, s.z);
    for (float side : {-1.0f, 1.0f}) {
        bow.Append(Torus(loop, 0.3f * loop, 16, 8),
                   at({side * loop, ribbonHeight + 0.6f * loop, 0}) *
                       glm::rotate(glm::mat4(1.0f), side * 0.5f, glm::vec3(0, 0, 1)));
    }
    model.Parts.push_back(MakePart("Bow", std::move(bow), Material::Paper, ribbonColour));
    return model;
}

ModelData MeshBuilder::Wheel(const WheelStyle& style) {
    std::vector<glm::vec4> colours = style.SectionColours;
    if (colours.empty()) {
        colours = {{0.93f, 0.33f, 0.30f, 1}, {0.98f, 0.86f, 0.35f, 1}, {0.36f, 0.72f, 0.93f, 1}, {0.45f, 0.82f, 0.45f, 1}};
    }
    const float step = 360.0f / float(colours.size());
    ModelData model;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        SectorShape shape;
        shape.InnerRadius = 0.0f;
        shape.OuterRadius = style.Radius;
        shape.Thickness = style.Thickness;
        shape.StartDegrees = style.StartDegrees + step * float(i);
        shape.EndDegrees = shape.StartDegrees + step;
        shape.BandColours = {colours[i], colours[i], colours[i], Shade(colours[i], 0.8f)};
        MeshPart part = Sector(shape);
        part.Name = "Section" + std::to_string(i);
        part.Surface = Material::Wood;
        model.Parts.push_back(std::move(part));
    }
    model.Parts.push_back(MakePart("Hub", Cylinder(0.15f * style.Radius, 1.4f * style.Thickness, 24), Material::Metal,
                                   style.HubColour));
    return model;
}

ModelData MeshBuilder::Cup(const CupStyle& style) {
    const float height = std::max(style.Height, 0.05f);
    const float radius = std::max(style.Radius, 0.02f);
    const int staveCount = std::clamp(style.StaveCount, 1, 32);
    const float baseHeight = 0.1f * height;
    const float stemHeight = 0.35f * height;
    const float bowlHeight = height - baseHeight - stemHeight;
    const auto at = [](const glm::vec3& offset) { return glm::translate(glm::mat4(1.0f), offset); };
    ModelData model;

    constexpr float bottomScale = 0.55f;
    const float wall = 0.08f * radius;
    const glm::mat4 bowlPose = at({0, baseHeight + stemHeight + bowlHeight * 0.5f, 0}) * ZToY;
    for (int i = 0; i < staveCount; ++i) {
        SectorShape shape;
        shape.OuterRadius = bottomScale * radius;
        shape.InnerRadius = bottomScale * radius - wall;
        shape.BackScale = 1.0f / bottomScale;
        shape.Thickness = bowlHeight;
        shape.StartDegrees = 360.0f * float(i) / float(staveCount);
        shape.EndDegrees = 360.0f * float(i + 1) / float(staveCount);
        MeshPart sector = Sector(shape);
        MeshData placed = Transformed(sector.Mesh, bowlPose * at(sector.Centre));
        model.Parts.push_back(MakePart("Stave" + std::to_string(i), std::move(placed), style.Surface, style.Colour));
    }

    MeshData stem = Transformed(Cylinder(0.12f * radius, stemHeight, 16), at({0, baseHeight + stemHeight * 0.5f, 0}) * ZToY);
    stem.Append(Cylinder(bottomScale * radius, wall, 24), at({0, baseHeight + stemHeight + wall * 0.5f, 0}) * ZToY);
    model.Parts.push_back(MakePart("Stem", std::move(stem), style.Surface, style.Colour));
    model.Parts.push_back(MakePart("Base", Transformed(Cylinder(0.7f * radius, baseHeight, 24), at({0, baseHeight * 0.5f, 0}) * ZToY),
                                   style.Surface, Shade(style.Colour, 0.85f)));
    return model;
}

}  // namespace platform
