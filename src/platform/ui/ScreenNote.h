#pragma once

#include <string>

#include "platform/Component.h"

namespace platform {

// A few lines of text across the top of the screen ("ScreenNote", its text "ScreenNoteText"): above the game and
// its screens, below an advertisement, taking no press. It lives in the scene that survives loads, so a reload
// under it leaves it in place, and it goes by itself after ShownSeconds of real time. One at a time: a new note
// takes the place of the one shown.
class ScreenNote : public Cloneable<ScreenNote> {
public:
    static constexpr int SortOrder = 29000;
    static constexpr double ShownSeconds = 8;

    // Shows `text` (lines separated by '\n'). Does nothing without a running engine.
    static void Show(const std::string& text);

    void Update() override;

private:
    double _shownSeconds = 0;
};

}  // namespace platform
