#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"

class GiftPiece;

// A gift box on a target. Cutting any one piece cuts the whole box: the cut box and a burst take its place and
// the box is gone. It always faces the player, however its target turns.
class Gift : public platform::Cloneable<Gift> {
public:
    // Set in the scene: the cut box shown in its place, and the cut effect.
    platform::Ref<platform::GameObject> _slicedGift;
    platform::Ref<platform::GameObject> _sliceEffect;

    // Raised once, when the box has been cut.
    platform::Event<Gift> IsSliced;

    // How long the cut box stays, in seconds of game time.
    static constexpr float SlicedLifetime = 2;

    void Awake() override;
    // A box stands on a target: a copy made away from one goes at once. An uncut box leaves with its target when it
    // breaks, and does not fly with the debris.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool IsCut() const { return _isSliced; }
    const std::vector<platform::Ref<GiftPiece>>& Pieces() const { return _pieces; }

private:
    void OnPieceSliced();
    void SlicedAnimation();

    // Every active piece below the box, taken when the box is created.
    std::vector<platform::Ref<GiftPiece>> _pieces;
    bool _isSliced = false;
};
