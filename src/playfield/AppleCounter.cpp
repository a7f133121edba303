/*
 * Writes the count into the label, or does nothing without one.
 */
#include "playfield/AppleCounter.h"

#include <string>

void AppleCounter::SetCount(int count) {
    if (platform::Text* text = _countText.Get()) text->text = std::to_string(count);
}
