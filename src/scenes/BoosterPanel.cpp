#include "scenes/BoosterPanel.h"

#include <cmath>
#include <string>

#include "platform/render/SpriteRasterizer.h"
#include "platform/render/SpriteShapes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "playfield/KnifeHandler.h"
#include "playfield/RewardName.h"
#include "playfield/TargetHandler.h"
#include "scenes/WidgetBuilding.h"
#include "session/SessionHandler.h"
#include "session/Skills.h"
#include "session/SkipTarget.h"
#include "session/SlowMode.h"

namespace scenes {

using namespace platform;

namespace {

// Low in the corners, clear of the target, the knife in hand and the row of hit marks.
const Vec2 SlowModePosition{-200, 300};
const Vec2 SkipTargetPosition{200, 300};
const Vec2 ButtonSize{104, 104};
const Color SlowBlue{0.24f, 0.56f, 0.92f, 1};
const Color SkipOrange{0.95f, 0.55f, 0.15f, 1};
const Color BadgeRed{0.88f, 0.2f, 0.22f, 1};
// Alpha 0: the tint covers the whole play field from the start but cannot be seen until its alpha
// is raised.
const Color Cool{0.35f, 0.65f, 1, 0};

// Pictures ignore presses, so an icon or badge lying over a button does not keep the press from
// it, and the full-size tint does not block the play field.
Image& Picture(Scene& scene, GameObject& parent, const char* name, const char* sprite, Vec2 position, Vec2 size,
               Color colour = {1, 1, 1, 1}) {
    GameObject& object = scene.CreateObject(name, &parent);
    Image& image = Widgetise<Image>(object, position, size);
    image.sprite = sprite;
    image.color = colour;
    image.raycastTarget = false;
    return image;
}

// The stored count in a round badge on the button's upper right corner.
Text& CountBadge(Scene& scene, Button& button, const char* name) {
    // Offsets count from the button's centre with y downwards. Half of the 104-unit button is 52,
    // so a badge centred at (48, -50) sits almost on the corner and sticks out on both sides.
    Image& badge = Picture(scene, button.Owner(), name, "circle", {48, -50}, {38, 38}, BadgeRed);
    Text& count = Label(scene, badge.Owner(), "Count", "0", {0, 0}, 22);
    count.size = badge.size;
    return count;
}

// An hourglass in a frame, most of its sand run down: white, so the image's colour tints it.
void PaintHourglass(SpriteCanvas& canvas) {
    const glm::vec4 white{1.0f};
    canvas.Fill(
        [](glm::vec2 p) {
            // Points run from 0 to 1 with y downwards: the plate at 0.12 is the top of the frame,
            // the one at 0.88 its foot.
            const float frame = Union(BoxDistance(p, {0.5f, 0.12f}, {0.3f, 0.05f}, 0.02f),
                                      BoxDistance(p, {0.5f, 0.88f}, {0.3f, 0.05f}, 0.02f));
            // The absolute distance to the polygon's edge, less 0.03, leaves a wall 0.06 thick
            // centred on that edge; without std::abs the glass would be filled and hide the sand.
            const float glass =
                std::abs(PolygonDistance(
                    p,
                    {{0.27f, 0.17f}, {0.73f, 0.17f}, {0.54f, 0.5f}, {0.73f, 0.83f}, {0.27f, 0.83f}, {0.46f, 0.5f}})) -
                0.03f;
            // The upper bulb begins at y 0.17 but its sand only at 0.36, while the heap below
            // reaches from 0.62 to 0.8, which gives the mostly run-down look.
            const float sandTop = PolygonDistance(p, {{0.4f, 0.36f}, {0.6f, 0.36f}, {0.5f, 0.5f}});
            const float sandBottom = PolygonDistance(p, {{0.5f, 0.62f}, {0.69f, 0.8f}, {0.31f, 0.8f}});
            const float stream = SegmentDistance(p, {0.5f, 0.5f}, {0.5f, 0.66f}, 0.012f);
            return Union(Union(frame, glass), Union(Union(sandTop, sandBottom), stream));
        },
        white);
}

// Fast forward: two arrowheads and a bar.
void PaintFastForward(SpriteCanvas& canvas) {
    const glm::vec4 white{1.0f};
    canvas.Fill(
        [](glm::vec2 p) {
            // Subtracting 0.02 grows the triangle by that much on each side and rounds its
            // corners. Its tip at x 0.44 touches the back of the second arrowhead, so the two join
            // into one shape.
            const float first = PolygonDistance(p, {{0.12f, 0.24f}, {0.44f, 0.5f}, {0.12f, 0.76f}}) - 0.02f;
            const float second = PolygonDistance(p, {{0.44f, 0.24f}, {0.76f, 0.5f}, {0.44f, 0.76f}}) - 0.02f;
            const float bar = BoxDistance(p, {0.83f, 0.5f}, {0.045f, 0.26f}, 0.02f);
            return Union(Union(first, second), bar);
        },
        white);
}

// The reward's one name, a name of two words over two lines so it fits under the icon.
std::string BoosterName(RewardName reward) {
    std::string name(RewardLabel(reward));
    if (const std::size_t space = name.find(' '); space != std::string::npos) name[space] = '\n';
    return name;
}

}  // namespace

// Both names must stay equal to the sprite names BuildBoosterPanel passes to Picture, or the icons
// lose their painters.
void RegisterBoosterSprites() {
    SpriteRasterizer::Register("booster-hourglass", PaintHourglass);
    SpriteRasterizer::Register("booster-skip", PaintFastForward);
}

void BuildBoosterPanel(Scene& scene, GameObject& hud, SessionHandler& session,
                       Project::Scripts::Handlers::TargetHandler& targetHandler,
                       Project::Scripts::Handlers::KnifeHandler& knifeHandler) {
    // Asleep while it is wired, so the panel subscribes with its references set.
    GameObject& panel = scene.CreateObject(names::Boosters, &hud);
    panel.SetActive(false);
    Widgetise<Widget>(panel, {0, 0}, {ReferenceWidth, ReferenceHeight});

    // Under the buttons, over the play field; never takes a press.
    Image& tint = Picture(scene, panel, names::SlowModeTint, "", {0, 0}, {ReferenceWidth, ReferenceHeight}, Cool);

    Button& slowButton = MakeButton(scene, panel, names::SlowModeButton, SlowModePosition, ButtonSize, SlowBlue);
    Picture(scene, slowButton.Owner(), "SlowModeIcon", "booster-hourglass", {0, -22}, {46, 46});
    auto* slowMode = slowButton.Owner().AddComponent<SlowMode>();
    slowMode->_button = Ref<Button>(slowButton);
    // The boosters go by the names the lottery's wheel and prize list give them.
    Text& slowCaption = Label(scene, slowButton.Owner(), "SlowModeText", BoosterName(RewardName::Slow), {0, 28}, 19);
    slowCaption.size = {ButtonSize.x, 46};
    slowMode->_text = Ref<Text>(slowCaption);
    Text& timer = Label(scene, slowButton.Owner(), names::SlowModeTimer, "", {0, 32}, 26);
    timer.size = {ButtonSize.x, 30};
    slowMode->_timer = Ref<Text>(timer);
    slowMode->_count = Ref<Text>(CountBadge(scene, slowButton, "SlowModeBadge"));
    slowMode->_tint = Ref<Image>(tint);
    slowButton.OnClick.Add(slowMode, [slowMode] { slowMode->ActiveSlowMode(); });
    slowButton.Owner().SetActive(false);

    Button& skipButton = MakeButton(scene, panel, names::SkipTargetButton, SkipTargetPosition, ButtonSize, SkipOrange);
    Picture(scene, skipButton.Owner(), "SkipTargetIcon", "booster-skip", {0, -22}, {46, 46});
    Text& skipCaption =
        Label(scene, skipButton.Owner(), "SkipTargetText", BoosterName(RewardName::LevelPass), {0, 28}, 19);
    skipCaption.size = {ButtonSize.x, 46};
    auto* skipTarget = skipButton.Owner().AddComponent<SkipTarget>();
    skipTarget->_targetHandler = Ref<Project::Scripts::Handlers::TargetHandler>(targetHandler);
    skipTarget->_knifeHandler = Ref<Project::Scripts::Handlers::KnifeHandler>(knifeHandler);
    skipTarget->_count = Ref<Text>(CountBadge(scene, skipButton, "SkipTargetBadge"));
    // The advertisement mark takes the badge's corner when no skip is stored.
    Image& adMark = Picture(scene, skipButton.Owner(), names::SkipTargetAdMark, "rounded-square", {40, -44}, {50, 34},
                            {1, 0.85f, 0.3f, 1});
    Text& adText = Label(scene, adMark.Owner(), "AdText", "AD", {0, 0}, 20, {0.25f, 0.15f, 0.05f, 1});
    adText.size = adMark.size;
    adMark.Owner().SetActive(false);
    skipTarget->_adIcon = Ref<Image>(adMark);
    skipButton.OnClick.Add(skipTarget, [skipTarget] { skipTarget->ActivateSkip(); });
    skipButton.Owner().SetActive(false);

    auto* skills = panel.AddComponent<Skills>();
    skills->_sessionHandler = Ref<SessionHandler>(session);
    skills->_slowMode = Ref<SlowMode>(slowMode);
    skills->_skipTarget = Ref<SkipTarget>(skipTarget);
    panel.SetActive(true);
}

}  // namespace scenes
