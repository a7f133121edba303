/*
 * Turns presses into taps, raising the session start once, ahead of the first tap.
 */
#include "playfield/InputField.h"

bool InputField::OnPointerDown(const platform::PointerEvent&) {
    if (!_isSessionStart) {
        IsSessionStart.Raise();
        _isSessionStart = true;
    }
    IsTapped.Raise();
    return true;
}
