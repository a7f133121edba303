#include "scenes/LotteryBuilder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/AppleModels.h"
#include "content/LotteryModels.h"
#include "content/PlayfieldLayout.h"
#include "economy/GameMode.h"
#include "economy/Player.h"
#include "platform/Engine.h"
#include "platform/SceneCamera.h"
#include "platform/Time.h"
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

// Where a point of the spinning wheel shows on the canvas; empty when the camera does not see it.
using WheelProjection = std::optional<glm::vec2>;

// The words of the wheel's sections, kept over the sections as the wheel turns, and the marker under the wheel
// where the knives strike. The word of the section that a knife would take now stands out, and the marker gives
// a little each time a border passes it, so the player feels the wheel slow down. The hud draws them over the
// world.
class LotteryLabels : public Cloneable<LotteryLabels> {
public:
    Ref<LotteryHandler> _lotteryHandler;
    // One a section, in section order: a text, or for Death an image.
    std::vector<Ref<Widget>> _labels;
    Ref<Image> _marker;

    void Update() override {
        const Lottery* lottery = _lotteryHandler ? _lotteryHandler->CurrentLottery().Get() : nullptr;
        const std::optional<Camera> camera = lottery ? FindCamera() : std::nullopt;
        std::optional<std::size_t> struck;
        float lowest = 2.0f;
        for (std::size_t i = 0; i < _labels.size(); ++i) {
            Widget* label = _labels[i].Get();
            if (!label) continue;
            WheelProjection at;
            if (camera) {
                const float radians = LotteryModels::SectionMiddleDegrees(i, _labels.size()) * Pi / 180.0f;
                const Vec3 direction = lottery->Owner().Rotation() * Vec3(std::cos(radians), std::sin(radians), 0);
                at = OnWheel(*camera, *lottery, direction * LotteryModels::LabelRadius);
                // Knives strike straight below the hub: the section whose middle points most nearly down.
                if (direction.y < lowest) {
                    lowest = direction.y;
                    struck = i;
                }
            }
            label->Owner().SetActive(at.has_value());
            if (at) label->position = {at->x - ReferenceWidth / 2, at->y - ReferenceHeight / 2};
        }
        if (struck != _struck) {
            if (_struck && struck) _kick = 1.0f;
            _struck = struck;
        }
        _kick = std::max(0.0f, _kick - Time::UnscaledDeltaTime() * KickFade);
        for (std::size_t i = 0; i < _labels.size(); ++i)
            if (Widget* label = _labels[i].Get())
                label->Owner().SetLocalScale(Vec3(struck == i ? StruckScale + 0.04f * _kick : 1.0f));
        if (Image* marker = _marker.Get()) {
            const WheelProjection at =
                camera ? OnWheel(*camera, *lottery, Vec3(0, -(LotteryModels::Radius + MarkerGap), 0)) : std::nullopt;
            marker->Owner().SetActive(at.has_value());
            if (at)
                marker->position = {at->x - ReferenceWidth / 2,
                                    at->y - ReferenceHeight / 2 + marker->size.y * 0.5f + MarkerDip * _kick};
        }
    }

private:
    static constexpr float Pi = 3.14159265f;
    static constexpr float StruckScale = 1.12f;
    static constexpr float KickFade = 7.0f;
    static constexpr float MarkerDip = 9.0f;
    // World units between the rim and the marker's tip.
    static constexpr float MarkerGap = 0.12f;

    // `offset` from the hub, in world axes, on the face the player sees.
    static WheelProjection OnWheel(const Camera& camera, const Lottery& lottery, Vec3 offset) {
        const Vec3 face = lottery.Owner().Rotation() * Vec3(0, 0, -LotteryModels::Thickness / 2);
        return camera.WorldToReference(lottery.Owner().Position() + face + offset);
    }

    // Takes the first active object with a SceneCamera and copies its current pose and lens. It is
    // called on each update while a wheel exists, so the words stay in place while the camera
    // moves between its views.
    static std::optional<Camera> FindCamera() {
        std::optional<Camera> found;
        Engine::Current().ActiveScene().ForEachObject([&found](GameObject& object) {
            // The walk over the scene is not cut short; once a camera is found, the remaining
            // visits return at once.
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

    std::optional<std::size_t> _struck;
    float _kick = 0;
};

// A name of two words or more is written over two lines, so it fits its slice.
std::string WheelWords(std::string_view name) {
    std::string words(name);
    if (const std::size_t space = words.find(' '); space != std::string::npos && words.size() > 6) words[space] = '\n';
    return words;
}

// Dark words on light slices, white on dark ones.
Color WordColour(const ColorRgb& slice) {
    const float light = (0.299f * slice.Red + 0.587f * slice.Green + 0.114f * slice.Blue) / 255.0f;
    return light > 0.6f ? Color{0.13f, 0.1f, 0.16f, 1} : Color{1, 1, 1, 1};
}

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
        handler->_levelIndexesWhereSpawn[ModeIndex(GameMode::Mark)].push_back(level.AppleIndexes);
    for (const CubeLevelData& level : content.CubeLevels)
        handler->_levelIndexesWhereSpawn[ModeIndex(GameMode::Cube)].push_back(level.AppleIndexes);
    for (const FlatLevelData& level : content.FlatLevels)
        handler->_levelIndexesWhereSpawn[ModeIndex(GameMode::Flat)].push_back(level.AppleIndexes);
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
    auto* spawner = scene.CreateObject(names::LotterySpawner, &field).AddComponent<LotterySpawner>();
    // Knives fly at the height of the hand and strike the wheel that far below its hub.
    Lottery& wheel = LotteryModels::BuildLotteryTemplate(scene, templatesHolder, content.Lottery,
                                                         spawner->LotteryPosition().y - layout::KnifeY);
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
        const LotterySectionData& section = content.Lottery.Sections[i];
        const std::string name = names::LotteryLabelPrefix + std::to_string(i);
        Widget* label = nullptr;
        if (section.Reward == RewardName::Death) {
            // Death has no name on the prize list; on the wheel it is a skull no one can miss.
            GameObject& object = scene.CreateObject(name, &labelsObject);
            Image& skull = Widgetise<Image>(object, {0, 0}, {64, 64});
            skull.sprite = "skull";
            skull.raycastTarget = false;
            label = &skull;
        } else {
            Text& words = Label(scene, labelsObject, name.c_str(), WheelWords(RewardLabel(section.Reward)), {0, 0}, 20,
                                WordColour(section.Color));
            // Small enough that no two neighbours meet at any turn of the wheel, the raised one included.
            words.size = {76, 44};
            label = &words;
        }
        label->Owner().SetActive(false);
        labels->_labels.emplace_back(label);
    }
    GameObject& markerObject = scene.CreateObject(names::LotteryMarker, &labelsObject);
    Image& marker = Widgetise<Image>(markerObject, {0, 0}, {46, 52});
    marker.sprite = "wheel-marker";
    marker.raycastTarget = false;
    markerObject.SetActive(false);
    labels->_marker = Ref<Image>(marker);
    return *handler;
}

}  // namespace scenes
