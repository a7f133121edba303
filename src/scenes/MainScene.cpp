/*
 * Puts the playing scene together in code: services and templates, the camera, the field, the hud,
 * the handlers that run play, then the screens and the session over them. BuildMainScene runs
 * these steps in a fixed order, and small structs carry plain pointers from one step to the later
 * ones. Objects that refer to each other are created first and joined afterwards through their
 * reference fields, so a step often completes something an earlier step made. Target and read-out
 * templates sit under one inactive holder, and spawners and displayers get references to them.
 * Once the build is over, only the camera animations and the mode buttons' click callbacks defined
 * here still run.
 */
#include "scenes/MainScene.h"

#include <algorithm>
#include <vector>

#include "assets/SoundLibrary.h"
#include "content/PlayfieldLayout.h"
#include "content/TemplateBuilder.h"
#include "economy/DataManager.h"
#include "economy/MoneyDisplayer.h"
#include "economy/Player.h"
#include "game/MetricaManager.h"
#include "game/SoundManager.h"
#include "platform/Engine.h"
#include "platform/SceneCamera.h"
#include "platform/Time.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "playfield/BossEntrance.h"
#include "playfield/Cube.h"
#include "playfield/CubeSpawner.h"
#include "playfield/Flat.h"
#include "playfield/FlatSpawner.h"
#include "playfield/HitScore.h"
#include "playfield/HitScoreDisplayer.h"
#include "playfield/InputField.h"
#include "playfield/KnifeHandler.h"
#include "playfield/KnifeSpawner.h"
#include "playfield/LevelProgressDisplayer.h"
#include "playfield/Mark.h"
#include "playfield/MarkSpawner.h"
#include "playfield/MissFlash.h"
#include "playfield/ObstacleHandler.h"
#include "playfield/TargetHandler.h"
#include "playfield/TargetMover.h"
#include "playfield/TargetRotator.h"
#include "scenes/BoosterPanel.h"
#include "scenes/DailyGiftBuilder.h"
#include "scenes/GiftScreenBuilder.h"
#include "scenes/LotteryBuilder.h"
#include "scenes/RewardMoments.h"
#include "scenes/SceneServices.h"
#include "scenes/ScreensBuilder.h"
#include "scenes/ShopBuilder.h"
#include "scenes/WidgetBuilding.h"
#include "screens/DailyGiftScreen.h"
#include "screens/KnifeReveal.h"
#include "screens/LoseScreen.h"
#include "screens/StartScreen.h"
#include "screens/WinScreen.h"
#include "session/AppleHandler.h"
#include "session/ExperienceBar.h"
#include "session/ExperienceHandler.h"
#include "session/GamemodHandler.h"
#include "session/GiftHandler.h"
#include "session/LivesDisplayer.h"
#include "session/LotteryHandler.h"
#include "session/LotteryRewarder.h"
#include "session/LotteryScreen.h"
#include "session/RewardHandler.h"
#include "session/SessionHandler.h"
#include "shop/ItemBuyer.h"
#include "shop/ShopScreen.h"

namespace scenes {

using namespace platform;
using Project::Scripts::Handlers::KnifeHandler;
using Project::Scripts::Handlers::TargetHandler;

namespace {

const Color ModeBlue{0.2f, 0.45f, 0.85f, 1};
// The unlit colour of the progress points, the boss's included; the lit colours are set on the
// displayer in BuildHud.
const Color PointGrey{0.45f, 0.45f, 0.5f, 1};
// Shared by the lit boss point and the boss banner's title and edges, so the two read as the same
// thing.
const Color BossRed{1.0f, 0.27f, 0.18f, 1};

// What the first step hands on to the later ones.
struct Foundation {
    // Inactive parent of the templates. BuildSession also passes it to the gift, apple and lottery
    // builders, which need a place for their own.
    GameObject* templatesHolder;
    PlayfieldTemplates templates;
    // Null until AddSceneServices has returned. The hud and session steps dereference it, so
    // BuildServices must come before both.
    Player* player;
};
// One template for each kind of target, each going to the spawner of the same kind in BuildField.
struct TargetTemplates {
    Target* mark;
    Target* cube;
    Target* flat;
};
// The world side of the scene. The root is also the parent of the handlers object and is passed to
// the lottery builder for its spawner.
struct Field {
    GameObject* root;
    TargetMover* mover;
    // In the order mark, cube, flat, the same as the mode buttons' titles and background sprites.
    // Keep the three lists in step when adding or moving a mode.
    std::vector<Ref<TargetSpawner>> spawners;
    KnifeSpawner* knifeSpawner;
};
// The parts of the hud that later steps wire to handlers. The coin balance is missing here because
// it needs only the player and is complete when BuildHud returns.
struct Hud {
    GameObject* root;
    InputField* inputField;
    LevelProgressDisplayer* progress;
    ExperienceBar* expBar;
    HitScoreDisplayer* hitScores;
};
// The handlers that the session and its displays refer to. ObstacleHandler is left out:
// BuildHandlers gives it its references and no later step uses it.
struct Handlers {
    ExperienceHandler* experience;
    TargetHandler* targets;
    KnifeHandler* knives;
};

// This scene's own services (AddSceneServices), and the holder of the templates built from the content that they
// and the later steps use.
Foundation BuildServices(Scene& scene, const ContentData& content) {
    GameObject& services = scene.CreateObject("SceneServices");
    GameObject& templatesHolder = scene.CreateObject("Templates");
    // Turned off before the first template goes in, so the templates are built under an inactive
    // parent rather than appearing in play.
    templatesHolder.SetActive(false);
    // The player stays null here because the services that provide it take the finished templates
    // as input.
    Foundation built{&templatesHolder, BuildPlayfieldTemplates(content, scene, templatesHolder), nullptr};
    std::vector<std::string> knifeNames;
    // Names are gathered in the content's order, so an entry's position in this list matches its
    // position in content.Knives.
    for (const KnifeLook& knife : content.Knives) knifeNames.push_back(knife.Name);
    built.player = AddSceneServices(services, built.templates, std::move(knifeNames)).player;
    return built;
}

// The camera stands far behind the hand and looks down on the field through a long lens, aimed between the
// knife and the target: the target fills about half the width of the screen, the knife in hand sits at the
// bottom, and every knife fixed on a target, which lies along the line of throw, is seen from the side (at about
// 27 degrees) long enough to read rather than end-on. The second, steeper view is for the modes that ask for it.
Animator& BuildCamera(Scene& scene) {
    GameObject& camera = scene.CreateObject("Camera");
    // The narrow angle goes with the long distance: 9 degrees seen from 70 units away spans about
    // 11 units (2 * 70 * tan 4.5), with little perspective distortion.
    camera.AddComponent<SceneCamera>()->fieldOfViewDegrees = 9;
    // Both views look at the same point from the same distance. Going 70 units forward from here
    // at 27 degrees down lands near (0, 1.8, 7), and so does going 70 units from the second view
    // at 33 degrees. Change a position and its angle together, or the aim drifts off the field.
    const Vec3 firstView(0, 33.58f, -55.37f);
    const Vec3 firstAngles(27, 0, 0);
    const Vec3 secondView(0, 39.92f, -51.71f);
    const Vec3 secondAngles(33, 0, 0);
    // Set directly as well as through the animation, so the scene opens in the first view without
    // a half-second glide.
    camera.SetPosition(firstView);
    camera.SetEuler(firstAngles);
    auto* animator = camera.AddComponent<Animator>();
    // The vectors are captured by value because they are locals of this function, while the
    // animation is played after it has returned. Move and turn last equally long, so the aim
    // settles as the camera stops.
    animator->animations["EnableFirstView"] = [firstView, firstAngles](Animator& self) {
        Tween::Move(self.Owner(), firstView, 0.5f);
        Tween::Rotate(self.Owner(), firstAngles, 0.5f);
    };
    animator->animations["EnableSecondView"] = [secondView, secondAngles](Animator& self) {
        Tween::Move(self.Owner(), secondView, 0.5f);
        Tween::Rotate(self.Owner(), secondAngles, 0.5f);
    };
    return *animator;
}

// A target template: its kind, its rotator, and the solid kinematic collider knives strike.
template <class Kind>
Target& TargetTemplate(Scene& scene, GameObject& holder, const char* name) {
    GameObject& object = scene.CreateObject(name, &holder);
    Target& target = *object.AddComponent<Kind>();
    object.AddComponent<TargetRotator>();
    // Kinematic, so scripts move and turn the target and the force of a striking knife does not
    // push it.
    object.AddComponent<Rigidbody>()->SetIsKinematic(true);
    return target;
}

TargetTemplates BuildTargetTemplates(Scene& scene, GameObject& holder) {
    Target& mark = TargetTemplate<Mark>(scene, holder, "MarkTarget");
    mark.Owner().AddComponent<BoxCollider>()->SetSize(
        {layout::MarkColliderSize, layout::MarkColliderSize, layout::MarkColliderDepth});
    Target& cube = TargetTemplate<Cube>(scene, holder, "CubeTarget");
    cube.Owner().AddComponent<BoxCollider>()->SetSize(Vec3(layout::CubeColliderEdge));
    Target& flat = TargetTemplate<Flat>(scene, holder, "FlatTarget");
    auto* flatCollider = flat.Owner().AddComponent<CylinderCollider>();
    flatCollider->SetRadius(layout::FlatColliderRadius);
    flatCollider->SetHeight(layout::FlatColliderHeight);
    return {&mark, &cube, &flat};
}

// A spawner of one mode's targets, at the height its targets stand.
template <class Spawner>
Spawner& TargetSpawnerOf(Scene& scene, GameObject& field, const char* name, Target& target, float spawnY) {
    auto* spawner = scene.CreateObject(name, &field).AddComponent<Spawner>();
    spawner->_template = Ref<Target>(target);
    spawner->_spawnY = spawnY;
    return *spawner;
}

Field BuildField(Scene& scene, const TargetTemplates& targets, const PlayfieldTemplates& templates) {
    GameObject& field = scene.CreateObject("Field");
    auto* mover = scene.CreateObject("TargetMover", &field).AddComponent<TargetMover>();
    // The turns come with the templates built from the content, so BuildServices has to run before
    // this step.
    mover->_cubeRotatePoints = templates.cubeFaceRotations;
    auto& mark = TargetSpawnerOf<MarkSpawner>(scene, field, "MarkSpawner", *targets.mark, layout::MarkY);
    auto& cube = TargetSpawnerOf<CubeSpawner>(scene, field, "CubeSpawner", *targets.cube, layout::CubeY);
    auto& flat = TargetSpawnerOf<FlatSpawner>(scene, field, "FlatSpawner", *targets.flat, layout::FlatY);
    GameObject& knifeSpawnerObject = scene.CreateObject("KnifeSpawner", &field);
    // Knives start on the field's centre line, at x and z of 0; only the height comes from the
    // layout.
    knifeSpawnerObject.SetPosition({0, layout::KnifeY, 0});
    auto* knifeSpawner = knifeSpawnerObject.AddComponent<KnifeSpawner>();
    return {
        &field, mover, {Ref<TargetSpawner>(mark), Ref<TargetSpawner>(cube), Ref<TargetSpawner>(flat)}, knifeSpawner};
}

// The mode's picture, behind the world.
Image& BuildBackdrop(Scene& scene) {
    GameObject& backdrop = scene.CreateObject("BackgroundCanvas");
    // Below the hud's order of 0, so the picture stays under the read-outs.
    backdrop.AddComponent<Canvas>()->sortOrder = -10;
    Widgetise<Widget>(backdrop, {0, 0}, {ReferenceWidth, ReferenceHeight});
    GameObject& backgroundObject = scene.CreateObject("Background", &backdrop);
    Image& background = Widgetise<Image>(backgroundObject, {0, 0}, {ReferenceWidth, ReferenceHeight});
    // It covers the full reference area, so as a raycast target it could take presses meant for
    // other widgets.
    background.raycastTarget = false;
    return background;
}

// An image template the read-outs clone, never pressed.
Image& ImageTemplate(Scene& scene, GameObject& holder, const char* name, const char* sprite, Vec2 size,
                     Color colour = {1, 1, 1, 1}) {
    GameObject& object = scene.CreateObject(name, &holder);
    Image& image = Widgetise<Image>(object, {0, 0}, size);
    image.sprite = sprite;
    image.color = colour;
    image.raycastTarget = false;
    return image;
}

// The touch area and the read-outs over the play field.
Hud BuildHud(Scene& scene, GameObject& templatesHolder, Player& player) {
    GameObject& hud = scene.CreateObject("Hud");
    hud.AddComponent<Canvas>()->sortOrder = 0;
    // Added now but wired at the end of BuildSession, because the knife handler it refers to does
    // not exist yet.
    hud.AddComponent<MissFlash>();
    Widgetise<Widget>(hud, {0, 0}, {ReferenceWidth, ReferenceHeight});
    GameObject& playAreaObject = scene.CreateObject(names::PlayArea, &hud);
    // Spans the full reference area, so a tap to throw need not land on a particular spot. This is
    // why the decorative images in the hud turn their raycast target off.
    InputField& inputField = Widgetise<InputField>(playAreaObject, {0, 0}, {ReferenceWidth, ReferenceHeight});

    GameObject& progressObject = scene.CreateObject(names::LevelProgress, &hud);
    Widgetise<Widget>(progressObject, {0, -390}, {400, 110});
    auto* progress = progressObject.AddComponent<LevelProgressDisplayer>();
    Text& levelText = Label(scene, progressObject, "LevelText", "LEVEL 1", {0, -24}, 34);
    levelText.size = {200, 44};
    progress->_levelText = Ref<Text>(levelText);
    // The trailing space keeps the word apart from the number, as in the starting text "LEVEL 1".
    progress->_levelLabel = "LEVEL ";
    GameObject& points = scene.CreateObject("Points", &progressObject);
    // The row is 360 wide. At their own sizes, eight 26-wide points and the 38-wide boss point
    // with eight gaps of 12 take 208 + 38 + 96 = 342; a ninth point would make it 380.
    Widgetise<HorizontalLayout>(points, {0, 28}, {360, 28}).spacing = 12;
    progress->_container = Ref<GameObject>(points);
    progress->_pointTemplate = Ref<Image>(ImageTemplate(scene, templatesHolder, "Point", "point", {26, 26}, PointGrey));
    progress->_bossTemplate =
        Ref<Image>(ImageTemplate(scene, templatesHolder, "BossPoint", "boss", {38, 38}, PointGrey));
    progress->_enabledColor = {1.0f, 0.78f, 0.2f, 1};
    progress->_bossEnabledColor = BossRed;

    // The balance, a coin before it.
    GameObject& coins = scene.CreateObject("Coins", &hud);
    // Offsets inside are from the centre: the icon covers -73 to -33 and the text -29 to 73, which
    // leaves a gap of 4 and stays within the box's 75 either side.
    Widgetise<Widget>(coins, {180, -440}, {150, 50});
    auto* money = coins.AddComponent<MoneyDisplayer>();
    money->_player = Ref<Player>(player);
    GameObject& coinIcon = scene.CreateObject("CoinIcon", &coins);
    Image& coinImage = Widgetise<Image>(coinIcon, {-53, 0}, {40, 40});
    coinImage.sprite = "coin";
    coinImage.raycastTarget = false;
    Text& coinsText = Label(scene, coins, "CoinsText", "0", {22, 0}, 30, {1, 0.85f, 0.3f, 1});
    coinsText.size = {102, 44};
    // Left-aligned so that the number starts beside the coin however many digits it has.
    coinsText.align = TextAlignment::Left;
    money->_moneyText = Ref<Text>(coinsText);

    GameObject& expObject = scene.CreateObject("ExperienceBar", &hud);
    Panel& expPanel = Widgetise<Panel>(expObject, {0, -320}, {300, 40});
    // Starts invisible through alpha while the object stays active, and lets presses through in
    // either state.
    expPanel.alpha = 0;
    expPanel.blocksRaycasts = false;
    GameObject& expSliderObject = scene.CreateObject("ExperienceSlider", &expObject);
    Slider& expSlider = Widgetise<Slider>(expSliderObject, {0, 0}, {300, 16});
    // The slider's range follows the bar's own capacity, so changing that constant needs no change
    // here.
    expSlider.maxValue = ExperienceBar::Capacity;
    auto* expBar = expObject.AddComponent<ExperienceBar>();
    // The gain reads beside the bar, clear of the progress points above it.
    Text& expText = Label(scene, expObject, "ExperienceText", "", {192, 0}, 26, {0.6f, 1, 0.6f, 1});
    expText.size = {76, 36};
    expText.align = TextAlignment::Left;
    expBar->_text = Ref<Text>(expText);

    GameObject& hitScoresObject = scene.CreateObject(names::HitScores, &hud);
    // The knives left, under the knife in hand: a bright knife each, going out as its knife sticks.
    Widgetise<HorizontalLayout>(hitScoresObject, {0, 420}, {300, 48}).spacing = 4;
    auto* hitScores = hitScoresObject.AddComponent<HitScoreDisplayer>();
    Image& markImage = ImageTemplate(scene, templatesHolder, "HitMark", "knife_left", {24, 48});
    auto* mark = markImage.Owner().AddComponent<HitScore>();
    // Despite the field's name, "on" is the spent look: the template starts as "knife_left" and
    // this sprite stands for a knife already used.
    mark->_scoreOn = "knife_spent";
    hitScores->_scoreTemplate = Ref<HitScore>(mark);
    return {&hud, &inputField, progress, expBar, hitScores};
}

// The banner the boss comes in under: a dark band across the field between the target and the knife in hand, clear
// of where knives strike, hidden until a boss comes up, and never in the way of a tap.
void BuildBossEntrance(Scene& scene, GameObject& hud, TargetHandler& targets) {
    GameObject& bannerObject = scene.CreateObject(names::BossBanner, &hud);
    // The y axis runs downwards here: centred at 80 and 150 high, the band covers 5 to 155.
    Panel& banner = Widgetise<Panel>(bannerObject, {0, 80}, {ReferenceWidth, 150});
    banner.background = {0.1f, 0.02f, 0.03f, 0.82f};
    banner.blocksRaycasts = false;
    banner.alpha = 0;
    // Half the band's height of 150, so the two lines sit exactly on its edges. Change these along
    // with the height.
    for (float y : {-75.0f, 75.0f}) {
        GameObject& edge = scene.CreateObject(y < 0 ? "BossBannerTop" : "BossBannerBottom", &bannerObject);
        Image& line = Widgetise<Image>(edge, {0, y}, {ReferenceWidth, 5});
        line.color = BossRed;
        line.raycastTarget = false;
    }
    Text& title = Label(scene, bannerObject, "BossTitle", "BOSS", {0, -16}, 84, BossRed);
    title.size = {500, 96};
    Text& subtitle = Label(scene, bannerObject, "BossSubtitle", "LAST TARGET", {0, 52}, 26, {1, 0.85f, 0.3f, 1});
    subtitle.size = {500, 36};
    // Sits on the hud and not on the banner, because the banner is switched off below and its
    // driver should not be switched off with it.
    auto* entrance = hud.AddComponent<BossEntrance>();
    entrance->_targetHandler = Ref<TargetHandler>(targets);
    entrance->_banner = Ref<Panel>(banner);
    entrance->_title = Ref<Text>(title);
    entrance->_subtitle = Ref<Text>(subtitle);
    // Hidden twice over, by alpha 0 and by being inactive, so showing the banner takes both.
    bannerObject.SetActive(false);
}

// The menu's column of mode buttons, each passing its own index: up the left edge beside the target, clear of the
// lower part of the screen where the thumb taps to throw.
GamemodHandler& BuildModeButtons(Scene& scene, GameObject& hud, Animator& camera, Image& background) {
    GameObject& modes = scene.CreateObject(names::Modes, &hud);
    // The height is exactly the column's: three buttons 76 high at steps of 90 make 2 * 90 + 76 =
    // 256. Centred at -168 it reaches from -296 to -40, just under the experience bar, which ends
    // at -300.
    Widgetise<Widget>(modes, {-206, -168}, {112, 256});
    auto* gamemod = modes.AddComponent<GamemodHandler>();
    gamemod->_cameraAnimator = Ref<Animator>(camera);
    gamemod->_background = Ref<Image>(background);
    // Indexed like the buttons: mark, cube, flat.
    gamemod->_backgroundSprites = {"background_mark", "background_cube", "background_flat"};
    // The chosen mode stands out a little, still clear of the screen's edge and of the target.
    gamemod->_selected = {1.08f, 1.08f, 1};
    const char* titles[GameModeCount] = {"TARGET", "CUBE", "FLAT"};
    // Index 1 lands on the column's centre: the buttons sit at y -90, 0 and 90. The formula
    // centres the column only while there are three modes.
    for (int i = 0; i < GameModeCount; ++i) {
        Button& button =
            MakeButton(scene, modes, names::ModeButtons[i], {0, 90.0f * float(i - 1)}, {112, 76}, ModeBlue);
        Caption(scene, button, "Title", titles[i], 22);
        // The index is captured by value, so each button keeps its own number after the loop
        // variable has moved on.
        button.OnClick.Add(gamemod, [gamemod, i] { gamemod->SelectMod(i); });
        gamemod->_buttons.emplace_back(&button);
    }
    return *gamemod;
}

// The second lives stored, under the apple counter during play, and the gold moment of one saving an attempt.
void BuildLives(Scene& scene, GameObject& hud, SessionHandler& session, KnifeHandler& knives) {
    GameObject& object = scene.CreateObject(names::Lives, &hud);
    Widgetise<Widget>(object, {0, 0}, {ReferenceWidth, ReferenceHeight});
    // The displayer sits on a full-size parent that stays active, while the count and the saved
    // banner below it are the parts switched off.
    auto* lives = object.AddComponent<LivesDisplayer>();
    lives->_sessionHandler = Ref<SessionHandler>(session);
    lives->_knifeHandler = Ref<KnifeHandler>(knives);

    GameObject& display = scene.CreateObject("LivesDisplay", &object);
    // The icon covers -48 to -12 and the count -4 to 48, so they stay 8 apart inside a box
    // reaching 55 either side.
    Widgetise<Widget>(display, {-200, -380}, {110, 44});
    GameObject& iconObject = scene.CreateObject("LivesIcon", &display);
    Image& icon = Widgetise<Image>(iconObject, {-30, 0}, {36, 36});
    icon.sprite = "heart";
    icon.raycastTarget = false;
    Text& count = Label(scene, display, names::LivesCount, "0", {22, 0}, 30, {1, 0.6f, 0.68f, 1});
    count.size = {52, 40};
    count.align = TextAlignment::Left;
    display.SetActive(false);
    lives->_display = Ref<GameObject>(display);
    lives->_icon = Ref<Image>(icon);
    lives->_countText = Ref<Text>(count);

    // In the open space between the target and the knife in hand.
    GameObject& banner = scene.CreateObject(names::LifeSaved, &object);
    Widgetise<Widget>(banner, {0, 60}, {440, 200});
    GameObject& heartObject = scene.CreateObject("LifeSavedHeart", &banner);
    Image& heart = Widgetise<Image>(heartObject, {0, -40}, {110, 110});
    heart.sprite = "heart";
    heart.raycastTarget = false;
    Text& word = Label(scene, banner, "LifeSavedText", "SAVED BY A LIFE!", {0, 52}, 34, ScreenGold);
    word.size = {420, 48};
    banner.SetActive(false);
    lives->_savedBanner = Ref<GameObject>(banner);
    lives->_savedHeart = Ref<Image>(heart);
    lives->_savedText = Ref<Text>(word);
}

// The handlers, wired as the play field expects.
Handlers BuildHandlers(Scene& scene, const Field& field, const Hud& hud, GamemodHandler& gamemod) {
    // These components share one object under the field. They are all added before the first is
    // wired, because the target and knife handlers refer to each other.
    GameObject& handlers = scene.CreateObject(names::Handlers, field.root);
    auto* experience = handlers.AddComponent<ExperienceHandler>();
    experience->_expBar = Ref<ExperienceBar>(hud.expBar);
    auto* targetHandler = handlers.AddComponent<TargetHandler>();
    auto* knifeHandler = handlers.AddComponent<KnifeHandler>();
    auto* obstacleHandler = handlers.AddComponent<ObstacleHandler>();
    // The target handler sees the experience handler only as an ExperienceCounter, and the mode
    // menu below only as a ModeSelector, so it depends on those interfaces and not on the
    // session's classes.
    targetHandler->_experienceHandler = Ref<ExperienceCounter>(experience);
    targetHandler->_knifeHandler = Ref<KnifeHandler>(knifeHandler);
    targetHandler->_gamemodHandler = Ref<ModeSelector>(&gamemod);
    targetHandler->_levelProgressDisplayer = Ref<LevelProgressDisplayer>(hud.progress);
    targetHandler->_hitScoreDisplayer = Ref<HitScoreDisplayer>(hud.hitScores);
    targetHandler->_targetMover = Ref<TargetMover>(field.mover);
    targetHandler->_spawners = field.spawners;
    knifeHandler->_targetHandler = Ref<TargetHandler>(targetHandler);
    knifeHandler->_hitScoreDisplayer = Ref<HitScoreDisplayer>(hud.hitScores);
    knifeHandler->_inputField = Ref<InputField>(hud.inputField);
    knifeHandler->_knifeSpawner = Ref<KnifeSpawner>(field.knifeSpawner);
    obstacleHandler->_targetHandler = Ref<TargetHandler>(targetHandler);
    obstacleHandler->_knifeHandler = Ref<KnifeHandler>(knifeHandler);
    return {experience, targetHandler, knifeHandler};
}

// The screens over the play field, and the session that leads from one to the next.
void BuildSession(Scene& scene, const Foundation& services, const ContentData& content, const Field& field,
                  const Hud& hud, const Handlers& handlers, GamemodHandler& gamemod) {
    Player& player = *services.player;
    // Built first, since the shop, the daily gifts and the session below all attach to these
    // handles. The knife handler is needed already here, which is why BuildHandlers runs earlier.
    const ScreenHandles screens = BuildScreens(scene, player, *handlers.knives);
    AddWinMoments(scene, *screens.winScreen.Get(), player);
    // The shop goes under the start screen's own parent, as its sibling, so hiding the start
    // screen does not hide the shop with it. The start screen must therefore have a parent.
    ShopScreen& shop = BuildShopScreen(scene, *screens.startScreen->Owner().Parent(), player, content.Shop);
    screens.startScreen->_shopScreen = Ref<UIScreen>(shop);
    DailyGiftScreen& dailyGifts = BuildDailyGifts(scene, screens, player, content);
    KnifeReveal& reveal = BuildKnifeReveal(scene);
    // One reveal serves the buyers and the daily gifts. Buyers on inactive objects are included,
    // otherwise those would be left without it; the shop must be fully built before this search.
    for (ItemBuyer* buyer : shop.Owner().GetComponentsInChildren<ItemBuyer>(Inactive::Include))
        buyer->_knifeReveal = Ref<KnifeReveal>(reveal);
    dailyGifts._knifeReveal = Ref<KnifeReveal>(reveal);
    // The mode buttons are the menu's: they go with the start screen when the first tap opens the
    // session, and take no press on any screen after it until the scene reloads.
    gamemod.Owner().SetParent(&screens.startScreen->Owner(), ParentMode::KeepLocal);
    // One object carries the reward, session, gift, apple and lottery handlers. The builders below
    // add theirs to it, so it has to exist before they are called.
    GameObject& sessionObject = scene.CreateObject(names::Session);
    auto* rewards = sessionObject.AddComponent<RewardHandler>();
    rewards->_rewardScreen = screens.rewardScreen;
    auto* session = sessionObject.AddComponent<SessionHandler>();
    session->_inputField = Ref<InputField>(hud.inputField);
    session->_rewardHandler = Ref<RewardHandler>(rewards);
    session->_targetHandler = Ref<TargetHandler>(handlers.targets);
    session->_knifeHandler = Ref<KnifeHandler>(handlers.knives);
    session->_experienceHandler = Ref<ExperienceHandler>(handlers.experience);
    session->_startScreen = screens.startScreen;
    session->_loseScreen = screens.loseScreen;
    screens.loseScreen->_targetHandler = Ref<TargetHandler>(handlers.targets);
    session->_winScreen = screens.winScreen;
    // Completes the experience handler from BuildHandlers, which ran before the reward and session
    // handlers were made.
    handlers.experience->_rewardHandler = Ref<RewardHandler>(rewards);
    handlers.experience->_sessionHandler = Ref<SessionHandler>(session);
    GiftHandler& gifts = BuildGiftHandler(scene, *services.templatesHolder, sessionObject, content);
    gifts._sessionHandler = Ref<SessionHandler>(session);
    gifts._targetHandler = Ref<TargetHandler>(handlers.targets);
    gifts._rewardHandler = Ref<RewardHandler>(rewards);
    gifts._giftScreen = screens.giftScreen;
    // Session and gifts refer to each other, as do session and apples below, so the second link
    // can be set only once the builder has returned.
    session->_giftHandler = Ref<GiftHandler>(gifts);
    handlers.experience->_giftHandler = Ref<GiftHandler>(gifts);
    AppleHandler& apples = BuildApples(scene, *services.templatesHolder, *hud.root, sessionObject, content);
    apples._targetHandler = Ref<TargetHandler>(handlers.targets);
    apples._sessionHandler = Ref<SessionHandler>(session);
    session->_appleHandler = Ref<AppleHandler>(apples);
    LotteryHandler& lottery = BuildLottery(scene, *services.templatesHolder, *field.root, *hud.root, sessionObject,
                                           *screens.lotteryScreen, player, content);
    lottery._knifeHandler = Ref<KnifeHandler>(handlers.knives);
    lottery._loseScreen = screens.loseScreen;
    lottery._hitScoreDisplayer = Ref<HitScoreDisplayer>(hud.hitScores);
    lottery._levelProgressDisplayer = Ref<LevelProgressDisplayer>(hud.progress);
    // BuildLottery returns only its handler, so the rewarder it adds is looked up on the session
    // object. The lookup has to follow that call; before it, nothing would be found and the
    // rewards would stay unlinked.
    if (auto* rewarder = sessionObject.GetComponent<LotteryRewarder>())
        rewarder->_rewardHandler = Ref<RewardHandler>(rewards);
    session->_lotteryHandler = Ref<LotteryHandler>(lottery);
    // This panel and the lives display take the finished session and knife handler, so they come
    // after the wiring above.
    BuildBoosterPanel(scene, *hud.root, *session, *handlers.targets, *handlers.knives);
    BuildLives(scene, *hud.root, *session, *handlers.knives);
    if (auto* missFlash = hud.root->GetComponent<MissFlash>())
        missFlash->_knifeHandler = Ref<KnifeHandler>(handlers.knives);
}

}  // namespace

// The order also follows from the data: the templates feed the target spawners, the player feeds
// the hud, the camera and backdrop feed the mode buttons, and the handlers need field, hud and
// buttons together. Moving a step can therefore break both its inputs and the wake order.
void BuildMainScene(Scene& scene, const ContentData& content) {
    // Objects are made in the order their components must wake and start (scene order).
    const Foundation services = BuildServices(scene, content);
    Animator& camera = BuildCamera(scene);
    const TargetTemplates targets = BuildTargetTemplates(scene, *services.templatesHolder);
    const Field field = BuildField(scene, targets, services.templates);
    Image& background = BuildBackdrop(scene);
    const Hud hud = BuildHud(scene, *services.templatesHolder, *services.player);
    GamemodHandler& gamemod = BuildModeButtons(scene, *hud.root, camera, background);
    const Handlers handlers = BuildHandlers(scene, field, hud, gamemod);
    BuildBossEntrance(scene, *hud.root, *handlers.targets);
    BuildSession(scene, services, content, field, hud, handlers, gamemod);
}

}  // namespace scenes
