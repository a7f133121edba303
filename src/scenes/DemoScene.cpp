/*
 * Builds a small canvas with a counting touch area, a half-transparent panel and a button that
 * shows or hides the panel. Each press on the area raises a static counter and logs the new value.
 */
#include "scenes/DemoScene.h"

#include "platform/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"

namespace scenes {

using namespace platform;

bool DemoTapArea::OnPointerDown(const PointerEvent&) {
    ++taps;
    Engine::Current().Log("tap " + std::to_string(taps));
    return true;
}

void BuildDemoScene(Scene& scene) {
    // The counter is static and outlives a scene, so each build has to start it again from 0.
    DemoTapArea::taps = 0;
    GameObject& canvas = scene.CreateObject("DemoCanvas");
    canvas.AddComponent<Canvas>();
    auto* root = canvas.AddComponent<Widget>();
    root->size = {ReferenceWidth, ReferenceHeight};

    GameObject& area = scene.CreateObject("PlayArea", &canvas);
    area.AddComponent<DemoTapArea>()->size = {ReferenceWidth, 700};

    GameObject& panel = scene.CreateObject("DemoPanel", &canvas);
    auto* panelWidget = panel.AddComponent<Panel>();
    panelWidget->size = {400, 200};
    panelWidget->position = {0, -300};
    panelWidget->background = {0, 0, 0, 0.5f};
    GameObject& label = scene.CreateObject("DemoLabel", &panel);
    label.AddComponent<Text>()->text = "Tap to count";

    GameObject& button = scene.CreateObject("DemoButton", &canvas);
    auto* buttonWidget = button.AddComponent<Button>();
    buttonWidget->size = {200, 80};
    buttonWidget->position = {0, 400};
    Ref<GameObject> panelRef(panel);
    // The lambda holds a Ref and tests it, so a click after the panel has been destroyed does
    // nothing. ActiveSelf is the panel's own switch, the same one SetActive sets, which makes the
    // click a plain toggle.
    buttonWidget->OnClick.Add(nullptr, [panelRef] {
        if (panelRef) panelRef->SetActive(!panelRef->ActiveSelf());
    });
}

}  // namespace scenes
