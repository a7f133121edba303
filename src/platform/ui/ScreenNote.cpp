/*
 * Builds a temporary strip of text in the persistent scene and removes it when its time is up.
 * Show puts the canvas, the timer and the panel on one root object with the text on a child, and
 * Update later destroys that root.
 */
#include "platform/ui/ScreenNote.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {
// Show finds the previous note by this name, so the lookup and the new root must share it.
constexpr const char* NoteName = "ScreenNote";
}  // namespace

void ScreenNote::Show(const std::string& text) {
    if (!Engine::HasCurrent()) return;
    Engine& engine = Engine::Current();
    Scene& scene = engine.PersistentScene();
    if (GameObject* shown = scene.Find(NoteName); shown && !shown->IsDestroyed()) engine.Destroy(*shown);

    GameObject& root = scene.CreateObject(NoteName);
    root.AddComponent<Canvas>()->sortOrder = SortOrder;
    root.AddComponent<ScreenNote>();
    auto* panel = root.AddComponent<Panel>();
    panel->size = {ReferenceWidth, 96};
    // Measured from the screen centre with y down: -480 + 48 = -432, which puts the 96 pixel strip
    // flush with the top edge.
    panel->position = {0, -ReferenceHeight / 2 + 48};
    panel->background = {0.08f, 0.08f, 0.11f, 0.88f};
    panel->blocksRaycasts = false;  // the game under it stays playable

    GameObject& line = scene.CreateObject("ScreenNoteText", &root);
    auto* label = line.AddComponent<Text>();
    label->text = text;
    label->size = {ReferenceWidth - 24, 88};
    label->fontSize = 17;
}

void ScreenNote::Update() {
    if (!Engine::HasCurrent()) return;
    _shownSeconds += Engine::Current().GetTime().unscaledDeltaTime;
    if (_shownSeconds >= ShownSeconds) Engine::Current().Destroy(Owner());
}

}  // namespace platform
