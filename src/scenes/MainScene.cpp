#include "scenes/MainScene.h"

#include "content/PlayfieldLayout.h"
#include "content/TemplateBuilder.h"
#include "economy/DataManager.h"
#include "economy/KnifeStorage.h"
#include "economy/MoneyDisplayer.h"
#include "economy/Player.h"
#include "platform/Engine.h"
#include "platform/SceneCamera.h"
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
#include "playfield/Cube.h"
#include "playfield/CubeSpawner.h"
#include "playfield/Flat.h"
#include "playfield/FlatSpawner.h"
#include "playfield/HitScore.h"
#include "playfield/HitScoreDisplayer.h"
#include "playfield/InputField.h"
#include "playfield/KnifeHandler.h"
#include "playfield/KnifeSpawner.h"
#include "playfield/LevelManager.h"
#include "playfield/LevelProgressDisplayer.h"
#include "playfield/Mark.h"
#include "playfield/MarkSpawner.h"
#include "playfield/ObstacleHandler.h"
#include "playfield/TargetHandler.h"
#include "playfield/TargetMover.h"
#include "playfield/TargetRotator.h"
#include "services/MetricaManager.h"
#include "services/SoundLibrary.h"
#include "services/SoundManager.h"
#include "session/ExperienceBar.h"
#include "session/ExperienceHandler.h"
#include "screens/StartScreen.h"
#include "session/GamemodHandler.h"
#include "session/RewardHandler.h"
#include "session/SessionHandler.h"
#include "scenes/ScreensBuilder.h"
#include "scenes/WidgetBuilding.h"

namespace scenes {

using namespace platform;
using Project::Scripts::Handlers::KnifeHandler;
using Project::Scripts::Handlers::TargetHandler;

namespace {

// A target template: its kind, its rotator, and the solid kinematic collider knives strike.
template <class Kind>
Target& TargetTemplate(Scene& scene, GameObject& holder, const char* name) {
    GameObject& object = scene.CreateObject(name, &holder);
    Target& target = *object.AddComponent<Kind>();
    object.AddComponent<TargetRotator>();
    object.AddComponent<Rigidbody>()->SetIsKinematic(true);
    return target;
}

}  // namespace

void BuildMainScene(Scene& scene, const ContentData& content) {
    // Objects are made in the order their components must wake and start: the save record
    // first, the level catalogue before the target handler spawns the first level.
    // The save record, analytics, advertising and sound live on the loading scene's object
    // that survives loads; this scene's own services come first.
    GameObject& services = scene.CreateObject("SceneServices");
    GameObject& templatesHolder = scene.CreateObject("Templates");
    templatesHolder.SetActive(false);
    const PlayfieldTemplates templates = BuildPlayfieldTemplates(content, scene, templatesHolder);

    auto* knifeStorage = services.AddComponent<KnifeStorage>();
    knifeStorage->_knives = templates.knives;
    knifeStorage->_knifePreviews = templates.knifePreviews;
    auto* levels = services.AddComponent<LevelManager>();
    levels->_markLevels = templates.markLevels;
    levels->_cubeLevels = templates.cubeLevels;
    levels->_flatLevels = templates.flatLevels;
    auto* player = services.AddComponent<Player>();

    // The camera, with a second, higher view for the modes that ask for it.
    GameObject& camera = scene.CreateObject("Camera");
    camera.AddComponent<SceneCamera>();
    const Vec3 firstView(0, 1.9f, -2.6f);
    const Vec3 secondView(0, 4.0f, -3.5f);
    camera.SetPosition(firstView);
    camera.SetEuler({3, 0, 0});
    auto* cameraAnimator = camera.AddComponent<Animator>();
    cameraAnimator->animations["EnableFirstView"] = [firstView](Animator& animator) {
        Tween::Move(animator.Owner(), firstView, 0.5f);
        Tween::Rotate(animator.Owner(), {3, 0, 0}, 0.5f);
    };
    cameraAnimator->animations["EnableSecondView"] = [secondView](Animator& animator) {
        Tween::Move(animator.Owner(), secondView, 0.5f);
        Tween::Rotate(animator.Owner(), {12, 0, 0}, 0.5f);
    };

    // Target templates.
    Target& markTemplate = TargetTemplate<Mark>(scene, templatesHolder, "MarkTarget");
    markTemplate.Owner().AddComponent<BoxCollider>()->SetSize(
        {layout::MarkColliderSize, layout::MarkColliderSize, layout::MarkColliderDepth});
    Target& cubeTemplate = TargetTemplate<Cube>(scene, templatesHolder, "CubeTarget");
    cubeTemplate.Owner().AddComponent<BoxCollider>()->SetSize(Vec3(layout::CubeColliderEdge));
    Target& flatTemplate = TargetTemplate<Flat>(scene, templatesHolder, "FlatTarget");
    auto* flatCollider = flatTemplate.Owner().AddComponent<CylinderCollider>();
    flatCollider->SetRadius(layout::FlatColliderRadius);
    flatCollider->SetHeight(layout::FlatColliderHeight);

    // The play field.
    GameObject& field = scene.CreateObject("Field");
    auto* mover = scene.CreateObject("TargetMover", &field).AddComponent<TargetMover>();
    mover->_cubeRotatePoints = templates.cubeFaceRotations;
    auto* markSpawner = scene.CreateObject("MarkSpawner", &field).AddComponent<MarkSpawner>();
    markSpawner->_template = Ref<Target>(markTemplate);
    markSpawner->_spawnY = layout::MarkY;
    auto* cubeSpawner = scene.CreateObject("CubeSpawner", &field).AddComponent<CubeSpawner>();
    cubeSpawner->_template = Ref<Target>(cubeTemplate);
    cubeSpawner->_spawnY = layout::CubeY;
    auto* flatSpawner = scene.CreateObject("FlatSpawner", &field).AddComponent<FlatSpawner>();
    flatSpawner->_template = Ref<Target>(flatTemplate);
    flatSpawner->_spawnY = layout::FlatY;
    GameObject& knifeSpawnerObject = scene.CreateObject("KnifeSpawner", &field);
    knifeSpawnerObject.SetPosition({0, layout::KnifeY, 0});
    auto* knifeSpawner = knifeSpawnerObject.AddComponent<KnifeSpawner>();

    // Screens: the background behind the world, then the read-outs and the menu.
    GameObject& backdrop = scene.CreateObject("BackgroundCanvas");
    backdrop.AddComponent<Canvas>()->sortOrder = -10;
    Widgetise<Widget>(backdrop, {0, 0}, {ReferenceWidth, ReferenceHeight});
    GameObject& backgroundObject = scene.CreateObject("Background", &backdrop);
    Image& background = Widgetise<Image>(backgroundObject, {0, 0}, {ReferenceWidth, ReferenceHeight});
    background.raycastTarget = false;

    GameObject& hud = scene.CreateObject("Hud");
    hud.AddComponent<Canvas>()->sortOrder = 0;
    Widgetise<Widget>(hud, {0, 0}, {ReferenceWidth, ReferenceHeight});
    GameObject& playAreaObject = scene.CreateObject(names::PlayArea, &hud);
    InputField& inputField = Widgetise<InputField>(playAreaObject, {0, 0}, {ReferenceWidth, ReferenceHeight});

    GameObject& progressObject = scene.CreateObject("LevelProgress", &hud);
    Widgetise<Widget>(progressObject, {0, -390}, {400, 110});
    auto* progress = progressObject.AddComponent<LevelProgressDisplayer>();
    progress->_levelText = Ref<Text>(Label(scene, progressObject, "LevelText", "1", {0, -22}, 40));
    GameObject& points = scene.CreateObject("Points", &progressObject);
    Widgetise<HorizontalLayout>(points, {0, 28}, {360, 28}).spacing = 12;
    progress->_container = Ref<GameObject>(points);
    GameObject& pointTemplate = scene.CreateObject("Point", &templatesHolder);
    Image& pointImage = Widgetise<Image>(pointTemplate, {0, 0}, {26, 26});
    pointImage.sprite = "point";
    pointImage.color = {0.45f, 0.45f, 0.5f, 1};
    pointImage.raycastTarget = false;
    GameObject& bossTemplate = scene.CreateObject("BossPoint", &templatesHolder);
    Image& bossImage = Widgetise<Image>(bossTemplate, {0, 0}, {38, 38});
    bossImage.sprite = "boss";
    bossImage.color = {0.45f, 0.45f, 0.5f, 1};
    bossImage.raycastTarget = false;
    progress->_pointTemplate = Ref<Image>(pointImage);
    progress->_bossTemplate = Ref<Image>(bossImage);
    progress->_enabledColor = {1.0f, 0.78f, 0.2f, 1};

    GameObject& coins = scene.CreateObject("Coins", &hud);
    Widgetise<Widget>(coins, {175, -440}, {160, 50});
    auto* money = coins.AddComponent<MoneyDisplayer>();
    money->_player = Ref<Player>(player);
    money->_moneyText = Ref<Text>(Label(scene, coins, "CoinsText", "0", {0, 0}, 30, {1, 0.85f, 0.3f, 1}));

    GameObject& expObject = scene.CreateObject("ExperienceBar", &hud);
    Panel& expPanel = Widgetise<Panel>(expObject, {0, -320}, {300, 40});
    expPanel.alpha = 0;
    expPanel.blocksRaycasts = false;
    GameObject& expSliderObject = scene.CreateObject("ExperienceSlider", &expObject);
    Slider& expSlider = Widgetise<Slider>(expSliderObject, {0, 0}, {300, 16});
    expSlider.maxValue = ExperienceBar::Capacity;
    auto* expBar = expObject.AddComponent<ExperienceBar>();
    expBar->_text = Ref<Text>(Label(scene, expObject, "ExperienceText", "", {0, -30}, 26, {0.6f, 1, 0.6f, 1}));

    GameObject& hitScoresObject = scene.CreateObject("HitScores", &hud);
    Widgetise<HorizontalLayout>(hitScoresObject, {0, 345}, {500, 34}).spacing = 6;
    auto* hitScores = hitScoresObject.AddComponent<HitScoreDisplayer>();
    GameObject& markTemplateObject = scene.CreateObject("HitMark", &templatesHolder);
    Image& markImage = Widgetise<Image>(markTemplateObject, {0, 0}, {18, 34});
    markImage.sprite = "knife_off";
    markImage.raycastTarget = false;
    markTemplateObject.AddComponent<HitScore>()->_scoreOn = "knife_on";
    hitScores->_scoreTemplate = Ref<HitScore>(markTemplateObject.GetComponent<HitScore>());

    GameObject& modes = scene.CreateObject("Modes", &hud);
    Widgetise<HorizontalLayout>(modes, {0, 420}, {480, 70}).spacing = 14;
    auto* gamemod = modes.AddComponent<GamemodHandler>();
    gamemod->_cameraAnimator = Ref<Animator>(cameraAnimator);
    gamemod->_background = Ref<Image>(background);
    gamemod->_backgroundSprites = {"background_mark", "background_cube", "background_flat"};
    const char* modeTitles[3] = {"TARGET", "CUBE", "FLAT"};
    for (int i = 0; i < 3; ++i) {
        GameObject& buttonObject = scene.CreateObject(names::ModeButtons[i], &modes);
        Button& button = Widgetise<Button>(buttonObject, {0, 0}, {140, 60});
        button.sprite = "button";
        button.color = {0.2f, 0.45f, 0.85f, 1};
        Label(scene, buttonObject, "Title", modeTitles[i], {0, 0}, 24).size = {140, 40};
        button.OnClick.Add(gamemod, [gamemod, i] { gamemod->SelectMod(i); });
        gamemod->_buttons.emplace_back(&button);
    }

    // The handlers, wired as the play field expects.
    GameObject& handlers = scene.CreateObject("Handlers", &field);
    auto* experience = handlers.AddComponent<ExperienceHandler>();
    experience->_expBar = Ref<ExperienceBar>(expBar);
    auto* targetHandler = handlers.AddComponent<TargetHandler>();
    auto* knifeHandler = handlers.AddComponent<KnifeHandler>();
    auto* obstacleHandler = handlers.AddComponent<ObstacleHandler>();
    targetHandler->_experienceHandler = Ref<ExperienceHandler>(experience);
    targetHandler->_knifeHandler = Ref<KnifeHandler>(knifeHandler);
    targetHandler->_gamemodHandler = Ref<GamemodHandler>(gamemod);
    targetHandler->_levelProgressDisplayer = Ref<LevelProgressDisplayer>(progress);
    targetHandler->_hitScoreDisplayer = Ref<HitScoreDisplayer>(hitScores);
    targetHandler->_targetMover = Ref<TargetMover>(mover);
    targetHandler->_spawners = {Ref<TargetSpawner>(markSpawner), Ref<TargetSpawner>(cubeSpawner),
                                Ref<TargetSpawner>(flatSpawner)};
    knifeHandler->_targetHandler = Ref<TargetHandler>(targetHandler);
    knifeHandler->_hitScoreDisplayer = Ref<HitScoreDisplayer>(hitScores);
    knifeHandler->_inputField = Ref<InputField>(inputField);
    knifeHandler->_knifeSpawner = Ref<KnifeSpawner>(knifeSpawner);
    obstacleHandler->_targetHandler = Ref<TargetHandler>(targetHandler);
    obstacleHandler->_knifeHandler = Ref<KnifeHandler>(knifeHandler);

    // The screens over the play field, and the session that leads from one to the next.
    const ScreenHandles screens = BuildScreens(scene, *player, *knifeHandler);
    // The mode buttons are the menu's: they go with the start screen when the first tap opens the
    // session, and take no press on any screen after it until the scene reloads.
    modes.SetParent(&screens.startScreen->Owner(), ParentMode::KeepLocal);
    GameObject& sessionObject = scene.CreateObject("Session");
    auto* rewards = sessionObject.AddComponent<RewardHandler>();
    rewards->_rewardScreen = screens.rewardScreen;
    auto* session = sessionObject.AddComponent<SessionHandler>();
    session->_inputField = Ref<InputField>(inputField);
    session->_rewardHandler = Ref<RewardHandler>(rewards);
    session->_targetHandler = Ref<TargetHandler>(targetHandler);
    session->_knifeHandler = Ref<KnifeHandler>(knifeHandler);
    session->_experienceHandler = Ref<ExperienceHandler>(experience);
    session->_startScreen = screens.startScreen;
    session->_loseScreen = screens.loseScreen;
    session->_winScreen = screens.winScreen;
    experience->_rewardHandler = Ref<RewardHandler>(rewards);
    experience->_sessionHandler = Ref<SessionHandler>(session);
}

}  // namespace scenes
