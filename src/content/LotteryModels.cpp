#include "content/LotteryModels.h"

#include <cmath>
#include <memory>
#include <string>

#include "assets/GameModels.h"
#include "content/BuiltOnce.h"
#include "platform/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "playfield/Lottery.h"
#include "playfield/LotterySection.h"

namespace LotteryModels {

using namespace platform;

namespace {
constexpr float Pi = 3.14159265358979f;
// Each section's solid reaches from near the hub to the rim and is a little wider than its slice where knives
// strike, so no throw finds a gap between two sections.
constexpr float SolidInner = 0.3f;
constexpr float SolidOverlap = 1.08f;
// Knives strike well inside this, whatever the drawn wheel's size; the solids keep the shape they have always had,
// so a throw lands on the same section as ever.
constexpr float SolidOuter = 1.6f;
constexpr float RimThickness = 0.09f;
const glm::vec4 RimColour{0.95f, 0.74f, 0.22f, 1.0f};
const glm::vec4 StudColour{1.0f, 0.93f, 0.7f, 1.0f};

glm::vec4 Colour(const ColorRgb& colour) {
    return {colour.Red / 255.0f, colour.Green / 255.0f, colour.Blue / 255.0f, 1.0f};
}
}  // namespace

float SectionMiddleDegrees(std::size_t index, std::size_t count) {
    // The half step picks the slice's middle, and the result is not wrapped: with four sections,
    // index 0 gives 135 and index 3 gives 405.
    return StartDegrees + 360.0f * (float(index) + 0.5f) / float(count);
}

Lottery& BuildLotteryTemplate(Scene& scene, GameObject& holder, const LotteryData& data, float strikeRadius) {
    GameObject& wheel = scene.CreateObject("Lottery", &holder);
    GameModels::WheelStyle style;
    style.Radius = Radius;
    style.Thickness = Thickness;
    style.StartDegrees = StartDegrees;
    for (const LotterySectionData& section : data.Sections) style.SectionColours.push_back(Colour(section.Color));
    GameObject& model = scene.CreateObject("Model", &wheel);
    // The sector mesh is built about z; the wheel's face looks at the player.
    auto* renderer = model.AddComponent<MeshRenderer>();
    std::string key = "wheel";
    built_once::AppendKey(key, style.Radius);
    built_once::AppendKey(key, style.Thickness);
    built_once::AppendKey(key, style.StartDegrees);
    built_once::AppendKey(key, style.HubColour);
    for (const glm::vec4& colour : style.SectionColours) built_once::AppendKey(key, colour);
    renderer->mesh = built_once::Merged(key, [&style] { return GameModels::Wheel(style); });
    renderer->material = Material::Wood;
    const std::size_t count = data.Sections.size();
    const float halfAngle = Pi / float(count);
    const float width = 2 * strikeRadius * std::tan(halfAngle) * SolidOverlap;
    const float length = SolidOuter - SolidInner;
    for (std::size_t i = 0; i < count; ++i) {
        GameObject& object = scene.CreateObject("Section" + std::to_string(i), &wheel);
        const float middle = SectionMiddleDegrees(i, count);
        const float radians = middle * Pi / 180.0f;
        const float centre = SolidInner + length / 2;
        object.SetLocalPosition({centre * std::cos(radians), centre * std::sin(radians), 0});
        object.SetLocalEuler({0, 0, middle});
        auto* collider = object.AddComponent<BoxCollider>();
        collider->SetSize({length, std::min(width, 2 * SolidOuter), Thickness});
        object.AddComponent<Rigidbody>()->SetIsKinematic(true);
        object.AddComponent<LotterySection>()->_name = data.Sections[i].Reward;
    }

    // A gold rim with a stud at every border between two sections: the wheel reads as one heavy object, and the
    // studs passing the marker show how fast it still turns. Made after the sections, which keep their places
    // among the physics bodies.
    GameObject& rim = scene.CreateObject("Rim", &wheel);
    auto* rimRenderer = rim.AddComponent<MeshRenderer>();
    rimRenderer->mesh = built_once::Get<MeshData>(
        "wheelRim", [] { return std::make_shared<const MeshData>(MeshBuilder::Torus(Radius, RimThickness, 64, 10)); });
    rimRenderer->material = Material::Metal;
    rimRenderer->color = RimColour;
    const auto studMesh = built_once::Get<MeshData>(
        "wheelStud", [] { return std::make_shared<const MeshData>(MeshBuilder::Sphere(RimThickness * 1.5f, 8, 12)); });
    for (std::size_t i = 0; i < data.Sections.size(); ++i) {
        const float radians = (StartDegrees + 360.0f * float(i) / float(data.Sections.size())) * Pi / 180.0f;
        GameObject& stud = scene.CreateObject("Stud" + std::to_string(i), &rim);
        stud.SetLocalPosition({Radius * std::cos(radians), Radius * std::sin(radians), -RimThickness});
        auto* studRenderer = stud.AddComponent<MeshRenderer>();
        studRenderer->mesh = studMesh;
        studRenderer->material = Material::Metal;
        studRenderer->color = StudColour;
    }

    auto* lottery = wheel.AddComponent<Lottery>();
    for (const RotateStepData& step : data.SpinSteps)
        lottery->_definitions.push_back({step.Angle, step.Duration, step.EaseCurve});
    return *lottery;
}

}  // namespace LotteryModels
