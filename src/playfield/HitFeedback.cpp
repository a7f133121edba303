#include "playfield/HitFeedback.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/ParticleBurst.h"
#include "platform/Tween.h"

using namespace platform;

namespace hit_feedback {
namespace {

constexpr float Pi = 3.14159265f;

// Kept on a knife whose look is changed, so the knife can go back to its own.
class KnifeLook : public Cloneable<KnifeLook> {
public:
    glm::vec4 ownTint{1};
    Vec3 restPosition{0};
    TweenHandle shake;
    TweenHandle flash;
};

MeshRenderer* ModelOf(GameObject& knife) {
    GameObject* model = knife.FindChild("Model");
    return model ? model->GetComponent<MeshRenderer>() : nullptr;
}

KnifeLook& LookOf(GameObject& knife) {
    if (KnifeLook* look = knife.GetComponent<KnifeLook>()) return *look;
    KnifeLook* look = knife.AddComponent<KnifeLook>();
    if (const MeshRenderer* model = ModelOf(knife)) look->ownTint = model->color;
    look->restPosition = knife.LocalPosition();
    return *look;
}

glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }
glm::vec4 ToVec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

struct ChipLook {
    int count;
    float speed;
    float lifetime;
    float size;
    // How far the chips' colour goes from the body's towards white (negative: towards black).
    float lighten;
};

ChipLook ChipsOf(Material material) {
    switch (material) {
        case Material::Stone: return {20, 4.0f, 0.5f, 0.14f, 0.25f};
        case Material::Ice: return {18, 5.5f, 0.45f, 0.16f, 0.6f};
        case Material::Metal: return {18, 7.5f, 0.3f, 0.08f, 0.75f};
        // Fresh wood under the bark is paler than the face.
        default: return {16, 4.5f, 0.65f, 0.22f, 0.45f};
    }
}

// A piece painted by vertex has a white draw colour: its look is in the vertices.
glm::vec4 MeanColour(const MeshData* mesh) {
    if (!mesh || mesh->colors.empty()) return glm::vec4(1);
    glm::vec4 sum(0);
    for (const glm::vec4& colour : mesh->colors) sum += colour;
    return sum / float(mesh->colors.size());
}

ParticleBurst& NewBurst(const GameObject* effect, const Vec3& point, const char* name) {
    Engine& engine = Engine::Current();
    if (effect) return *engine.Instantiate(*effect, point, Quat(1, 0, 0, 0), nullptr).GetComponent<ParticleBurst>();
    GameObject& object = engine.CreateObject(name);
    object.SetPosition(point);
    return *object.AddComponent<ParticleBurst>();
}

}  // namespace

void ShowStick(const GameObject* stuckEffect, const Vec3& point, const GameObject& body) {
    if (stuckEffect && stuckEffect->GetComponent<ParticleBurst>()) {
        ParticleBurst& sparks = NewBurst(stuckEffect, point, "StickSparks");
        sparks.count = 24;
        sparks.speed = 7;
        sparks.lifetime = 0.35f;
        sparks.size = 0.12f;
        // A few large, slow, short-lived ones make the flash at the point of impact.
        ParticleBurst& flash = NewBurst(stuckEffect, point, "StickFlash");
        flash.count = 6;
        flash.speed = 0.8f;
        flash.lifetime = 0.12f;
        flash.size = 0.7f;
    }
    // The chips take the look of the first piece of the body the knife went into.
    const MeshRenderer* piece = body.GetComponentInChildren<MeshRenderer>();
    const Material material = piece ? piece->material : Material::Wood;
    const glm::vec4 colour = piece ? piece->color * MeanColour(piece->mesh.get()) : glm::vec4(0.7f, 0.5f, 0.3f, 1);
    const ChipLook look = ChipsOf(material);
    const glm::vec4 towards = look.lighten >= 0 ? glm::vec4(1) : glm::vec4(0, 0, 0, 1);
    const glm::vec4 tint = Mix(colour, towards, std::abs(look.lighten));
    ParticleBurst& chips = NewBurst(nullptr, point, "StickChips");
    chips.color = {tint.x, tint.y, tint.z, 1};
    chips.count = look.count;
    chips.speed = look.speed;
    chips.lifetime = look.lifetime;
    chips.size = look.size;
}

void FlashBounced(GameObject& knife) {
    KnifeLook& look = LookOf(knife);
    look.flash.Kill();
    if (MeshRenderer* model = ModelOf(knife)) model->color = ToVec(BouncedTint);
    Ref<GameObject> self(knife);
    const glm::vec4 settled = Mix(ToVec(BouncedTint), look.ownTint, 0.25f);
    look.flash = Tween::Float(knife, 0, 1, 0.45f, [self, settled](float u) {
                     if (GameObject* object = self.Get())
                         if (MeshRenderer* model = ModelOf(*object)) model->color = Mix(ToVec(BouncedTint), settled, u);
                 }).SetLink(knife);
}

void ShowSpent(GameObject& knife, bool spent) {
    KnifeLook& look = LookOf(knife);
    if (MeshRenderer* model = ModelOf(knife)) model->color = spent ? ToVec(SpentTint) : look.ownTint;
    if (!spent && look.shake.IsActive()) {
        // A knife about to be thrown again must not be moved by the shake any more.
        look.shake.Kill();
        knife.SetLocalPosition(look.restPosition);
    }
}

void ShakeRefused(GameObject& knife) {
    KnifeLook& look = LookOf(knife);
    look.shake.Kill();
    knife.SetLocalPosition(look.restPosition);
    Ref<GameObject> self(knife);
    const Vec3 rest = look.restPosition;
    // Three swings that die away, about a knife's width each way.
    look.shake =
        Tween::Float(knife, 0, 1, 0.3f,
                     [self, rest](float u) {
                         if (GameObject* object = self.Get())
                             object->SetLocalPosition(rest + Vec3(0.14f * std::sin(u * 6 * Pi) * (1 - u), 0, 0));
                     })
            .SetEase(Ease::Linear)
            .SetLink(knife);
}

}  // namespace hit_feedback
