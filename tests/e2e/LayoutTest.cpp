// Every screen the driver can reach, played in-process, checked for widgets a player reads or
// presses lying over one another or over the knife in hand, for buttons too small for a thumb, and,
// before the first tap, for anything pressable where the thumb taps to throw.

#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/HeadlessDriver.h"
#include "driver/Script.h"
#include "economy/DataManager.h"
#include "game/AdManager.h"
#include "game/PersistentObject.h"
#include "host/GameHost.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/SceneCamera.h"
#include "platform/ScratchFolder.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DragArea.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputRouter.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/KnifeInHand.h"
#include "screens/UIScreen.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using scenetest::KnifeInHand;
using scenetest::ProjectedBounds;

// A widget a player reads or presses, as it stands on screen now.
struct Shown {
    std::string name;
    Rect bounds;
    const GameObject* object;
};

int CanvasOrder(const GameObject& object) {
    const GameObject* root = &object;
    while (root->Parent()) root = root->Parent();
    const Canvas* canvas = root->GetComponent<Canvas>();
    return canvas ? canvas->sortOrder : 0;
}

// Panels and frames carry the widgets on them; a rounded rectangle or a plain one is a frame, a
// picture is read.
bool IsReadOrPressed(const Widget& widget) {
    if (dynamic_cast<const Button*>(&widget) || dynamic_cast<const Slider*>(&widget)) return true;
    if (const auto* text = dynamic_cast<const Text*>(&widget)) return !text->text.empty();
    if (const auto* image = dynamic_cast<const Image*>(&widget))
        // A light behind a prize is a backdrop too.
        return !image->sprite.empty() && image->sprite != "rounded-square" && image->sprite != "glow";
    return false;
}

// A panel whose backdrop hides what lies under it (a screen's dimming, the advertisement).
bool Covers(const Widget& widget) {
    const auto* panel = dynamic_cast<const Panel*>(&widget);
    return panel && panel->background.a * Panel::EffectiveAlpha(widget.Owner()) >= 0.85f;
}

bool Overlap(const Rect& a, const Rect& b) {
    const glm::vec2 low = glm::max(a.Min(), b.Min()), high = glm::min(a.Max(), b.Max());
    return high.x - low.x > 0.5f && high.y - low.y > 0.5f;
}

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.Min().x >= outer.Min().x - 0.5f && inner.Min().y >= outer.Min().y - 0.5f &&
           inner.Max().x <= outer.Max().x + 0.5f && inner.Max().y <= outer.Max().y + 0.5f;
}

std::string Describe(const Shown& shown) {
    std::ostringstream out;
    out << shown.name << " [" << shown.bounds.position.x << ", " << shown.bounds.position.y << " "
        << shown.bounds.size.x << " x " << shown.bounds.size.y << "]";
    return out.str();
}

// The screen models on show (the cups, the reward's knife), each as its whole model's box: the
// pieces of a model together, so the staves of one cup are not taken for overlapping widgets.
std::vector<Shown> ScreenModels(Engine& engine) {
    std::vector<Shown> models;
    engine.ActiveScene().ForEachObject([&](GameObject& object) {
        if (!object.ActiveInHierarchy() || object.IsDestroyed() || Panel::EffectiveAlpha(object) <= 0.01f) return;
        const auto* renderer = object.GetComponent<MeshRenderer>();
        if (!renderer || !renderer->Enabled() || renderer->layer != MeshLayer::Screen) return;
        const std::optional<Rect> box = ProjectedBounds(ScreenCamera(), *renderer);
        if (!box) return;
        // The model is the object right under the nearest widget above the mesh.
        const GameObject* model = &object;
        while (model->Parent() && !model->Parent()->GetComponent<Widget>()) model = model->Parent();
        for (Shown& shown : models)
            if (shown.object == model) {
                const glm::vec2 low = glm::min(shown.bounds.Min(), box->Min()),
                                high = glm::max(shown.bounds.Max(), box->Max());
                shown.bounds = {low, high - low};
                return;
            }
        models.push_back({"model " + model->Name(), *box, model});
    });
    return models;
}

// What a player sees: visible read or pressed widgets, leaving out those a later covering panel
// hides, the knife in hand under them all and the screens' models.
std::vector<Shown> WhatThePlayerSees(Engine& engine, InputRouter& input) {
    input.ArrangeLayouts();
    const std::vector<Widget*> widgets = input.WidgetsInDrawOrder();
    std::vector<Shown> seen;
    if (const std::optional<Rect> knife = KnifeInHand(engine)) {
        bool covered = false;
        for (const Widget* widget : widgets)
            covered =
                covered || (CanvasOrder(widget->Owner()) >= 0 && Covers(*widget) && Inside(*knife, widget->Bounds()));
        if (!covered) seen.push_back({"knife in hand", *knife, engine.ActiveScene().Find("KnifeSpawner")});
    }
    for (const Shown& model : ScreenModels(engine)) seen.push_back(model);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const Widget& widget = *widgets[i];
        const GameObject& object = widget.Owner();
        if (CanvasOrder(object) < 0 || Panel::EffectiveAlpha(object) <= 0.01f || !IsReadOrPressed(widget)) continue;
        const Rect bounds = widget.Bounds();
        bool covered = false;
        for (std::size_t j = i + 1; j < widgets.size() && !covered; ++j)
            covered = Covers(*widgets[j]) && !object.IsDescendantOf(widgets[j]->Owner()) &&
                      Inside(bounds, widgets[j]->Bounds());
        if (!covered) seen.push_back({object.Name(), bounds, &object});
    }
    return seen;
}

// Pairs that may overlap, and why: none. A widget and one of its own ancestors (a caption or icon
// on its button, a label on its screen) are not a pair to begin with, and what a covering panel
// hides (the play field's read-outs under a screen's dimming, everything under the advertisement)
// is not seen.
bool Allowed(const Shown&, const Shown&) { return false; }

std::vector<std::string> Overlaps(const std::vector<Shown>& seen) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < seen.size(); ++i)
        for (std::size_t j = i + 1; j < seen.size(); ++j) {
            const Shown &a = seen[i], &b = seen[j];
            if (a.object->IsDescendantOf(*b.object) || b.object->IsDescendantOf(*a.object)) continue;
            if (Overlap(a.bounds, b.bounds) && !Allowed(a, b)) found.push_back(Describe(a) + " and " + Describe(b));
        }
    return found;
}

// The smallest a pressable widget may be either way: 48 dp on a phone 360 dp wide is 72, and 44 CSS px on a phone
// 320 px wide, where the 540 x 960 canvas is drawn at 0.59 of its size, is 75.
constexpr float ThumbTarget = 75;

// Where a player taps to throw: the lower 40 % of the screen, under the target, where the thumb of
// the hand holding the phone rests. Before the first tap every tap there must reach the play area.
constexpr float ThrowBandTop = ReferenceHeight * 0.6f;

// A button or drag area, unless it lies on a screen still settling after it opened: that takes no press yet, and its
// buttons are still growing to their size.
bool Pressable(const Shown& shown) {
    const auto* widget = shown.object->GetComponent<Widget>();
    if (!widget || !(dynamic_cast<const Button*>(widget) || dynamic_cast<const DragArea*>(widget))) return false;
    for (const GameObject* at = shown.object; at; at = at->Parent())
        if (const auto* screen = at->GetComponent<UIScreen>(); screen && screen->IsSettling()) return false;
    return true;
}

std::vector<std::string> TooSmall(const std::vector<Shown>& seen) {
    std::vector<std::string> found;
    for (const Shown& shown : seen)
        if (Pressable(shown) && (shown.bounds.size.x < ThumbTarget - 0.5f || shown.bounds.size.y < ThumbTarget - 0.5f))
            found.push_back(Describe(shown));
    return found;
}

std::vector<std::string> InTheThrowBand(const std::vector<Shown>& seen) {
    std::vector<std::string> found;
    for (const Shown& shown : seen)
        if (Pressable(shown) && shown.bounds.Max().y > ThrowBandTop + 0.5f) found.push_back(Describe(shown));
    return found;
}

struct Moment {
    const char* name;
    const char* ads;
    const char* save;  // a save of docs/screenshots/saves to start from, or empty
    std::vector<std::string> script;
    // The screen on show, checked so a moment that no longer reaches its screen fails.
    const char* shown;
    // Whether the knife in hand is in view, to be kept clear.
    bool knifeInView = false;
    // Whether a tap on the play field would throw the first knife now, so the throw band must be clear.
    bool beforeFirstTap = false;
};
void PrintTo(const Moment& moment, std::ostream* out) { *out << moment.name; }

const std::vector<std::string> WinFirstLevel = {"wait 6.5", "press DailyGiftClose",
                                                "tap",      "wait 0.4",
                                                "tap",      "wait 0.4",
                                                "tap",      "wait 1.4",
                                                "tap",      "wait 0.4",
                                                "tap",      "wait 0.4",
                                                "tap",      "wait 0.4",
                                                "tap",      "wait 3"};

// The first level won at the pace the screenshots play it, which cuts its gift box on the way.
const std::vector<std::string> GiftFirstLevel = {"frames 333", "press DailyGiftClose",
                                                 "frames 27",  "tap",
                                                 "wait 0.4",   "tap",
                                                 "wait 0.4",   "tap",
                                                 "wait 1.4",   "tap",
                                                 "wait 0.4",   "tap",
                                                 "wait 0.4",   "tap",
                                                 "wait 0.4",   "tap",
                                                 "wait 2.4"};

// A screenshot script of docs/screenshots/scripts, from the frame the main scene is up.
std::vector<std::string> ShotScript(const char* name) {
    std::vector<std::string> commands = {"frames 331"};
    std::ifstream file(fs::path(KNIFE_SOURCE_DIR) / "docs/screenshots/scripts" / (std::string(name) + ".script"));
    for (std::string line; std::getline(file, line);) {
        line = line.substr(0, line.find('#'));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) commands.push_back(line);
    }
    return commands;
}

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// Whether the named object is active and drawn now.
bool ShownNow(app::GameHost& host, const std::string& name) {
    bool shown = false;
    for (Scene* scene : {&host.Engine().PersistentScene(), &host.Engine().ActiveScene()})
        scene->ForEachObject([&](GameObject& object) {
            shown = shown || (object.Name() == name && object.ActiveInHierarchy() && !object.IsDestroyed() &&
                              Panel::EffectiveAlpha(object) > 0.5f);
        });
    return shown;
}

class LayoutTest : public ::testing::TestWithParam<Moment> {};

TEST_P(LayoutTest, NoTwoWidgetsAPlayerReadsOrPressesOverlap) {
    const Moment& moment = GetParam();
    ScratchFolder folder;
    if (*moment.save)
        fs::copy_file(fs::path(KNIFE_SOURCE_DIR) / "docs/screenshots/saves" / (std::string(moment.save) + ".json"),
                      folder.Path() / "GameData.json");
    app::HostOptions options;
    options.dataDir = folder.Path();
    options.contentDir = KNIFE_SOURCE_CONTENT_DIR;
    options.ads = moment.ads;
    app::GameHost host(options);
    std::ostringstream errors;
    ASSERT_TRUE(host.LoadContent(errors)) << errors.str();
    host.Start();
    app::HeadlessDriver driver(host, "layout.script", errors);
    for (const std::string& line : moment.script) {
        const app::ScriptParse parse = app::ParseScript(line, "layout.script");
        ASSERT_TRUE(parse.Ok()) << line << ": " << parse.error;
        ASSERT_EQ(driver.Run(parse.commands), 0) << line << ": " << errors.str();
    }
    ASSERT_TRUE(ShownNow(host, moment.shown)) << moment.shown << " is not on show";
    if (moment.knifeInView) {
        ASSERT_TRUE(KnifeInHand(host.Engine())) << "the knife in hand is not found";
    }
    const std::vector<Shown> seen = WhatThePlayerSees(host.Engine(), host.Input());
    EXPECT_GE(seen.size(), 2u) << "a screen shows something to read or press";
    for (const std::string& overlap : Overlaps(seen)) ADD_FAILURE() << "overlap: " << overlap;
    for (const std::string& small : TooSmall(seen)) ADD_FAILURE() << "under " << ThumbTarget << " px: " << small;
    if (moment.beforeFirstTap)
        for (const std::string& band : InTheThrowBand(seen)) ADD_FAILURE() << "in the throw band: " << band;
}

INSTANTIATE_TEST_SUITE_P(
    EveryScreen, LayoutTest,
    ::testing::Values(
        Moment{"Start", "never", "", {"wait 6.5", "press DailyGiftClose"}, "StartScreen", true, true},
        // Opened by itself on a first play; then with gifts claimed, one to claim and some waiting.
        Moment{"DailyGifts", "never", "", {"wait 6.5"}, "DailyGiftScreen"},
        Moment{"DailyGiftsWaiting", "never", "dailygifts", {"wait 6.5"}, "DailyGiftScreen"},
        Moment{"StartWithGiftBadge",
               "never",
               "dailygifts",
               {"wait 6.5", "press DailyGiftClose"},
               "DailyGiftBadge",
               true,
               true},
        // After a mode change the menu is still up and the next tap still throws the first knife.
        Moment{"StartCube",
               "never",
               "",
               {"wait 6.5", "press DailyGiftClose", "press ModeCube", "wait 0.8"},
               "StartScreen",
               true,
               true},
        Moment{"Shop",
               "never",
               "shop",
               {"wait 6.5", "press DailyGiftClose", "press ShopButton", "wait 0.5"},
               "ShopScreen"},
        Moment{"ShopSecondPage",
               "never",
               "shop",
               {"wait 6.5", "press DailyGiftClose", "press ShopButton", "drag ShopSwipeCommon -300", "wait 0.5"},
               "ShopScreen"},
        Moment{"ShopBuying",
               "never",
               "shop",
               {"wait 6.5", "press DailyGiftClose", "press ShopButton", "press ShopBuy", "wait 0.5"},
               "ShopScreen"},
        Moment{"ShopRewardTab",
               "never",
               "shop",
               {"wait 6.5", "press DailyGiftClose", "press ShopButton", "press ShopTabReward", "wait 0.3"},
               "ShopScreen"},
        Moment{"ShopLotteryTab",
               "never",
               "shop",
               {"wait 6.5", "press DailyGiftClose", "press ShopButton", "press ShopTabLottery", "wait 0.3"},
               "ShopScreen"},
        Moment{"Settings",
               "never",
               "",
               {"wait 6.5", "press DailyGiftClose", "press SettingsButton", "wait 0.6"},
               "SettingsScreen"},
        Moment{"SettingsOff",
               "never",
               "",
               {"wait 6.5", "press DailyGiftClose", "press SettingsButton", "wait 0.6", "press SoundToggle",
                "press MusicToggle"},
               "SettingsScreen"},
        Moment{"PlayMark",
               "never",
               "obstacles",
               {"wait 6.5", "press DailyGiftClose", "tap", "wait 0.6"},
               "PlayArea",
               true},
        Moment{"PlayCube",
               "never",
               "obstacles",
               {"wait 6.5", "press DailyGiftClose", "press ModeCube", "wait 0.8", "tap", "wait 0.6"},
               "PlayArea",
               true},
        Moment{"PlayFlat",
               "never",
               "obstacles",
               {"wait 6.5", "press DailyGiftClose", "press ModeFlat", "wait 0.8", "tap", "wait 0.6"},
               "PlayArea",
               true},
        // The first target broken: the experience gain shows with its bar.
        Moment{"ExperienceGain",
               "never",
               "",
               {"wait 6.5", "press DailyGiftClose", "tap", "wait 0.4", "tap", "wait 0.4", "tap", "wait 0.8"},
               "ExperienceBar"},
        // A knife of the first level cuts its gift box on the way: the gift screen comes before the win.
        Moment{"GiftScreen", "never", "", Then(GiftFirstLevel, {"wait 1"}), "GiftContinue"},
        Moment{"Win", "never", "", Then(WinFirstLevel, {"wait 1", "press GiftContinue", "wait 2"}), "WinScreen"},
        Moment{"Reward", "never", "reward", Then(WinFirstLevel, {"press WinContinue", "wait 2"}), "RewardScreen"},
        // The booster panel over play, and the slow mode running with its tint and countdown.
        Moment{"Boosters",
               "never",
               "boosters",
               {"wait 6.5", "press DailyGiftClose", "tap", "wait 2.5"},
               "SlowModeButton",
               true},
        Moment{"SlowMode",
               "never",
               "boosters",
               {"wait 6.5", "press DailyGiftClose", "tap", "wait 2.5", "press SlowModeButton", "wait 1"},
               "SlowModeTint",
               true},
        // Two lives stored: their read-out during play, and the moment one saves a careless second knife.
        Moment{"Lives", "never", "lives", {"wait 6.5", "press DailyGiftClose", "tap", "wait 1"}, "LivesDisplay", true},
        Moment{"LifeSaved",
               "never",
               "lives",
               {"wait 6.5", "press DailyGiftClose", "tap", "frames 3", "tap", "wait 0.3"},
               "LifeSaved",
               true},
        Moment{"LoseOffer",
               "never",
               "",
               {"wait 6.5", "press DailyGiftClose", "tap", "frames 3", "tap", "wait 1.5"},
               "SecondLifeButton"},
        Moment{"LoseNoThanksShown",
               "never",
               "",
               {"wait 6.5", "press DailyGiftClose", "tap", "frames 3", "tap", "wait 3"},
               "LoseNoThanks"},
        // The cup whole, before it falls apart, and then its pieces falling.
        Moment{
            "LoseCupWhole",
            "never",
            "",
            {"wait 6.5", "press DailyGiftClose", "tap", "frames 3", "tap", "wait 3", "press LoseNoThanks", "wait 0.3"},
            "LoseRestart"},
        Moment{
            "LoseCup",
            "never",
            "",
            {"wait 6.5", "press DailyGiftClose", "tap", "frames 3", "tap", "wait 3", "press LoseNoThanks", "wait 1.5"},
            "LoseRestart"},
        // The first cube level won with its three apples cut: the wheel with knives in it, and the list.
        Moment{"LotteryWheel", "never", "fresh", ShotScript("wheel"), "LotteryLabel0"},
        Moment{"LotteryList", "never", "fresh", ShotScript("prizes"), "LotteryCollect"},
        Moment{"KnifeRevealGift", "never", "dailygifts", ShotScript("reveal-gift"), "KnifeReveal"},
        Moment{"AdOverlay",
               "manual",
               "",
               {"ad rewarded loaded", "wait 6.5", "press DailyGiftClose", "tap", "frames 3", "tap", "wait 2",
                "press SecondLifeButton", "wait 0.5"},
               "AdOverlay"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
