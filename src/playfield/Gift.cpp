#include "playfield/Gift.h"

#include "platform/Engine.h"
#include "playfield/CutCopy.h"
#include "playfield/GiftPiece.h"
#include "playfield/Target.h"

using namespace platform;

void Gift::Awake() {
    _pieces.clear();
    for (GiftPiece* piece : Owner().GetComponentsInChildren<GiftPiece>()) _pieces.emplace_back(piece);
}

void Gift::Start() {
    if (!Owner().GetComponentInParent<Target>()) Engine::Current().Destroy(Owner());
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
    LeaveCutCopy(Owner(), _slicedGift.Get(), _sliceEffect.Get(), CutSpread{0.45f, 0.55f, 20, 45, 0.7f}, SlicedLifetime);
    IsSliced.Raise();
    Engine::Current().Destroy(Owner());
}
