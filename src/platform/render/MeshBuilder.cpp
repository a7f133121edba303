/*
 * Generates the basic solids and ring slices as triangle meshes and joins a model's parts into one
 * mesh. Box, Cylinder and Sector list their corners directly to a MeshWriter, while Sphere and
 * Torus describe a surface over u and v and let AddSurface sample it. In both cases the winding is
 * derived from the normals, so the normals passed here decide which side is outside. Each builder
 * first clamps its input, and later steps such as divisions and nested clamps rely on that. Sector
 * also moves its mesh to be relative to the part's center, which Merged undoes when it puts parts
 * together.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshWriter.h"

namespace platform {

namespace {

constexpr float Pi = glm::pi<float>();
// Vertex colours are multiplied with the part and draw colours, so white leaves those unchanged.
const glm::vec4 White{1.0f};

float Radians(float degrees) { return degrees * Pi / 180.0f; }

}  // namespace

// The result points into parts, so it is valid only until that vector is changed or destroyed.
const MeshPart* ModelData::Find(std::string_view name) const {
    const auto found =
        std::find_if(parts.begin(), parts.end(), [name](const MeshPart& part) { return part.name == name; });
    return found == parts.end() ? nullptr : &*found;
}

// Works on a copy of each part, so the model keeps its own colours. Names and surface materials
// are not carried over; the caller has to choose one material for the result.
MeshData ModelData::Merged() const {
    MeshData result;
    for (const MeshPart& part : parts) {
        MeshData coloured = part.mesh;
        // Without vertex colours there would be nothing to multiply, and the part's colour would
        // be lost in the merged mesh.
        if (coloured.colors.empty()) {
            coloured.Paint(White);
        }
        for (glm::vec4& colour : coloured.colors) {
            colour *= part.color;
        }
        result.Append(coloured, glm::translate(glm::mat4(1.0f), part.center));
    }
    return result;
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
            // u and v are half edges along the two other axes. For size (2, 4, 6), the +x face has
            // centre (1, 0, 0), u (0, 2, 0) and v (0, 0, 3).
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
        // The side takes radial normals, shared in direction by neighbouring segments, so it
        // shades as round. The caps below use flat normals and their own vertices, which keeps the
        // rim a sharp edge.
        writer.Quad(r0 * radius + front, r1 * radius + front, r1 * radius + back, r0 * radius + back, r0, r1, r1, r0,
                    White);
        writer.Triangle(front, r0 * radius + front, r1 * radius + front, glm::vec3(0, 0, -1), White);
        writer.Triangle(back, r0 * radius + back, r1 * radius + back, glm::vec3(0, 0, 1), White);
    }
    return mesh;
}

MeshData MeshBuilder::Sphere(float radius, int rings, int segments) {
    radius = std::max(radius, 1e-4f);
    MeshData mesh;
    // u runs from the south pole to the north pole and v once around the y axis; u = 0.5 is the
    // equator.
    const auto surface = [radius](float u, float v) {
        const float latitude = (u - 0.5f) * Pi;
        const float longitude = v * 2.0f * Pi;
        return radius * glm::vec3(std::cos(latitude) * std::cos(longitude), std::sin(latitude),
                                  std::cos(latitude) * std::sin(longitude));
    };
    // The sphere is centred on the origin, so a surface point is also its own outward direction.
    // Quads in the two pole rows collapse to one triangle each: at radius 1, 16 rings by 24
    // segments give 768 - 48 = 720 triangles.
    AddSurface(mesh, surface, surface, std::max(rings, 3), std::max(segments, 4), White);
    return mesh;
}

MeshData MeshBuilder::Torus(float majorRadius, float minorRadius, int segments, int sides) {
    majorRadius = std::max(majorRadius, 1e-4f);
    // The major radius is clamped first so that this range is never reversed, which std::clamp
    // does not allow. The tube can at most close the hole.
    minorRadius = std::clamp(minorRadius, 1e-4f, majorRadius);
    MeshData mesh;
    const auto ringCentre = [majorRadius](float v) {
        const float angle = v * 2.0f * Pi;
        return majorRadius * glm::vec3(std::cos(angle), std::sin(angle), 0.0f);
    };
    // v goes along the ring and u around the tube. With radii 2 and 0.5, (u, v) = (0, 0) gives
    // (2.5, 0, 0) and (0.25, 0) gives (2, 0, 0.5).
    const auto surface = [=](float u, float v) {
        const float around = u * 2.0f * Pi;
        const glm::vec3 centre = ringCentre(v);
        const glm::vec3 radial = glm::normalize(centre);
        return centre + minorRadius * (std::cos(around) * radial + std::sin(around) * glm::vec3(0, 0, 1));
    };
    const auto outward = [=](float u, float v) { return surface(u, v) - ringCentre(v); };
    // Sides come before segments here because u, the first grid direction, goes around the tube.
    AddSurface(mesh, surface, outward, std::max(sides, 3), std::max(segments, 3), White);
    return mesh;
}

MeshPart MeshBuilder::Sector(const SectorShape& shape) {
    float start = shape.startDegrees;
    float end = shape.endDegrees;
    // Reversed angles are swapped, not wrapped through zero: 300 to 60 covers the 240 degrees from
    // 60 up to 300. A slice across +x is written as -60 to 60.
    if (end < start) {
        std::swap(start, end);
    }
    end = std::min(end, start + 360.0f);
    // A minimum span keeps halfAngle above zero for the division in the centroid.
    if (end - start < 0.01f) {
        end = start + 0.01f;
    }
    const float outer = std::max(shape.outerRadius, 1e-3f);
    // Staying below the outer radius keeps the ring's area, a divisor further down, above zero.
    const float inner = std::clamp(shape.innerRadius, 0.0f, outer * 0.999f);
    const float halfThickness = std::max(shape.thickness, 1e-4f) * 0.5f;
    const float backScale = std::max(shape.backScale, 1e-3f);
    const bool fullTurn = end - start > 359.99f;
    // One step per ten degrees or part of it: 90 degrees take 9 steps, 95 take 10.
    const int arcSteps = std::max(1, int(std::ceil((end - start) / 10.0f)));
    const std::vector<glm::vec4> bands = shape.bandColors.empty() ? std::vector<glm::vec4>{White} : shape.bandColors;
    const int bandCount = int(bands.size());

    const auto angleAt = [&](int step) { return Radians(start + (end - start) * float(step) / float(arcSteps)); };
    // Band edges are evenly spaced: radii 0.2 and 1.0 with two bands give 0.2, 0.6 and 1.0.
    const auto radiusAt = [&](int band) { return inner + (outer - inner) * float(band) / float(bandCount); };
    const auto frontPoint = [&](float radius, float angle) {
        return glm::vec3(radius * std::cos(angle), radius * std::sin(angle), -halfThickness);
    };
    const auto backPoint = [&](float radius, float angle) {
        return glm::vec3(backScale * radius * std::cos(angle), backScale * radius * std::sin(angle), halfThickness);
    };
    // The rim of a cone: outward in the (radial, z) plane, perpendicular to the slant.
    const auto rimNormal = [&](float radius, float angle, float sign) {
        // From front to back the rim moves by slant radially and by the thickness along z, and
        // (thickness, -slant) is perpendicular to that. Radius 1, thickness 0.2 and backScale 0.5
        // give slant -0.5 and normal (0.2, 0.5), leaning towards the back. MeshWriter normalizes
        // it.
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
            writer.Quad(backPoint(r0, a0), backPoint(r1, a0), backPoint(r1, a1), backPoint(r0, a1), glm::vec3(0, 0, 1),
                        bands[band]);
        }
        writer.Quad(frontPoint(outer, a0), frontPoint(outer, a1), backPoint(outer, a1), backPoint(outer, a0),
                    rimNormal(outer, a0, 1), rimNormal(outer, a1, 1), rimNormal(outer, a1, 1), rimNormal(outer, a0, 1),
                    bands.back());
        // A pie slice comes to a point on the axis and has no inner wall. Otherwise the wall's
        // normals face the axis, hence the sign of -1.
        if (inner > 0.0f) {
            writer.Quad(frontPoint(inner, a0), frontPoint(inner, a1), backPoint(inner, a1), backPoint(inner, a0),
                        rimNormal(inner, a0, -1), rimNormal(inner, a1, -1), rimNormal(inner, a1, -1),
                        rimNormal(inner, a0, -1), bands.front());
        }
    }
    // An open slice needs its two cut ends closed; in a full turn they would coincide inside the
    // solid. The normals point away from the slice: (0, -1, 0) for a start at 0 degrees, (-1, 0,
    // 0) for an end at 90.
    if (!fullTurn) {
        const float a0 = Radians(start);
        const float a1 = Radians(end);
        const glm::vec3 startNormal(std::sin(a0), -std::cos(a0), 0.0f);
        const glm::vec3 endNormal(-std::sin(a1), std::cos(a1), 0.0f);
        for (int band = 0; band < bandCount; ++band) {
            const float r0 = radiusAt(band);
            const float r1 = radiusAt(band + 1);
            writer.Quad(frontPoint(r0, a0), frontPoint(r1, a0), backPoint(r1, a0), backPoint(r0, a0), startNormal,
                        bands[band]);
            writer.Quad(frontPoint(r0, a1), frontPoint(r1, a1), backPoint(r1, a1), backPoint(r0, a1), endNormal,
                        bands[band]);
        }
    }

    // The centroid of a flat ring slice, so a flying piece spins about its own middle.
    const float halfAngle = Radians(end - start) * 0.5f;
    const float middle = Radians(start) + halfAngle;
    // For inner 0, outer 1 and 90 degrees this is 2/3 * 0.7071 / 0.7854 = 0.600, so the center is
    // (0.424, 0.424, 0). For a full turn the sine brings it to about 0, on the axis.
    const float centroidRadius = (2.0f / 3.0f) * (outer * outer * outer - inner * inner * inner) /
                                 (outer * outer - inner * inner) * std::sin(halfAngle) / halfAngle;
    // Only center and mesh are set; name, surface and color keep their defaults for the caller to
    // fill in.
    MeshPart part;
    part.center = glm::vec3(centroidRadius * std::cos(middle), centroidRadius * std::sin(middle), 0.0f);
    mesh.Translate(-part.center);
    part.mesh = std::move(mesh);
    return part;
}

}  // namespace platform
