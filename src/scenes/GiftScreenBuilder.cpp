/*
 * Builds the gift screen and, separately, the handler and spawners that put gift boxes into the
 * levels. The screen is a transparent panel whose buttons call the GiftScreen component, which is
 * given references to the box, the open button's component and the continue button so that it can
 * change them later. The handler takes its spawn indexes from the content. Both functions return
 * the component they made, so the caller can finish the wiring.
 */
#include "scenes/GiftScreenBuilder.h"

#include "content/GiftModels.h"
#include "economy/GameMode.h"
#include "platform/MeshRenderer.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "playfield/Gift.h"
#include "scenes/WidgetBuilding.h"
#include "screens/GiftScreen.h"
#include "screens/OpenGift.h"
#include "session/GiftHandler.h"

namespace scenes {

using namespace platform;

namespace {

// The box stands in the screen layer between the title and the open button (canvas units, y down).
constexpr float ModelCentreY = 420;
constexpr float ModelWidth = 230;

}  // namespace

GiftScreen& BuildGiftScreen(Scene& scene, GameObject& canvas) {
    GameObject& object = scene.CreateObject(names::GiftScreen, &canvas);
    Panel& panel = Widgetise<Panel>(object, {0, 0}, {ReferenceWidth, ReferenceHeight});
    // The object stays active while hidden, so transparency alone would not do: if the panel
    // blocked raycasts, the full-size catcher below would swallow presses meant for the game.
    panel.alpha = 0;
    panel.interactable = false;
    panel.blocksRaycasts = false;
    panel.background = ScreenDim;
    // Keeps presses from reaching the play field while the screen is up.
    GameObject& catcher = scene.CreateObject("GiftScreenCatcher", &object);
    Widgetise<Widget>(catcher, {0, 0}, {ReferenceWidth, ReferenceHeight}).raycastTarget = true;

    GameObject& model = GiftModels::BuildGiftModel(scene, object, names::GiftModel, ModelWidth * ScreenPlaneScale());
    // The box is a mesh, so its size and place are converted from canvas units to the world. This
    // point is measured from the canvas corner, hence half the width for the middle, while widget
    // positions count from the centre.
    model.SetLocalPosition(ScreenPlanePoint({ReferenceWidth / 2, ModelCentreY}));
    if (GameObject* drawn = model.FindChild("Model"))
        if (auto* renderer = drawn->GetComponent<MeshRenderer>()) renderer->layer = MeshLayer::Screen;
    // A little turned, so it reads as a box and not a square.
    model.SetLocalEuler({12, -25, 0});
    // The panel's alpha affects widgets and the box is not one, so it needs its own switch.
    model.SetActive(false);

    auto* screen = object.AddComponent<GiftScreen>();
    screen->_giftModel = Ref<GameObject>(model);
    Label(scene, object, "GiftTitle", "A GIFT FOR YOU!", {0, -330}, 44, ScreenGold);

    Button& open = MakeButton(scene, object, names::GiftOpen, {0, 200}, {340, 100}, ScreenGreen);
    // Interactable once the rewarded advertisement has loaded.
    open.interactable = false;
    // The caption takes the part of the button right of the advertisement mark.
    Text& openText = Caption(scene, open, "GiftOpenText", "OPEN", 38);
    // The button spans -170 to 170. The caption, 220 wide about 36, covers -74 to 146, and the
    // mark, 58 wide about -110, covers -139 to -81, which leaves 7 units between them.
    openText.position = {36, 0};
    openText.size = {220, 100};
    GameObject& markObject = scene.CreateObject("GiftOpenAdMark", &open.Owner());
    Image& markBack = Widgetise<Image>(markObject, {-110, 0}, {58, 58});
    markBack.sprite = "circle";
    markBack.color = {1, 1, 1, 0.95f};
    // Lets a press on the mark reach the button beneath; the icon on it does the same.
    markBack.raycastTarget = false;
    GameObject& playObject = scene.CreateObject("GiftOpenAdIcon", &markObject);
    Image& play = Widgetise<Image>(playObject, {3, 0}, {30, 30});
    play.sprite = "play";
    play.color = ScreenGreen;
    play.raycastTarget = false;
    auto* openGift = open.Owner().AddComponent<OpenGift>();
    screen->_openGift = Ref<OpenGift>(openGift);
    open.OnClick.Add(screen, &GiftScreen::OpenGift);

    Button& continueButton = MakeButton(scene, object, names::GiftContinue, {0, 340}, {260, 76}, ScreenGrey);
    Caption(scene, continueButton, "GiftContinueText", "NO, THANKS", 26);
    continueButton.Owner().SetActive(false);
    continueButton.OnClick.Add(screen, &GiftScreen::Continue);
    screen->_continue = Ref<Button>(continueButton);
    return *screen;
}

GiftHandler& BuildGiftHandler(Scene& scene, GameObject& templatesHolder, GameObject& sessionObject,
                              const ContentData& content) {
    // The template comes first because each spawner is given it. The level templates must already
    // be under the holder, since spawners are added only to the spawn points found there now.
    Gift& gift = GiftModels::BuildGiftTemplate(scene, templatesHolder);
    GiftModels::AddGiftSpawners(templatesHolder, gift);
    auto* handler = sessionObject.AddComponent<GiftHandler>();
    handler->_indexWhereSpawn = content.GiftIndexes;
    // One entry is added for each level, in content order, so a level's place in its mode's list
    // is its number: the third mark level's index lands at position 2. Skipping a level would
    // shift all those after it.
    auto& own = handler->_levelIndexWhereSpawn;
    for (const MarkLevelData& level : content.MarkLevels) own[ModeIndex(GameMode::Mark)].push_back(level.GiftIndex);
    for (const CubeLevelData& level : content.CubeLevels) own[ModeIndex(GameMode::Cube)].push_back(level.GiftIndex);
    for (const FlatLevelData& level : content.FlatLevels) own[ModeIndex(GameMode::Flat)].push_back(level.GiftIndex);
    return *handler;
}

}  // namespace scenes
