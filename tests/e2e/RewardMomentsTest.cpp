// The lottery wheel and the reward moments, played in-process through the driver from the screenshot scripts:
// one name per reward wherever the player reads it, the wheel framed with its marker, and the knife reveals that
// a purchase and a knife gift bring.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "content/LotteryModels.h"
#include "driver/HeadlessDriver.h"
#include "driver/Script.h"
#include "economy/DataManager.h"
#include "economy/KnifeStorage.h"
#include "game/AdManager.h"
#include "game/PersistentObject.h"
#include "host/GameHost.h"
#include "platform/GameObject.h"
#include "platform/SceneCamera.h"
#include "platform/ScratchFolder.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widget.h"
#include "playfield/Lottery.h"
#include "playfield/LotterySection.h"
#include "playfield/RewardName.h"
#include "screens/KnifeReveal.h"
#include "screens/KnifeShowcase.h"
#include "screens/UIScreen.h"
#include "session/LotteryHandler.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

// The one table of names: what the wheel, the prize list and play must all call each reward.
struct Named {
    RewardName reward;
    // Empty for Death, which the wheel shows as a picture instead of a word.
    const char* word;
};
constexpr Named Names[] = {
    {RewardName::TenCoins, "10 coins"},
    {RewardName::TwentyCoins, "20 coins"},
    {RewardName::ThirtyCoins, "30 coins"},
    {RewardName::Slow, "Slow"},
    {RewardName::LevelPass, "Level Pass"},
    {RewardName::SecondChance, "Second Chance"},
    {RewardName::Skin, "Skin"},
    {RewardName::Death, ""},
};

// A reward missing from the table fails the test here, and the '?' keeps the caller's comparison
// from passing by matching Death's empty word.
std::string WordFor(RewardName reward) {
    for (const Named& named : Names)
        if (named.reward == reward) return named.word;
    ADD_FAILURE() << "no name in the table for reward " << int(reward);
    return "?";
}

// A label broken over lines reads as the words with spaces.
std::string AsRead(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Turns a screenshot script into one command per element, without comments, trailing spaces or
// blank lines, so that tests can append their own commands or go on from where the picture is
// taken.
std::vector<std::string> ShotScript(const char* name) {
    std::vector<std::string> commands = {"frames 331"};
    std::ifstream file(fs::path(KNIFE_SOURCE_DIR) / "docs/screenshots/scripts" / (std::string(name) + ".script"));
    // An ASSERT cannot be used in a function that returns a value. When the file is missing the
    // failure is recorded and only the first command is returned.
    EXPECT_TRUE(file) << name;
    for (std::string line; std::getline(file, line);) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty()) commands.push_back(line);
    }
    return commands;
}

// One game on a fresh data folder (from a save of docs/screenshots/saves when named), run through the driver.
class Game {
public:
    // The save must be in the folder before the host starts, and content is loaded before Start.
    // An empty save name leaves the folder empty, which gives a first play. Failures use EXPECT
    // because a constructor cannot return early through ASSERT.
    explicit Game(const std::string& save, const char* ads = "never") {
        if (!save.empty())
            fs::copy_file(fs::path(KNIFE_SOURCE_DIR) / "docs/screenshots/saves" / (save + ".json"),
                          _folder.Path() / "GameData.json");
        app::HostOptions options;
        options.dataDir = _folder.Path();
        options.contentDir = KNIFE_SOURCE_CONTENT_DIR;
        options.ads = ads;
        _host = std::make_unique<app::GameHost>(options);
        EXPECT_TRUE(_host->LoadContent(_errors)) << _errors.str();
        _host->Start();
        _driver = std::make_unique<app::HeadlessDriver>(*_host, "moments.script", _errors);
    }

    void Run(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            const app::ScriptParse parse = app::ParseScript(line, "moments.script");
            ASSERT_TRUE(parse.Ok()) << line << ": " << parse.error;
            ASSERT_EQ(_driver->Run(parse.commands), 0) << line << ": " << _errors.str();
        }
    }

    GameObject* Find(const std::string& name) { return _host->Engine().ActiveScene().Find(name); }

    // Null means either that no object has the name or that it lacks the component; callers assert
    // on the result before using it.
    template <class T>
    T* Component(const std::string& name) {
        GameObject* object = Find(name);
        return object ? object->GetComponent<T>() : nullptr;
    }

    // Finds a component whose object's name is not known. The callback keeps the first hit and
    // passes over objects already marked destroyed.
    template <class T>
    T* First() {
        T* found = nullptr;
        _host->Engine().ActiveScene().ForEachObject([&](GameObject& object) {
            if (!found && !object.IsDestroyed()) found = object.GetComponent<T>();
        });
        return found;
    }

    // Builds a camera from the first active object with an enabled SceneCamera: place and rotation
    // come from the object, field of view from the component. The result is a copy, so it goes
    // stale if the scene camera moves in later frames. Empty when no camera is on.
    std::optional<Camera> PlayCamera() {
        std::optional<Camera> view;
        _host->Engine().ActiveScene().ForEachObject([&](GameObject& object) {
            if (view || !object.ActiveInHierarchy()) return;
            if (const auto* camera = object.GetComponent<SceneCamera>(); camera && camera->Enabled()) {
                view = Camera{};
                view->position = object.Position();
                view->rotation = object.Rotation();
                view->fieldOfViewDegrees = camera->fieldOfViewDegrees;
            }
        });
        return view;
    }

private:
    // Members are destroyed in reverse order: the driver goes before the host it refers to, and
    // both go before the error stream and the data folder.
    ScratchFolder _folder;
    std::ostringstream _errors;
    std::unique_ptr<app::GameHost> _host;
    std::unique_ptr<app::HeadlessDriver> _driver;
};

// Compares one table with every place a reward is named: the label function, the wheel's sections,
// the booster buttons and the prize list. The wheel is checked before the taps, since those play
// it on to the list.
TEST(RewardNames, TheWheelTheListAndPlayCallEachRewardByOneName) {
    for (const Named& named : Names) EXPECT_EQ(RewardLabel(named.reward), named.word) << int(named.reward);

    Game game("fresh");
    game.Run(ShotScript("wheel"));
    auto* handler = game.First<LotteryHandler>();
    ASSERT_NE(handler, nullptr);
    const Lottery* wheel = handler->CurrentLottery().Get();
    ASSERT_NE(wheel, nullptr) << "the wheel is up";
    std::vector<RewardName> onWheel;
    for (std::size_t i = 0; i < wheel->Sections().size(); ++i) {
        const LotterySection* section = wheel->Sections()[i].Get();
        ASSERT_NE(section, nullptr);
        const RewardName reward = section->_name;
        onWheel.push_back(reward);
        // Label i belongs to section i, so the section's reward decides what that label must show.
        GameObject* label = game.Find("LotteryLabel" + std::to_string(i));
        ASSERT_NE(label, nullptr) << i;
        ASSERT_TRUE(label->ActiveInHierarchy()) << "section " << i << "'s word is shown";
        if (reward == RewardName::Death) {
            const auto* skull = label->GetComponent<Image>();
            ASSERT_NE(skull, nullptr) << "Death shows a picture";
            EXPECT_EQ(skull->sprite, "skull");
            EXPECT_GE(skull->size.x, 48) << "a skull seen at a glance";
            EXPECT_EQ(WordFor(reward), "");
        } else {
            const auto* words = label->GetComponent<Text>();
            ASSERT_NE(words, nullptr) << i;
            EXPECT_EQ(AsRead(words->text), WordFor(reward)) << "wheel, section " << i;
            EXPECT_GE(words->fontSize, 20) << "readable at a glance";
        }
    }
    // Guards the loop above: a reward missing from the wheel would otherwise have its label go
    // unchecked without a failure.
    for (const Named& named : Names)
        EXPECT_NE(std::find(onWheel.begin(), onWheel.end(), named.reward), onWheel.end())
            << "the shipped wheel carries " << named.word << ", so every name is read here";

    // Play's words: the booster buttons are the boosters the wheel gives.
    for (const auto& [caption, reward] :
         {std::pair{"SlowModeText", RewardName::Slow}, std::pair{"SkipTargetText", RewardName::LevelPass}}) {
        const Text* text = game.Component<Text>(caption);
        ASSERT_NE(text, nullptr) << caption;
        EXPECT_EQ(AsRead(text->text), WordFor(reward)) << caption;
    }

    // The prize list of the same wheel, three knives in.
    game.Run({"tap", "wait 1.0", "tap", "wait 3"});
    // The three knives thrown must each have left a reward, or the loop below would check too few
    // lines, or none.
    ASSERT_GE(handler->Rewards().size(), 3u) << "the list is up";
    for (std::size_t i = 0; i < handler->Rewards().size(); ++i) {
        const Text* line = game.Component<Text>("LotteryReward" + std::to_string(i));
        ASSERT_NE(line, nullptr) << i;
        // Compared without AsRead, so a list line must hold the plain words, with no line break in
        // them.
        EXPECT_EQ(line->text, WordFor(handler->Rewards()[i])) << "list, line " << i;
    }
}

// Measures the wheel in screen units by projecting its rim through the play camera, then checks
// the marker and the labels against that box. The camera and box are taken before further frames
// run, and the overlap check comes last because it moves the game on.
TEST(LotteryWheel, FillsMostOfTheWidthWithItsMarkerUnderTheHubAndTheStruckWordRaised) {
    Game game("fresh");
    game.Run(ShotScript("wheel"));
    auto* handler = game.First<LotteryHandler>();
    ASSERT_NE(handler, nullptr);
    const Lottery* wheel = handler->CurrentLottery().Get();
    ASSERT_NE(wheel, nullptr);
    const std::optional<Camera> camera = game.PlayCamera();
    ASSERT_TRUE(camera);
    // The rim as the player sees it: points round the wheel's face, wherever it has turned to.
    glm::vec2 low(1e9f), high(-1e9f);
    // 72 points are 5 degrees apart. The spacing is small enough for the box of these points to
    // stand for the rim, whatever the wheel's angle.
    for (int step = 0; step < 72; ++step) {
        const float angle = float(step) * 6.2831853f / 72.0f;
        // The point lies on the wheel's front face, half a thickness from its middle, and is then
        // turned and moved with the wheel.
        const Vec3 local(LotteryModels::Radius * std::cos(angle), LotteryModels::Radius * std::sin(angle),
                         -LotteryModels::Thickness / 2);
        const auto point = camera->WorldToReference(wheel->Owner().Position() + wheel->Owner().Rotation() * local);
        ASSERT_TRUE(point);
        low = glm::min(low, *point);
        high = glm::max(high, *point);
    }
    // A Rect takes its low corner and its size, not two corners.
    const std::optional<Rect> box = Rect{low, high - low};
    const float share = box->size.x / ReferenceWidth;
    EXPECT_GT(share, 0.65f) << "the wheel is the centre of the screen";
    EXPECT_LT(share, 0.8f) << "and leaves room round it";
    EXPECT_NEAR(box->Center().x, ReferenceWidth / 2, 4);

    const auto* marker = game.Component<Image>("LotteryMarker");
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(marker->Owner().ActiveInHierarchy());
    const Rect mark = marker->Bounds();
    EXPECT_NEAR(mark.Center().x, box->Center().x, 3) << "under the hub, where every knife strikes";
    // Screen y grows downward, so a larger y is lower. The marker's top edge must lie between the
    // hub and 20 units past the bottom of the rim.
    EXPECT_GT(mark.Min().y, box->Center().y) << "below the hub";
    EXPECT_LT(mark.Min().y, box->Max().y + 20) << "at the rim";

    // Exactly one word stands out: the section whose middle points most nearly down, where knives strike.
    std::size_t raised = 0, expected = 0;
    // Above any value the ratio below can take, which is at most 1, so the first section always
    // replaces it.
    float lowest = 2;
    const std::size_t count = wheel->Sections().size();
    for (std::size_t i = 0; i < count; ++i) {
        const GameObject* label = game.Find("LotteryLabel" + std::to_string(i));
        ASSERT_NE(label, nullptr);
        if (label->LocalScale().x > 1.01f) ++raised;
        // From the hub to the section. Its y divided by its length is 1 for straight up and -1 for
        // straight down, so the smallest value marks the section knives strike. This is world
        // space, where y grows upward, unlike the screen boxes above.
        const Vec3 middle = wheel->Sections()[i]->Owner().Position() - wheel->Owner().Position();
        if (middle.y / glm::length(middle) < lowest) {
            lowest = middle.y / glm::length(middle);
            expected = i;
        }
    }
    EXPECT_EQ(raised, 1u);
    EXPECT_GT(game.Find("LotteryLabel" + std::to_string(expected))->LocalScale().x, 1.01f);

    // However the wheel has turned, no two words meet.
    for (int moment = 0; moment < 24; ++moment) {
        // 24 steps of 7 frames sample the turning wheel over 168 frames.
        game.Run({"frames 7"});
        std::vector<Rect> words;
        for (std::size_t i = 0; i < count; ++i)
            words.push_back(game.Find("LotteryLabel" + std::to_string(i))->GetComponent<Widget>()->Bounds());
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t j = i + 1; j < count; ++j) {
                // The larger of the low corners and the smaller of the high ones bound the shared
                // area, which exists only if it has both width and height. Words spanning 0 to 10
                // and 10 to 20 give 10 and 10, so touching edges do not count as meeting.
                const glm::vec2 lowCorner = glm::max(words[i].Min(), words[j].Min());
                const glm::vec2 highCorner = glm::min(words[i].Max(), words[j].Max());
                EXPECT_FALSE(highCorner.x > lowCorner.x && highCorner.y > lowCorner.y)
                    << "words " << i << " and " << j << " meet, frame " << moment * 7;
            }
    }
}

// One way of getting something outside play: the save to start from, the script that leads there
// and what must then be on show. The last two fields are read only when a knife is revealed.
struct RevealCase {
    const char* name;
    const char* save;
    const char* script;
    std::optional<int> knife;  // the knife revealed (-1: the one just bought), empty when none is
    const char* pressThrough;  // a button of the screen under the reveal, pressed while it shows
    const char* screenClosed;  // the screen that press closes
};
// GoogleTest finds this by argument lookup and prints the case's name in failures instead of the
// struct's raw bytes.
void PrintTo(const RevealCase& c, std::ostream* out) { *out << c.name; }

class KnifeRevealTest : public ::testing::TestWithParam<RevealCase> {};

// Follows a reveal from start to end: the right knife is shown and turns, a press meanwhile
// reaches the screen below, and the reveal then goes by itself with the owned knives and the one
// in use unchanged. The case without a knife checks only that nothing is shown.
TEST_P(KnifeRevealTest, AKnifeGotOutsidePlayIsRevealedWithoutTakingAPressOrAnyGoods) {
    const RevealCase& c = GetParam();
    Game game(c.save);
    game.Run(ShotScript(c.script));
    auto* reveal = game.Component<KnifeReveal>("KnifeReveal");
    ASSERT_NE(reveal, nullptr);
    // True only for an empty optional. A value of -1 still counts as a knife, the one just bought,
    // while RevealedKnife uses -1 for nothing on show.
    if (!c.knife) {
        EXPECT_EQ(reveal->RevealedKnife(), -1);
        EXPECT_LT(Panel::EffectiveAlpha(reveal->Owner()), 0.01f);
        return;
    }
    // A copy, not a reference, so the last two checks compare the data after the reveal with what
    // it was during it.
    const ShopData owned = DataManager::GameData().ShopData;
    // For KnifeGift this is 6; for Purchase the -1 is replaced by the knife now in use.
    const int knife = *c.knife >= 0 ? *c.knife : owned.CurrentKnifeIndex;
    ASSERT_EQ(reveal->RevealedKnife(), knife) << "the knife just got is on show";
    EXPECT_GT(Panel::EffectiveAlpha(reveal->Owner()), 0.9f);
    EXPECT_EQ(owned.CurrentKnifeIndex, knife) << "the revealed knife is the one now in use";
    EXPECT_NE(std::find(owned.OpenedKnives.begin(), owned.OpenedKnives.end(), knife), owned.OpenedKnives.end());
    const Text* name = game.Component<Text>("KnifeRevealName");
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->text.empty());
    EXPECT_EQ(name->text, KnifeStorage::KnifeName(knife));
    GameObject* stand = game.Find("KnifeRevealStand");
    ASSERT_NE(stand, nullptr);
    ASSERT_EQ(stand->Children().size(), 1u) << "the knife stands in the light";
    // Read before the frames run, so that the check after them measures movement and not just a
    // nonzero angle.
    const float turned = game.Component<KnifeShowcase>("KnifeReveal")->Turned();
    game.Run({"frames 6"});
    EXPECT_GT(game.Component<KnifeShowcase>("KnifeReveal")->Turned(), turned + 3) << "it keeps turning";

    // The press goes on to the screen under the reveal, as it would without it.
    const auto* under = game.Component<UIScreen>(c.screenClosed);
    ASSERT_NE(under, nullptr);
    // The shop shows by being active, the other screens by their panels.
    const auto up = [under] {
        return under->Owner().ActiveInHierarchy() && Panel::EffectiveAlpha(under->Owner()) > 0.5f;
    };
    // The screen must be up before the press, or finding it closed afterwards would prove nothing.
    ASSERT_TRUE(up());
    game.Run({std::string("press ") + c.pressThrough, "frames 2"});
    EXPECT_FALSE(up()) << c.pressThrough << " reached its screen";

    game.Run({"wait 2.5"});
    EXPECT_EQ(reveal->RevealedKnife(), -1) << "the moment passes by itself";
    EXPECT_LT(Panel::EffectiveAlpha(reveal->Owner()), 0.01f);
    // The stand itself stays in the scene, so the pointer found earlier is still used; only the
    // knife under it must go.
    EXPECT_TRUE(stand->Children().empty()) << "the preview is gone";
    EXPECT_EQ(DataManager::GameData().ShopData.OpenedKnives, owned.OpenedKnives);
    EXPECT_EQ(DataManager::GameData().ShopData.CurrentKnifeIndex, owned.CurrentKnifeIndex);
}

// The case name becomes the end of the test's name, so it must be unique and hold only letters and
// digits. CoinGift starts without a save and leaves the button and screen empty, as its test
// returns before using them.
INSTANTIATE_TEST_SUITE_P(OutsidePlay, KnifeRevealTest,
                         ::testing::Values(RevealCase{"Purchase", "shop", "reveal-buy", -1, "ShopClose", "ShopScreen"},
                                           RevealCase{"KnifeGift", "dailygifts", "reveal-gift", 6, "DailyGiftClose",
                                                      "DailyGiftScreen"},
                                           RevealCase{"CoinGift", "", "dailygifts-claimed", std::nullopt, "", ""}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The same two promises for the screen shown after a won knife: its name matches the knife in use,
// and it keeps turning. Here the showcase is a component of the screen object itself.
TEST(RewardScreenKnife, NamedAndTurningInItsLight) {
    Game game("reward");
    game.Run(ShotScript("reward"));
    GameObject* screen = game.Find("RewardScreen");
    ASSERT_NE(screen, nullptr);
    const int knife = DataManager::GameData().ShopData.CurrentKnifeIndex;
    const Text* name = game.Component<Text>("RewardKnifeName");
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->text.empty());
    EXPECT_EQ(name->text, KnifeStorage::KnifeName(knife));
    const auto* showcase = screen->GetComponent<KnifeShowcase>();
    ASSERT_NE(showcase, nullptr);
    const float turned = showcase->Turned();
    game.Run({"frames 12"});
    EXPECT_GT(showcase->Turned(), turned + 5) << "the new knife keeps turning";
}

// With manual advertisements the script decides when each step happens, so the time between
// earning the reward and closing the advertisement can be stretched. The money is paid at
// 'earned', but the balance text and the flying coins must wait for 'closed'.
TEST(WinCoins, FlyToTheBalanceOverTheScreenOnceTheAdvertisementHasClosed) {
    Game game("", "manual");
    std::vector<std::string> script = ShotScript("win");
    script.insert(script.end(), {"ad rewarded loaded", "frames 2", "press DoubleRewardButton", "frames 2"});
    game.Run(script);
    const Text* balance = game.Component<Text>("WinBalanceText");
    ASSERT_NE(balance, nullptr);
    ASSERT_TRUE(balance->Owner().ActiveInHierarchy());
    EXPECT_EQ(balance->text, "0");
    // The pointer is kept through the whole test: the coin object is expected to be there while
    // hidden and to be switched on only for its flight.
    GameObject* firstCoin = game.Find("FlyingCoin0");
    ASSERT_NE(firstCoin, nullptr);

    game.Run({"ad rewarded earned", "frames 70"});
    // Taken from the game's data, not from the screen, which still shows 0; the final balance is
    // compared with this amount.
    const int paid = DataManager::GameData().PlayerData.Money;
    ASSERT_GT(paid, 0) << "the double reward paid";
    EXPECT_EQ(balance->text, "0") << "nothing lands under the advertisement";
    EXPECT_FALSE(firstCoin->ActiveInHierarchy());

    // 12 frames after closing, the first coin must be in flight; after 60 more it must have landed
    // and be hidden again.
    game.Run({"ad rewarded closed", "frames 12"});
    EXPECT_TRUE(firstCoin->ActiveInHierarchy()) << "the coins are on their way";
    game.Run({"frames 60"});
    EXPECT_FALSE(firstCoin->ActiveInHierarchy());
    EXPECT_EQ(balance->text, std::to_string(paid)) << "the balance shows what was paid once the coins are in";
    // The coins only show a payment already made, so the stored money must not grow when they
    // land.
    EXPECT_EQ(DataManager::GameData().PlayerData.Money, paid) << "the show pays nothing more";
}

}  // namespace
