/*
 * Checks the showing and hiding shared by the five screens, the settings menu with its sound and
 * music toggles, and the gift marker of the start menu. Tests that depend on saved values write
 * them into DataManager::GameData() before Build, since the scene reads them as it starts. After
 * that they press widgets through the fixture and compare panel states, volumes, the stored file
 * and the trace. The trace runs from the start of the test, so expected lists hold the whole
 * history of the kinds asked for.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "economy/GameData.h"

using Strings = std::vector<std::string>;

namespace {

// The three panel values that make a screen visible and pressable. The comparison is exact, floats
// included, so a half-faded panel equals neither Shown nor Hidden.
struct PanelState {
    float alpha;
    bool interactable;
    bool blocksRaycasts;
    bool operator==(const PanelState&) const = default;
};

// The panel has to sit on the screen's own object, since the pointer is used unchecked.
PanelState StateOf(const UIScreen& screen) {
    const auto* panel = screen.Owner().GetComponent<platform::Panel>();
    return {panel->alpha, panel->interactable, panel->blocksRaycasts};
}

constexpr PanelState Shown{1, true, true};
constexpr PanelState Hidden{0, false, false};

TEST_F(ScreensTest, OnlyTheStartScreenIsShownAtFirstAndEachShowAndHideSwitchesThePanelAndIsTraced) {
    Build();
    // The order matters: the expected trace at the end is built by walking the same list.
    const std::vector<std::pair<UIScreen*, const char*>> all{{screens.startScreen.Get(), "StartScreen"},
                                                             {screens.settingsScreen.Get(), "SettingsScreen"},
                                                             {screens.winScreen.Get(), "WinScreen"},
                                                             {screens.rewardScreen.Get(), "RewardScreen"},
                                                             {screens.loseScreen.Get(), "LoseScreen"}};
    for (const auto& [screen, name] : all) {
        ASSERT_NE(screen, nullptr) << name;
        EXPECT_EQ(screen->Owner().Name(), name);
        EXPECT_EQ(StateOf(*screen), std::string(name) == "StartScreen" ? Shown : Hidden) << name;
    }
    EXPECT_EQ(Records({"screen"}), Strings{});  // nothing is shown or hidden while the scene is made

    for (const auto& [screen, name] : all) {
        // Naming the base class bypasses any override in the screen, so only the shared behaviour
        // runs here.
        screen->UIScreen::Disable();
        EXPECT_EQ(StateOf(*screen), Hidden) << name;
        EXPECT_FALSE(screen->IsShown()) << name;
        screen->UIScreen::Enable();
        EXPECT_EQ(StateOf(*screen), Shown) << name;
        EXPECT_TRUE(screen->IsShown()) << name;
        screen->UIScreen::Enable();  // again: nothing changes
        EXPECT_EQ(StateOf(*screen), Shown) << name;
        screen->UIScreen::Disable();
    }
    // Each screen gets Disable, Enable, Enable, Disable, hence 0, 1, 1, 0. A call that changes
    // nothing is traced as well, such as the second Enable or the first Disable of a hidden
    // screen.
    Strings expected;
    for (const auto& [screen, name] : all)
        for (const char* shown : {"0", "1", "1", "0"}) expected.push_back(std::string("screen:") + name + "=" + shown);
    EXPECT_EQ(Records({"screen"}), expected);
}

TEST_F(ScreensTest, AHiddenScreenTakesNoPressAndLetsTheTapThroughToWhatIsBelow) {
    Build();
    EXPECT_FALSE(Press("WinContinue"));
    EXPECT_FALSE(Press("RewardClose"));
    // No hiding was traced for the win screen, so the press on its button did not act behind the
    // scenes either.
    EXPECT_EQ(CountRecords("screen:WinScreen=0"), 0);
    // The start menu is up, but a press beside its buttons reaches nothing of it.
    EXPECT_TRUE(Press("SettingsButton"));
    screens.settingsScreen->Disable();
    screens.startScreen->Disable();
    // The same press worked while the start menu was up; with both screens hidden there is nothing
    // to take it.
    EXPECT_FALSE(Press("SettingsButton"));
    EXPECT_FALSE(screens.settingsScreen->IsShown());
}

TEST_F(ScreensTest, SettingsOpenAfterTheirClickAndCloseBeforeIt) {
    Build();
    ASSERT_TRUE(Press("SettingsButton"));
    EXPECT_TRUE(screens.settingsScreen->IsShown());
    // The settings cover the start menu: its button cannot be pressed through them.
    EXPECT_FALSE(Press("SettingsButton"));
    ASSERT_TRUE(Press("SettingsClose"));
    EXPECT_FALSE(screens.settingsScreen->IsShown());
    EXPECT_TRUE(screens.startScreen->IsShown());
    // One list for both kinds keeps their relative order: opening sounds the click first, closing
    // hides the screen first.
    EXPECT_EQ(Records({"screen", "sound"}), (Strings{"sound:ButtonClick", "screen:SettingsScreen=1",
                                                     "screen:SettingsScreen=0", "sound:ButtonClick"}));
}

// One press of a toggle, starting from a stored pair of volumes. storedAfter belongs to the
// pressed toggle, while clickVolume is the sound volume in force after the press, whichever toggle
// it was: switching music off with sound at 1 still clicks at 1.
struct ToggleCase {
    const char* name;
    float storedSound;
    float storedMusic;
    const char* toggle;
    // Before the press: the sprite of the pressed toggle. After it: what is stored and heard.
    const char* spriteBefore;
    float storedAfter;
    const char* spriteAfter;
    float clickVolume;
};
void PrintTo(const ToggleCase& c, std::ostream* out) { *out << c.name; }

class SettingsToggleTest : public ScreensTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(SettingsToggleTest, StoredVolumesAreAppliedAtStartAndAPressSwitchesSavesAndShowsIt) {
    const ToggleCase& c = GetParam();
    // Has to come before Build, because the stored volumes are applied when the scene starts.
    DataManager::GameData().SettingsData.SoundVolume = c.storedSound;
    DataManager::GameData().SettingsData.MusicVolume = c.storedMusic;
    Build();
    // Wrapped in a string because comparing two character pointers would compare addresses, not
    // text.
    const bool sound = std::string(c.toggle) == "SoundToggle";
    platform::AudioSource& pressedPlayer = sound ? *SoundManager::SoundPlayer() : *SoundManager::MusicPlayer();
    EXPECT_FLOAT_EQ(SoundManager::SoundPlayer()->Volume(), c.storedSound);
    EXPECT_FLOAT_EQ(SoundManager::MusicPlayer()->Volume(), c.storedMusic);
    EXPECT_EQ(Object(c.toggle).GetComponent<platform::Button>()->sprite, c.spriteBefore);

    screens.settingsScreen->Enable();
    // Records gives a save no name, so its text is just the kind and the colon.
    const int savesBefore = CountRecords("save:");
    // Drops effects started so far, leaving the click as the only entry expected below.
    device->effectVolumes.clear();
    ASSERT_TRUE(Press(c.toggle));

    EXPECT_FLOAT_EQ(pressedPlayer.Volume(), c.storedAfter);
    EXPECT_EQ(Object(c.toggle).GetComponent<platform::Button>()->sprite, c.spriteAfter);
    // Off is a grey button, on a coloured one.
    const platform::Color colour = Object(c.toggle).GetComponent<platform::Button>()->color;
    // The spread between the strongest and weakest channel: a grey of 0.5, 0.5, 0.5 gives 0, a
    // colour of 0.2, 0.7, 0.3 gives 0.5. A washed-out colour between 0.1 and 0.3 passes neither
    // check.
    const float saturation = std::max({colour.r, colour.g, colour.b}) - std::min({colour.r, colour.g, colour.b});
    if (c.storedAfter > 0)
        EXPECT_GT(saturation, 0.3f) << "on";
    else
        EXPECT_LT(saturation, 0.1f) << "off";
    // The volume is switched before the click is played, so turning sound off silences its own
    // click and turning it on makes it heard.
    EXPECT_EQ(device->effectVolumes, std::vector<float>{c.clickVolume});  // the click, through the effect player
    EXPECT_EQ(CountRecords("save:"), savesBefore + 1);
    // Reads the file back instead of the record in memory, which would look right even if nothing
    // had been written.
    const platform::Result<std::string> text = setup.storage.Read("GameData.json");
    ASSERT_TRUE(text.HasValue());
    const platform::Result<GameData> saved = ParseGameData(text.Value());
    ASSERT_TRUE(saved.HasValue());
    const SettingsData& settings = saved.Value().SettingsData;
    // For the sound toggle this reads SoundVolume and the check below reads MusicVolume; for the
    // music toggle the two change places.
    EXPECT_FLOAT_EQ(sound ? settings.SoundVolume : settings.MusicVolume, c.storedAfter);
    // The other setting is left as it was.
    EXPECT_FLOAT_EQ(sound ? settings.MusicVolume : settings.SoundVolume, sound ? c.storedMusic : c.storedSound);
}

// The half-volume case shows that anything above zero counts as on: 0.5 goes to 0 rather than up
// to 1.
INSTANTIATE_TEST_SUITE_P(
    Toggles, SettingsToggleTest,
    ::testing::Values(ToggleCase{"SoundOffClicksSilently", 1, 1, "SoundToggle", "sound", 0, "sound-off", 0},
                      ToggleCase{"SoundOnClicksAloud", 0, 1, "SoundToggle", "sound-off", 1, "sound", 1},
                      ToggleCase{"HalfSoundShowsOnAndGoesOff", 0.5f, 1, "SoundToggle", "sound", 0, "sound-off", 0},
                      ToggleCase{"MusicOffStillClicksWithSoundOn", 1, 1, "MusicToggle", "music", 0, "music-off", 1},
                      ToggleCase{"MusicOnClicksSilentlyWithSoundOff", 0, 0, "MusicToggle", "music-off", 1, "music", 0}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Gifts wait while more are unlocked than picked: 3 against 2 shows the marker, 2 against 2 does
// not.
struct GiftMarkerCase {
    const char* name;
    int unlocked;
    int picked;
    bool markerShown;
};
void PrintTo(const GiftMarkerCase& c, std::ostream* out) { *out << c.name; }

class GiftMarkerTest : public ScreensTest, public ::testing::WithParamInterface<GiftMarkerCase> {};

TEST_P(GiftMarkerTest, TheStartScreenShowsTheMarkerOnlyWhileGiftsWait) {
    const GiftMarkerCase& c = GetParam();
    DataManager::GameData().DailyGiftsData.UnlockedGifts = c.unlocked;
    DataManager::GameData().DailyGiftsData.PickedGifts = c.picked;
    Build();
    platform::GameObject& marker = setup.engine.CreateObject("GiftMarker");
    // Starts hidden, so the first case can pass only if the start screen switches the marker on.
    marker.SetActive(false);
    StartScreen& start = *screens.startScreen;
    // Build has already run the screen's start without this marker, so the owner is switched off
    // and on below to make it look at the gifts again.
    start._giftNotification = platform::Ref<platform::GameObject>(marker);
    // As at the next scene load.
    start.Owner().SetActive(false);
    start.Owner().SetActive(true);
    EXPECT_EQ(marker.ActiveSelf(), c.markerShown);
}

INSTANTIATE_TEST_SUITE_P(Gifts, GiftMarkerTest,
                         ::testing::Values(GiftMarkerCase{"MoreUnlockedThanPicked", 3, 2, true},
                                           GiftMarkerCase{"AllPicked", 2, 2, false}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
