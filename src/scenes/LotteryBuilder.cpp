#include "scenes/LotteryBuilder.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/AppleModels.h"
#include "content/LotteryModels.h"
#include "economy/Player.h"
#include "platform/Engine.h"
#include "platform/SceneCamera.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "playfield/Apple.h"
#include "playfield/AppleCounter.h"
#include "playfield/Lottery.h"
#include "playfield/LotterySpawner.h"
#include "scenes/WidgetBuilding.h"
#include "session/AppleHandler.h"
#include "session/ContinuePlayLottery.h"
#include "session/LotteryHandler.h"
#include "session/LotteryRewarder.h"
#include "session/LotteryScreen.h"

namespace scenes {

using namespace platform;

namespace {

// Lines of the reward list: the first round and three continues.
constexpr int RewardLines = 12;
constexpr float FirstLineY = -300;
constexpr float LineSpacing = 42;

// The words of the wheel's sections, kept over the sections as the wheel turns. The hud draws them over the world.
class LotteryLabels : public Cloneable<LotteryLabels> {
public:
    Ref<LotteryHandler> _lotteryHandler;
    std::vector<Ref<Text>> _labels;

    void Update() override {
        const Lottery* lottery = _lotteryHandler ? _lotteryHandler->CurrentLottery().Get() : nullptr;
        const std::optional<Camera> camera = lottery ? FindCamera() : std::nullopt;
        for (std::size_t i = 0; i < _labels.size(); ++i) {
            Text* label = _labels[i].Get();
            if (!label) continue;
            std::optional<glm::vec2> at;
            if (camera) {
                const float radians = LotteryModels::SectionMiddleDegrees(i, _labels.size()) * 3.14159265f / 180.0f;
                const Vec3 local(LotteryModels::LabelRadius * std::cos(radians),
                                 LotteryModels::LabelRadius * std::sin(radians), -LotteryModels::Thickness / 2);
                at = camera->WorldToReference(lottery->Owner().Position() + lottery->Owner().Rotation() * local);
            }
            label->Owner().SetActive(at.has_value());
            if (at) label->position = {at->x - ReferenceWidth / 2, at->y - ReferenceHeight / 2};
        }
    }

private:
    static std::optional<Camera> FindCamera() {
        std::optional<Camera> found;
        Engine::Current().ActiveScene().ForEachObject([&found](GameObject& object) {
            if (found || !object.ActiveInHierarchy()) return;
            if (auto* sceneCamera = object.GetComponent<SceneCamera>()) {
                Camera camera;
                camera.position = object.Position();
                camera.rotation = object.Rotation();
                camera.fieldOfViewDegrees = sceneCamera->fieldOfViewDegrees;
                found = camera;
            }
        });
        return found;
    }
};

}  // namespace

AppleHandler& BuildApples(Scene& scene, GameObject& templatesHolder, GameObject& hud, GameObject& sessionObject,
                          const ContentData& content) {
    Apple& apple = AppleModels::BuildAppleTemplate(scene, templatesHolder);
    AppleModels::AddAppleSpawners(templatesHolder, apple);

    // Top left, across from the balance.
    GameObject& counterObject = scene.CreateObject(names::AppleCounter, &hud);
    Widgetise<Widget>(counterObject, {-180, -440}, {150, 50});
    auto* counter = counterObject.AddComponent<AppleCounter>();
    GameObject& iconObject = scene.CreateObject("AppleIcon", &counterObject);
    Image& icon = Widgetise<Image>(iconObject, {-53, 0}, {42, 42});
    icon.sprite = "apple";
    icon.raycastTarget = false;
    Text& count = Label(scene, counterObject, names::AppleCountText, "0", {22, 0}, 30, {1, 0.55f, 0.5f, 1});
    count.size = {102, 44};
    count.align = TextAlignment::Left;
    counter->_countText = Ref<Text>(count);
    counterObject.SetActive(false);

    auto* handler = sessionObject.AddComponent<AppleHandler>();
    handler->_appleCounter = Ref<AppleCounter>(counter);
    handler->_indexesWhereSpawn = content.AppleIndexes;
    for (const MarkLevelData& level : content.MarkLevels)
        handler->_levelIndexesWhereSpawn[0].push_back(level.AppleIndexes);
    for (const CubeLevelData& level : content.CubeLevels)
        handler->_levelIndexesWhereSpawn[1].push_back(level.AppleIndexes);
    for (const FlatLevelData& level : content.FlatLevels)
        handler->_levelIndexesWhereSpawn[2].push_back(level.AppleIndexes);
    return *handler;
}

LotteryScreen& BuildLotteryScreen(Scene& scene, GameObject& canvas) {
    GameObject& object = scene.CreateObject(names::LotteryScreen, &canvas);
    Panel& panel = Widgetise<Panel>(object, {0, 0}, {ReferenceWidth, ReferenceHeight});
    panel.alpha = 0;
    panel.interactable = false;
    panel.blocksRaycasts = false;
    panel.background = ScreenDim;
    // Keeps presses from reaching the play field while the list is up.
    GameObject& catcher = scene.CreateObject("LotteryScreenCatcher", &object);
    Widget& catcherWidget = Widgetise<Widget>(catcher, {0, 0}, {ReferenceWidth, ReferenceHeight});
    catcherWidget.raycastTarget = true;
    auto* screen = object.AddComponent<LotteryScreen>();
    screen->_catcher = Ref<Widget>(catcherWidget);

    Label(scene, object, "LotteryTitle", "YOUR PRIZES", {0, -380}, 44, ScreenGold);
    for (int i = 0; i < RewardLines; ++i) {
        const std::string name = names::LotteryRewardPrefix + std::to_string(i);
        Text& line = Label(scene, object, name.c_str(), "", {0, FirstLineY + LineSpacing * float(i)}, 30);
        line.size = {360, 40};
        screen->_rewardsTexts.emplace_back(line);
    }

    Button& collect = MakeButton(scene, object, names::LotteryCollect, {0, 270}, {300, 84}, ScreenGreen);
    Caption(scene, collect, "LotteryCollectText", "COLLECT", 34);
    collect.OnClick.Add(screen, &LotteryScreen::Collect);
    screen->_collectButton = Ref<Button>(collect);

    Button& more = MakeButton(scene, object, names::LotteryContinue, {0, 380}, {340, 84}, ScreenGrey);
    // Interactable once the rewarded advertisement has loaded.
    more.interactable = false;
    Caption(scene, more, "LotteryContinueText", "+3 KNIVES (AD)", 30);
    auto* continuePlay = more.Owner().AddComponent<ContinuePlayLottery>();
    more.OnClick.Add(continuePlay, [continuePlay] { continuePlay->WatchAd(); });
    screen->_continueButton = Ref<Button>(more);
    return *screen;
}

LotteryHandler& BuildLottery(Scene& scene, GameObject& templatesHolder, GameObject& field, GameObject& hud,
                             GameObject& sessionObject, LotteryScreen& screen, Player& player,
                             const ContentData& content) {
    Lottery& wheel = LotteryModels::BuildLotteryTemplate(scene, templatesHolder, content.Lottery);
    auto* spawner = scene.CreateObject(names::LotterySpawner, &field).AddComponent<LotterySpawner>();
    spawner->_template = Ref<Lottery>(wheel);

    auto* rewarder = sessionObject.AddComponent<LotteryRewarder>();
    rewarder->_player = Ref<Player>(player);
    auto* handler = sessionObject.AddComponent<LotteryHandler>();
    handler->_lotterySpawner = Ref<LotterySpawner>(spawner);
    handler->_lotteryScreen = Ref<LotteryScreen>(screen);
    screen._lotteryHandler = Ref<LotteryHandler>(handler);
    screen._lotteryRewarder = Ref<LotteryRewarder>(rewarder);
    if (Button* more = screen._continueButton.Get())
        if (auto* continuePlay = more->Owner().GetComponent<ContinuePlayLottery>())
            continuePlay->_lotteryHandler = Ref<LotteryHandler>(handler);

    GameObject& labelsObject = scene.CreateObject(names::LotteryLabels, &hud);
    Widgetise<Widget>(labelsObject, {0, 0}, {ReferenceWidth, ReferenceHeight});
    auto* labels = labelsObject.AddComponent<LotteryLabels>();
    labels->_lotteryHandler = Ref<LotteryHandler>(handler);
    for (std::size_t i = 0; i < content.Lottery.Sections.size(); ++i) {
        const std::string name = "LotteryLabel" + std::to_string(i);
        Text& label = Label(scene, labelsObject, name.c_str(), content.Lottery.Sections[i].Label, {0, 0}, 18);
        label.size = {54, 24};
        label.Owner().SetActive(false);
        labels->_labels.emplace_back(label);
    }
    return *handler;
}

}  // namespace scenes
