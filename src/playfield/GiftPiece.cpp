/*
 * The flag is set before the event, so repeated cuts stay silent.
 */
#include "playfield/GiftPiece.h"

#include "game/SoundManager.h"

void GiftPiece::Slice() {
    if (_isSliced) return;
    _isSliced = true;
    SoundManager::PlaySound(SoundNames::GiftHit);
    IsSliced.Raise();
}
