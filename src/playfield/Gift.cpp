#include "playfield/Gift.h"

#include "platform/Engine.h"
#include "platform/Tween.h"
#include "playfield/GiftPiece.h"

using namespace platform;

void Gift::Awake() {
    _pieces.clear();
    for (GiftPiece* piece : Owner().GetComponentsInChildren<GiftPiece>()) _pieces.emplace_back(piece);
}

void Gift::OnEnable() {
    for (const Ref<GiftPiece>& piece : _pieces)
        if (piece) piece->IsSliced.Add(this, &Gift::OnPieceSliced);
}

void Gift::OnDisable() {
    for (const Ref<GiftPiece>& piece : _pieces)
        if (piece) piece->IsSliced.Remove(this, &Gift::OnPieceSliced);
}

// Looking along world +Z with world up: the box shows the player the same face whatever its target does.
void Gift::Update() { Owner().SetRotation(Quat(1, 0, 0, 0)); }

void Gift::OnPieceSliced() {
    // A knife passing through two pieces cuts the box once: one cut box, one burst, one offer.
    if (_isSliced) return;
    _isSliced = true;
    for (const Ref<GiftPiece>& piece : _pieces)
        if (piece) piece->MarkSliced();
    SlicedAnimation();
}

void Gift::SlicedAnimation() {
    Engine& engine = Engine::Current();
    const Vec3 position = Owner().Position();
    if (_slicedGift) {
        GameObject& cut = engine.Instantiate(*_slicedGift, position, Owner().Rotation(), nullptr);
        // The cut box outlives the box, so its removal is bound to the copy itself.
        // Its halves fall apart, each away from the cut.
        for (GameObject* half : cut.Children()) {
            const Vec3 at = half->LocalPosition();
            const float side = at.x < 0 ? -1.0f : 1.0f;
            Tween::LocalMove(*half, at + Vec3(side * 0.45f, -0.55f, 0.1f), 0.7f).SetLink(*half);
            Tween::LocalRotate(*half, {0, side * 20, -side * 45}, 0.7f).SetLink(*half);
        }
        const Ref<GameObject> copy(cut);
        Tween::Float(cut, 0, 1, SlicedLifetime, [](float) {}).SetLink(cut).OnComplete([copy] {
            if (GameObject* object = copy.Get()) Engine::Current().Destroy(*object);
        });
    }
    if (_sliceEffect) engine.Instantiate(*_sliceEffect, position, Quat(1, 0, 0, 0), nullptr);
    IsSliced.Raise();
    engine.Destroy(Owner());
}
