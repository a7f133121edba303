#pragma once

#include "platform/Component.h"
#include "platform/Event.h"

// A part of a gift box that a thrown knife cuts on its way through.
class GiftPiece : public platform::Cloneable<GiftPiece> {
public:
    platform::Event<GiftPiece> IsSliced;

    // Called by a knife entering the piece. A piece is cut once, and none once its box has been cut: one knife
    // through two pieces makes one sound.
    void Slice();
    // The box has been cut through another piece.
    void MarkSliced() { _isSliced = true; }
    bool IsCut() const { return _isSliced; }

private:
    bool _isSliced = false;
};
