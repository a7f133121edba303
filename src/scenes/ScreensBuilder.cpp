#include "scenes/ScreensBuilder.h"
#include "scenes/WidgetBuilding.h"

#include <initializer_list>
#include <memory>
#include <string>

#include "assets/GameModels.h"
#include "content/BuiltOnce.h"
#include "economy/Player.h"
#include "platform/MeshRenderer.h"
#include "platform/Tween.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "playfield/KnifeHandler.h"
#include "scenes/GiftScreenBuilder.h"
#include "scenes/LotteryBuilder.h"
#include "scenes/RewardMoments.h"
#include "screens/DoubleReward.h"
#include "screens/GiftScreen.h"
#include "screens/KnifeShowcase.h"
#include "screens/LoseScreen.h"
#include "screens/RewardScreen.h"
#include "screens/SecondLife.h"
#include "screens/SettingsScreen.h"
#include "screens/StartScreen.h"
#include "screens/WinScreen.h"
#include "session/LotteryScreen.h"

namespace scenes {

using namespace platform;
using Project::Scripts::Handlers::KnifeHandler;

namespace {

// Above the play field's read-outs (0), below the advertisement overlay.
constexpr int ScreensSortOrder = 100;

// Real seconds a screen that opens during or right after play takes no press, while its buttons grow in: longer
// than the gap between two quick taps, short enough not to feel slow.
constexpr float ResultSettleSeconds = 0.5f;

const Color ProgressWhite{1, 1, 1, 0.9f};
const Color NoteGrey{0.72f, 0.74f, 0.8f, 1};

const Color Window{0.13f, 0.16f, 0.26f, 0.96f};
const Color Blue{0.2f, 0.45f, 0.85f, 1};

// The screens' models stand in the screen layer, framed between a screen's title and its
// buttons (canvas units, y down). The cup is built to fit its frame's height as it stands.
constexpr float CupBaseY = 545;
constexpr float CupHeight = 330;
constexpr float PreviewCentreY = 480;
constexpr float PreviewLength = 440;

// A full-screen screen object: its panel, hidden unless `shown`, a dimmed backdrop when `blocking`, and under it a
// catcher that keeps presses from reaching the play field while the screen is up.
enum class Backdrop { None, Blocking };
enum class Visibility { Hidden, Shown };

GameObject& ScreenObject(Scene& scene, GameObject& canvas, const char* name, Backdrop backdrop, Visibility visibility) {
    GameObject& object = scene.CreateObject(name, &canvas);
    Panel& panel = Widgetise<Panel>(object, {0, 0}, {ReferenceWidth, ReferenceHeight});
    const bool shown = visibility == Visibility::Shown;
    panel.alpha = shown ? 1.0f : 0.0f;
    panel.interactable = shown;
    panel.blocksRaycasts = shown;
    if (backdrop == Backdrop::Blocking) {
        panel.background = ScreenDim;
        GameObject& catcher = scene.CreateObject(std::string(name) + "Catcher", &object);
        Widgetise<Widget>(catcher, {0, 0}, {ReferenceWidth, ReferenceHeight}).raycastTarget = true;
    }
    return object;
}

// A plain group of widgets that can be switched on and off as one.
GameObject& Group(Scene& scene, GameObject& parent, const char* name, bool active) {
    GameObject& object = scene.CreateObject(name, &parent);
    Widgetise<Widget>(object, {0, 0}, {ReferenceWidth, ReferenceHeight});
    object.SetActive(active);
    return object;
}

enum class CupBody { Whole, Breakable };

// The trophy cup. Whole: one drawn model. Breakable: every part of the model its own kinematic rigid body on the
// debris layer (which meets nothing of the play field), so it holds together until the bodies are released.
GameObject& BuildCup(Scene& scene, GameObject& parent, const char* name, CupBody body) {
    GameObject& cup = scene.CreateObject(name, &parent);
    cup.SetLocalPosition(ScreenPlanePoint({ReferenceWidth / 2, CupBaseY}));
    GameModels::CupStyle style;
    style.Height = CupHeight * ScreenPlaneScale();
    style.Radius = style.Height * 0.38f;
    std::string key = "cup";
    built_once::AppendKey(key, style.Height);
    built_once::AppendKey(key, style.Radius);
    built_once::AppendKey(key, style.StaveCount);
    built_once::AppendKey(key, style.Surface);
    built_once::AppendKey(key, style.Colour);
    if (body == CupBody::Whole) {
        auto* renderer = cup.AddComponent<MeshRenderer>();
        renderer->mesh = built_once::Merged(key, [&style] { return GameModels::Cup(style); });
        renderer->material = style.Surface;
        renderer->layer = MeshLayer::Screen;
        return cup;
    }
    const int debris = PhysicsSystem::NameToLayer("Debris");
    const auto shared = built_once::Model(key, [&style] { return GameModels::Cup(style); });
    for (std::size_t i = 0; i < shared->model.parts.size(); ++i) {
        const MeshPart& part = shared->model.parts[i];
        GameObject& piece = scene.CreateObject(part.name, &cup);
        piece.SetLocalPosition(part.center);
        if (debris >= 0) piece.SetLayer(debris);
        auto* renderer = piece.AddComponent<MeshRenderer>();
        renderer->mesh = shared->meshes[i];
        renderer->material = part.surface;
        renderer->color = part.color;
        renderer->layer = MeshLayer::Screen;
        // A little inside the part's bounds, so neighbouring staves push apart gently once they fall.
        auto* collider = piece.AddComponent<BoxCollider>();
        collider->SetSize(glm::max((part.mesh.BoundsMax() - part.mesh.BoundsMin()) * 0.8f, Vec3(0.04f)));
        collider->SetCenter((part.mesh.BoundsMax() + part.mesh.BoundsMin()) * 0.5f);
        auto* rigidbody = piece.AddComponent<Rigidbody>();
        rigidbody->SetIsKinematic(true);
        rigidbody->SetMass(0.3f);
    }
    return cup;
}

StartScreen& BuildStartScreen(Scene& scene, GameObject& canvas) {
    // No backdrop: the first tap goes through to the play field and opens the session.
    GameObject& object = ScreenObject(scene, canvas, names::StartScreen, Backdrop::None, Visibility::Shown);
    auto* screen = object.AddComponent<StartScreen>();
    Button& button = MakeButton(scene, object, names::SettingsButton, TopLeftButton, ThumbButton, ScreenGrey, "gear");
    button.OnClick.Add(screen, &StartScreen::EnableSettingsScreen);
    Button& shop = MakeButton(scene, object, names::ShopButton, TopLeftButton + Vec2(0, ThumbButton.y + 8), ThumbButton,
                              {0.55f, 0.32f, 0.85f, 1}, "knife");
    shop.OnClick.Add(screen, &StartScreen::EnableShopScreen);
    // In the open space between the target and the knife in hand.
    Label(scene, object, "StartHint", "TAP TO THROW", {0, 110}, 30, {1, 1, 1, 0.85f}).size = {300, 42};
    return *screen;
}

SettingsScreen& BuildSettingsScreen(Scene& scene, GameObject& canvas) {
    GameObject& object = ScreenObject(scene, canvas, names::SettingsScreen, Backdrop::Blocking, Visibility::Hidden);
    auto* screen = object.AddComponent<SettingsScreen>();
    // Off reads at a glance: the icon struck out on a grey button.
    screen->_buttonOn = "sound";
    screen->_buttonOff = "sound-off";
    screen->_musicOn = "music";
    screen->_musicOff = "music-off";
    screen->_colourOn = Blue;
    screen->_colourOff = ScreenGrey;
    GameObject& window = scene.CreateObject("SettingsWindow", &object);
    Image& frame = Widgetise<Image>(window, {0, 0}, {420, 420});
    frame.sprite = "rounded-square";
    frame.color = Window;
    frame.raycastTarget = false;
    Label(scene, window, "SettingsTitle", "SETTINGS", {0, -160}, 40).size = {260, 56};
    Label(scene, window, "SoundLabel", "SOUND", {-70, -40}, 30).size = {200, 42};
    Label(scene, window, "MusicLabel", "MUSIC", {-70, 80}, 30).size = {200, 42};
    Button& sound = MakeButton(scene, window, names::SoundToggle, {100, -40}, {90, 90}, Blue, "sound");
    Button& music = MakeButton(scene, window, names::MusicToggle, {100, 80}, {90, 90}, Blue, "music");
    screen->_sound = Ref<Button>(sound);
    screen->_music = Ref<Button>(music);
    Button& close = MakeButton(scene, window, names::SettingsClose, {168, -168}, CloseButton, ScreenGrey, "close");
    close.OnClick.Add(screen, [screen] { screen->Disable(); });
    return *screen;
}

WinScreen& BuildWinScreen(Scene& scene, GameObject& canvas, Player& player) {
    GameObject& object = ScreenObject(scene, canvas, names::WinScreen, Backdrop::Blocking, Visibility::Hidden);
    auto* screen = object.AddComponent<WinScreen>();
    GameObject& cup = BuildCup(scene, object, names::WinCup, CupBody::Whole);
    cup.SetActive(false);
    screen->_cup = Ref<GameObject>(cup);
    Label(scene, object, "WinTitle", "LEVEL COMPLETE!", {0, -330}, 44, ScreenGold);

    GameObject& coin = scene.CreateObject("WinCoin", &object);
    Image& coinImage = Widgetise<Image>(coin, {-40, 120}, {56, 56});
    coinImage.sprite = "coin";
    coinImage.raycastTarget = false;
    Text& reward = Label(scene, object, names::WinRewardText, "0", {72, 120}, 48, ScreenGold);
    reward.size = {160, 64};
    reward.align = TextAlignment::Left;
    screen->_rewardText = Ref<Text>(reward);

    Button& doubleButton = MakeButton(scene, object, names::DoubleRewardButton, {0, 240}, {320, 96}, ScreenGreen);
    auto* doubleReward = doubleButton.Owner().AddComponent<DoubleReward>();
    doubleReward->_player = Ref<Player>(player);
    doubleReward->_text = Ref<Text>(Caption(scene, doubleButton, names::DoubleRewardText, "Watch X2", 36));
    doubleButton.OnClick.Add(doubleReward, [doubleReward] { doubleReward->WatchAd(); });
    screen->_doubleReward = Ref<DoubleReward>(doubleReward);

    Button& continueButton = MakeButton(scene, object, names::WinContinue, {0, 360}, {260, 76}, ScreenGrey);
    Caption(scene, continueButton, "WinContinueText", "CONTINUE", 28);
    continueButton.OnClick.Add(screen, &WinScreen::Continue);
    return *screen;
}

RewardScreen& BuildRewardScreen(Scene& scene, GameObject& canvas) {
    GameObject& object = ScreenObject(scene, canvas, names::RewardScreen, Backdrop::Blocking, Visibility::Hidden);
    // The knife stands in a light of its own, which is drawn under it.
    Image& light = KnifeLight(scene, object, "RewardLight", {0, PreviewCentreY - ReferenceHeight / 2}, 460);
    GameObject& preview = scene.CreateObject(names::RewardPreview, &light.Owner());
    preview.SetLocalPosition(ScreenPlanePoint({ReferenceWidth / 2, PreviewCentreY}));
    // Knives lie along z, tip forward; the preview stands one upright, tip up.
    preview.SetLocalEuler({-90, 0, 0});
    auto* showcase = object.AddComponent<KnifeShowcase>();
    showcase->_turning = Ref<GameObject>(preview);
    showcase->_glow = Ref<Image>(light);
    // The reveal: the knife grows into place turning fast, and keeps turning in its light.
    auto* animator = object.AddComponent<Animator>();
    const Ref<GameObject> previewRef(preview);
    const Ref<KnifeShowcase> showcaseRef(showcase);
    animator->animations["ShowReward"] = [previewRef, showcaseRef](Animator&) {
        GameObject* target = previewRef.Get();
        if (!target) return;
        target->SetLocalScale(Vec3(0.2f));
        Tween::Scale(*target, Vec3(1), 0.45f).SetEase(Ease::OutBack).SetLink(*target);
        if (KnifeShowcase* show = showcaseRef.Get()) show->Begin();
    };
    auto* screen = object.AddComponent<RewardScreen>();
    screen->_preview = Ref<GameObject>(preview);
    screen->_previewLength = PreviewLength * ScreenPlaneScale();
    Label(scene, object, "RewardTitle", "NEW KNIFE!", {0, -330}, 44, ScreenGold);
    Text& name = Label(scene, object, names::RewardKnifeName, "", {0, 268}, 34);
    name.size = {440, 48};
    screen->_name = Ref<Text>(name);
    Button& close = MakeButton(scene, object, names::RewardClose, {0, 360}, {260, 76}, ScreenGreen);
    Caption(scene, close, "RewardCloseText", "GREAT!", 30);
    close.OnClick.Add(screen, [screen] { screen->Disable(); });
    return *screen;
}

struct LoseParts {
    LoseScreen* screen;
    SecondLife* secondLife;
};

LoseParts BuildLoseScreen(Scene& scene, GameObject& canvas, KnifeHandler& knifeHandler) {
    GameObject& object = ScreenObject(scene, canvas, names::LoseScreen, Backdrop::Blocking, Visibility::Hidden);
    // The cup panel and its cup are built first, so the screen finds the pieces when it is created.
    GameObject& adPanel = Group(scene, object, "LoseAdPanel", true);
    GameObject& cupPanel = Group(scene, object, "LoseCupPanel", false);
    GameObject& cup = BuildCup(scene, cupPanel, names::LoseCup, CupBody::Breakable);
    auto* screen = object.AddComponent<LoseScreen>();
    screen->_adPanel = Ref<GameObject>(adPanel);
    screen->_cupPanel = Ref<GameObject>(cupPanel);
    screen->_cup = Ref<GameObject>(cup);

    Label(scene, adPanel, "LoseOfferTitle", "SECOND CHANCE?", {0, -300}, 44, ScreenGold);
    // How far the player got, on both panels: what a second chance keeps, what a restart gives up.
    screen->_progressTexts.emplace_back(Label(scene, adPanel, "LoseOfferProgress", "", {0, -236}, 28, ProgressWhite));
    // In the middle of the screen, above where the thumb was tapping to throw.
    Button& secondLifeButton = MakeButton(scene, adPanel, names::SecondLifeButton, {0, 60}, {340, 100}, ScreenGreen);
    // Interactable once the rewarded advertisement has loaded.
    secondLifeButton.interactable = false;
    Caption(scene, secondLifeButton, "SecondLifeText", "CONTINUE (AD)", 34);
    auto* secondLife = secondLifeButton.Owner().AddComponent<SecondLife>();
    secondLife->_loseScreen = Ref<LoseScreen>(screen);
    secondLife->_knifeHandler = Ref<KnifeHandler>(knifeHandler);
    secondLife->_note = Ref<Text>(Label(scene, adPanel, names::SecondLifeNote, "", {0, 140}, 24, NoteGrey));
    secondLifeButton.OnClick.Add(secondLife, [secondLife] { secondLife->WatchAd(); });
    Button& noThanks = MakeButton(scene, adPanel, names::LoseNoThanks, {0, 300}, {260, 76}, ScreenGrey);
    Caption(scene, noThanks, "LoseNoThanksText", "NO, THANKS", 26);
    noThanks.Owner().SetActive(false);
    noThanks.OnClick.Add(screen, &LoseScreen::SkipAd);
    screen->_noThanks = Ref<GameObject>(noThanks.Owner());

    Label(scene, cupPanel, "LoseTitle", "TRY AGAIN", {0, -330}, 44, {1, 0.45f, 0.4f, 1});
    screen->_progressTexts.emplace_back(Label(scene, cupPanel, "LoseProgress", "", {0, 150}, 28, ProgressWhite));
    Button& restart = MakeButton(scene, cupPanel, names::LoseRestart, {0, 360}, {260, 76}, Blue);
    Caption(scene, restart, "LoseRestartText", "RESTART", 30);
    restart.OnClick.Add(screen, &LoseScreen::Restart);
    return {screen, secondLife};
}

}  // namespace

ScreenHandles BuildScreens(Scene& scene, Player& player, KnifeHandler& knifeHandler) {
    GameObject& canvas = scene.CreateObject(names::ScreensCanvas);
    // Asleep while it is wired, so that the screens and buttons wake with their references set also when built
    // into a scene already running.
    canvas.SetActive(false);
    canvas.AddComponent<Canvas>()->sortOrder = ScreensSortOrder;
    Widgetise<Widget>(canvas, {0, 0}, {ReferenceWidth, ReferenceHeight});

    // Later siblings draw on top and take presses first: settings over the start menu, the end screens over both.
    StartScreen& start = BuildStartScreen(scene, canvas);
    SettingsScreen& settings = BuildSettingsScreen(scene, canvas);
    start._settingsScreen = Ref<SettingsScreen>(settings);
    WinScreen& win = BuildWinScreen(scene, canvas, player);
    GiftScreen& gift = BuildGiftScreen(scene, canvas);  // under the reward screen of an opened box
    const LoseParts lose = BuildLoseScreen(scene, canvas, knifeHandler);
    // Over the lose screen of a Death that fills the list, whose restart stays clear of the list's buttons; under
    // the reward screen of a skin.
    LotteryScreen& lottery = BuildLotteryScreen(scene, canvas);
    RewardScreen& reward = BuildRewardScreen(scene, canvas);

    for (UIScreen* screen : std::initializer_list<UIScreen*>{&win, &gift, lose.screen, &lottery, &reward})
        screen->_settleSeconds = ResultSettleSeconds;

    ScreenHandles handles;
    handles.startScreen = Ref<StartScreen>(start);
    handles.settingsScreen = Ref<SettingsScreen>(settings);
    handles.winScreen = Ref<WinScreen>(win);
    handles.rewardScreen = Ref<RewardScreen>(reward);
    handles.loseScreen = Ref<LoseScreen>(lose.screen);
    handles.doubleReward = Ref<DoubleReward>(win._doubleReward);
    handles.secondLife = Ref<SecondLife>(lose.secondLife);
    handles.giftScreen = Ref<GiftScreen>(gift);
    handles.lotteryScreen = Ref<LotteryScreen>(lottery);
    canvas.SetActive(true);
    return handles;
}

}  // namespace scenes
