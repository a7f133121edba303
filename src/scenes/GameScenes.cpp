/*
 * Connects the scene builders to the host that runs the game: it keeps the loaded content, lists
 * the scenes to build, and lets a driver press a close button, read the state or script an
 * advertisement. The content has to be set before the main scene is built, because that build asks
 * for it and throws when there is none. Scene objects are looked up by name at the time of each
 * call and no pointer to them is kept, so a call made in the loading scene simply finds fewer of
 * them.
 */
#include "scenes/GameScenes.h"

#include <stdexcept>

#include "economy/DataManager.h"
#include "economy/GameMode.h"
#include "economy/GiftTimer.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputRouter.h"
#include "playfield/HitScoreDisplayer.h"
#include "playfield/KnifeHandler.h"
#include "playfield/LevelProgressDisplayer.h"
#include "playfield/Lottery.h"
#include "playfield/Target.h"
#include "playfield/TargetHandler.h"
#include "scenes/DailyGiftBuilder.h"
#include "scenes/LoadingScene.h"
#include "scenes/MainScene.h"
#include "screens/UIScreen.h"
#include "session/AppleHandler.h"
#include "session/GiftHandler.h"
#include "session/LotteryHandler.h"
#include "shop/MenuSwiper.h"
#include "shop/Shop.h"

namespace scenes {

namespace {
// The content the running game plays.
struct LoadedContent {
    // Null until SetContent fills it; Content() turns that case into an exception instead of a
    // null reference.
    std::shared_ptr<const ContentData> content;
};
// Gives the slot itself, not a copy of the pointer, so SetContent can assign through it. The slot
// belongs to the current GameContext, so this file holds no global of its own.
std::shared_ptr<const ContentData>& CurrentContent() {
    return platform::GameContext::Current().Get<LoadedContent>().content;
}

// Tries the active scene first, then the persistent one. An object with the right name but without
// the component does not end the search: the next scene is still tried. Null means neither had it,
// which DumpState uses to leave a part of the record out.
template <class T>
T* FindComponent(const char* objectName) {
    platform::Engine& engine = platform::Engine::Current();
    for (platform::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()})
        if (platform::GameObject* object = scene->Find(objectName))
            if (T* component = object->GetComponent<T>()) return component;
    return nullptr;
}
}  // namespace

// Replacing the content gives up this share of the old one, so a reference taken earlier from
// Content() then lasts only while someone else still holds that content.
void SetContent(std::shared_ptr<const ContentData> content) { CurrentContent() = std::move(content); }

const ContentData& Content() {
    const std::shared_ptr<const ContentData>& content = CurrentContent();
    if (!content) throw std::logic_error("the scenes were asked for before the content was loaded");
    return *content;
}

// The lambda asks for the content when the main scene is built, not when this list is made, so the
// list itself can be fetched before SetContent.
std::vector<platform::SceneDefinition> GameScenes() {
    return {{"Loading", BuildLoadingScene},
            {"Main", [](platform::Scene& scene) { BuildMainScene(scene, Content()); }, {{"music", 1.0f, StartMusic}}}};
}

// Presses the real close button at its centre through the input router, so closing by key runs the
// same click handlers as a touch.
bool CloseTopScreen() {
    platform::Engine& engine = platform::Engine::Current();
    platform::InputRouter* input = platform::Services::GetInput();
    if (!input) return false;
    // Screens that a close button dismisses, topmost first.
    const std::pair<const char*, const char*> closable[] = {{"RewardScreen", "RewardClose"},
                                                            {"SettingsScreen", "SettingsClose"},
                                                            {"GiftScreen", "GiftContinue"},
                                                            {"ShopScreen", "ShopClose"},
                                                            {"DailyGiftScreen", "DailyGiftClose"}};
    // The first shown screen that has its button decides the result, and those below it are left
    // alone. With the settings open over the shop, one call presses SettingsClose and the shop
    // waits for the next call.
    for (const auto& [screenName, buttonName] : closable) {
        platform::GameObject* screen = engine.ActiveScene().Find(screenName);
        auto* ui = screen ? screen->GetComponent<UIScreen>() : nullptr;
        // Being active is not enough: a hidden screen can keep its object active and only be
        // transparent, as the gift screen is when built, so IsShown() is asked as well.
        if (!ui || !screen->ActiveInHierarchy() || !ui->IsShown()) continue;
        platform::GameObject* button = screen->FindInDescendants(buttonName);
        auto* widget = button ? button->GetComponent<platform::Widget>() : nullptr;
        if (!widget) continue;
        // The layout is brought up to date before Bounds() is read, or the press could land where
        // the button no longer is.
        input->ArrangeLayouts();
        // A press that does not act gives false, and no lower screen is tried after it.
        return input->Click(widget->Bounds().Center()).result == platform::ClickResult::Acted;
    }
    return false;
}

// The ordered JSON type keeps keys in the order they are written here, so moving a block changes
// the record's layout. The saved data is written in every scene; the parts read from components
// appear only when FindComponent finds them, so a reader must allow for missing keys.
nlohmann::ordered_json DumpState() {
    const GameData& data = DataManager::GameData();
    nlohmann::ordered_json state;
    state["coins"] = data.PlayerData.Money;
    state["boosters"] = {{"slowMode", data.PlayerData.SlowMode},
                         {"levelPass", data.PlayerData.LevelPass},
                         {"secondLife", data.PlayerData.SecondLife}};
    state["experience"] = data.PlayerData.Experience;
    state["levels"] = nlohmann::ordered_json::array();
    for (const GameMode mode : GameModes) state["levels"].push_back(SavedLevel(data.ProgressData, mode));
    state["mode"] = data.ProgressData.CurrentGamemod;
    state["knife"] = data.ShopData.CurrentKnifeIndex;
    state["ownedKnives"] = data.ShopData.OpenedKnives;
    using Project::Scripts::Handlers::KnifeHandler;
    using Project::Scripts::Handlers::TargetHandler;
    if (auto* knives = FindComponent<KnifeHandler>(names::Handlers)) {
        state["knifeCount"] = knives->KnifeAmount();
        state["throwAllowed"] = knives->CanThrowKnife();
    }
    if (auto* targets = FindComponent<TargetHandler>(names::Handlers)) {
        state["targetsLeft"] = int(targets->Targets().size());
        state["targetHits"] = targets->CurrentHitToBreak();
    }
    if (auto* hits = FindComponent<HitScoreDisplayer>(names::HitScores)) {
        state["hitMarks"] = int(hits->Scores().size());
        state["litHitMarks"] = hits->HitCount();
    }
    if (auto* progress = FindComponent<LevelProgressDisplayer>(names::LevelProgress)) {
        // Colours are compared exactly, so a point with a shade between the two states is not
        // counted. An empty reference still counts in progressPoints but never in colouredPoints.
        int coloured = 0;
        for (const auto& point : progress->Points())
            if (point && (point->color == progress->_enabledColor || point->color == progress->_bossEnabledColor))
                ++coloured;
        state["progressPoints"] = int(progress->Points().size());
        state["colouredPoints"] = coloured;
    }
    if (auto* gifts = FindComponent<GiftHandler>(names::Session)) state["hasGift"] = gifts->HasGift();
    if (auto* timer = FindComponent<GiftTimer>(names::DailyGiftScreen))
        state["dailyGifts"] = {{"unlocked", data.DailyGiftsData.UnlockedGifts},
                               {"picked", data.DailyGiftsData.PickedGifts},
                               {"countdown", timer->TimeText()}};
    // Written only while they say something, so records of ordinary play keep their shape: the apples once one is
    // cut, the lottery while it runs.
    if (auto* apples = FindComponent<AppleHandler>(names::Session); apples && apples->SlicedAppleCount() > 0)
        state["apples"] = apples->SlicedAppleCount();
    if (auto* lottery = FindComponent<LotteryHandler>(names::Session); lottery && lottery->IsRunning()) {
        nlohmann::ordered_json rewards = nlohmann::ordered_json::array();
        for (RewardName reward : lottery->Rewards()) rewards.push_back(std::string(RewardNameText(reward)));
        // The lottery can be running with no wheel present, so the pointer is checked and
        // knivesLeft is then 0.
        const Lottery* wheel = lottery->CurrentLottery().Get();
        state["lottery"] = {{"rewards", rewards},
                            {"cap", lottery->MaxRewardCount()},
                            {"knivesLeft", wheel ? wheel->HitToBreak : 0},
                            {"lost", lottery->IsLost()},
                            {"collected", lottery->IsCollected()}};
    }
    // Written only while it is not 1 (the slow mode runs), so records of ordinary play keep their shape.
    if (const float timeScale = platform::Time::TimeScale(); timeScale != 1) state["timeScale"] = timeScale;
    // Takes both tests, active and shown, as CloseTopScreen does. With no screen up the list is
    // written empty, not left out.
    nlohmann::ordered_json shown = nlohmann::ordered_json::array();
    platform::Engine::Current().ActiveScene().ForEachObject([&](platform::GameObject& object) {
        if (auto* screen = object.GetComponent<UIScreen>(); screen && object.ActiveInHierarchy() && screen->IsShown())
            shown.push_back(object.Name());
    });
    state["screens"] = shown;
    // While the shop is open: the tab and page in view and the selected item's knife.
    if (auto* shop = FindComponent<Shop>("ShopScreen"); shop && shop->Owner().ActiveInHierarchy()) {
        // The page is written only if an active section has a swiper; should several sections be
        // active, the last one wins.
        nlohmann::ordered_json record;
        record["section"] = shop->CurrentSection();
        for (const auto& section : shop->_shopSections)
            if (section && section->Owner().ActiveSelf())
                if (auto* swiper = section->Owner().GetComponentInChildren<MenuSwiper>())
                    record["page"] = swiper->CurrentPage();
        // With no item selected the key stays, holding a JSON null, so it cannot be mistaken for
        // knife 0.
        record["selected"] = shop->CurrentItem() ? nlohmann::ordered_json(shop->CurrentItem()->Index()) : nullptr;
        state["shop"] = record;
    }
    return state;
}

// False also when the network is there but Script() turns the kind or outcome down.
bool ScriptAdvertisement(const std::string& kind, const std::string& outcome) {
    platform::SimulatedAdNetwork* network = platform::SimulatedAdNetwork::Installed();
    return network && network->Script(kind, outcome);
}

}  // namespace scenes
