/*
 * Builds, updates and removes the widgets that stand for a full-screen advertisement. Open creates
 * them under one root object in the persistent scene and keeps weak-style references to the three
 * parts needed later; SetSecondsLeft and AllowClose change them through those references and do
 * nothing when the widget is gone. Close destroys the root and forgets the references.
 */
#include "platform/ads/AdOverlay.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"

namespace platform {

namespace {
// Frame steps of 1/60 s do not add up to whole seconds exactly.
constexpr double TimeEpsilon = 1e-6;
}  // namespace

void AdOverlay::Open(AdKind kind, std::function<void()> onClose) {
    // Removes the widgets of an earlier Open, whose references would otherwise be overwritten
    // below and leave that overlay on screen.
    Close();
    Scene& scene = Engine::Current().PersistentScene();
    GameObject& root = scene.CreateObject("AdOverlay");
    root.AddComponent<Canvas>()->sortOrder = SortOrder;
    auto* panel = root.AddComponent<Panel>();
    panel->size = {ReferenceWidth, ReferenceHeight};
    panel->background = {0.05f, 0.05f, 0.08f, 0.96f};
    panel->raycastTarget = true;  // nothing under an advertisement can be pressed

    GameObject& title = scene.CreateObject("AdTitle", &root);
    auto* titleText = title.AddComponent<Text>();
    titleText->text = kind == AdKind::Rewarded ? "Rewarded advertisement" : "Advertisement";
    titleText->size = {480, 60};
    titleText->position = {0, -120};

    GameObject& countdown = scene.CreateObject("AdCountdown", &root);
    auto* countdownText = countdown.AddComponent<Text>();
    countdownText->size = {200, 120};
    countdownText->fontSize = 72;
    countdownText->bold = true;

    GameObject& close = scene.CreateObject("AdClose", &root);
    auto* button = close.AddComponent<Button>();
    button->size = {140, 76};  // a thumb target, as every button of the game
    button->position = {ReferenceWidth / 2 - 90, -ReferenceHeight / 2 + 60};
    button->interactable = kind == AdKind::Rewarded;
    // The button owns its own handler, so the callback is bound to the life of this overlay's
    // widget.
    button->OnClick.Add(button, std::move(onClose));
    GameObject& label = scene.CreateObject("AdCloseLabel", &close);
    auto* labelText = label.AddComponent<Text>();
    labelText->text = "Close";
    labelText->size = button->size;
    labelText->color = {0, 0, 0, 1};

    _root = Ref<GameObject>(root);
    _countdown = Ref<Text>(countdownText);
    _close = Ref<Button>(button);
}

// The epsilon is taken off before rounding up, so 4.2 shows 5 but 3.0000004, a rounding leftover
// of summed frame steps, shows 3 and not 4. At or below the epsilon the text is empty.
void AdOverlay::SetSecondsLeft(double seconds) {
    if (Text* text = _countdown.Get())
        text->text = seconds > TimeEpsilon ? std::to_string(long(std::ceil(seconds - TimeEpsilon))) : "";
}

void AdOverlay::AllowClose() {
    if (Button* button = _close.Get()) button->interactable = true;
}

void AdOverlay::Close() {
    // The references are reset even with no engine to destroy the root, so IsOpen reads false
    // afterwards in either case.
    if (GameObject* root = _root.Get(); root && Engine::HasCurrent()) Engine::Current().Destroy(*root);
    _root.Reset();
    _countdown.Reset();
    _close.Reset();
}

}  // namespace platform
