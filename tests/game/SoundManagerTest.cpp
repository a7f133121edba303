/*
 * Checks that a sound asked for by its SoundNames member starts the clip at that position, at its
 * player's volume, and leaves a trace record, while the music keeps to a player of its own. A
 * recording device takes the place of real output. Build sets up the players and a manager in an
 * engine scene, and the tests then go through SoundManager's static calls, which use the manager
 * built last. The final test looks at the order and sharing of the shipped clips.
 */
#include "game/SoundManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "assets/SoundLibrary.h"
#include "economy/ServiceSetup.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"

namespace {

using platform::AudioClip;
using platform::AudioSource;

// Keeps what the game asked the device for.
class RecordingAudioDevice final : public platform::AudioDevice {
public:
    struct Start {
        std::string clip;
        float volume;
        // Lets whole lists be compared in one check, with volumes matched exactly.
        bool operator==(const Start&) const = default;
    };
    std::vector<Start> effects;
    std::vector<std::string> music;

    void PlayMusic(const AudioClip& clip) override { music.push_back(clip.Name()); }
    void StopAll() override {}

protected:
    // Keeps a start even at volume zero, so a silent effect can be told from one that never
    // started.
    void StartOneShot(const AudioClip& clip, float volume) override { effects.push_back({clip.Name(), volume}); }
    void ApplyMusicVolume(float) override {}
};

using Starts = std::vector<RecordingAudioDevice::Start>;

// Names each clip after its position, so the name the device records shows which index was used.
std::shared_ptr<const std::vector<AudioClip>> NamedClips(int count) {
    std::vector<AudioClip> clips;
    for (int i = 0; i < count; ++i)
        clips.emplace_back("clip" + std::to_string(i), 8000, 1, std::vector<std::int16_t>(8, 0));
    return std::make_shared<const std::vector<AudioClip>>(std::move(clips));
}

class SoundManagerTest : public ::testing::Test {
protected:
    // The device member is already built when this body runs, because member initializers come
    // first.
    SoundManagerTest() { platform::Services::SetAudio(device); }
    // Runs before the members are destroyed, so the service is cleared while the fixture still
    // holds its device.
    ~SoundManagerTest() override { platform::Services::SetAudio(nullptr); }

    // The players and the manager on one object, as the loading scene holds them.
    SoundManager& Build(std::shared_ptr<const std::vector<AudioClip>> clips) {
        platform::GameObject& holder = setup.engine.CreateObject("Holder");
        // An inactive parent keeps the new components from being enabled before their fields are
        // set. Otherwise playOnEnable could act on a player without its clip, and the manager
        // could start without players.
        holder.SetActive(false);
        platform::GameObject& object = setup.engine.CreateObject("Sound", &holder);
        AudioSource* effects = object.AddComponent<AudioSource>();
        AudioSource* music = object.AddComponent<AudioSource>();
        music->clip = AudioClip("Music", 8000, 1, std::vector<std::int16_t>(8, 0));
        music->loop = true;
        music->playOnEnable = true;
        SoundManager* manager = object.AddComponent<SoundManager>();
        manager->_soundPlayer = effects;
        manager->_musicPlayer = music;
        manager->_audioClips = std::move(clips);
        // Enables everything at once: the music starts here without a frame having to run, and the
        // static calls work from now on.
        holder.SetActive(true);
        return *manager;
    }

    // Gives the names in trace order, so a test can check the sequence as well as the content.
    std::vector<std::string> TracedSounds() const {
        std::vector<std::string> names;
        for (const nlohmann::json& record : setup.TraceRecords("sound")) names.push_back(record.at("name"));
        return names;
    }

    ServiceSetup setup;
    std::shared_ptr<RecordingAudioDevice> device = std::make_shared<RecordingAudioDevice>();
};

// Ties a member to the clip at its position and to the name expected in the trace.
struct ClipCase {
    SoundNames sound;
    std::string clip;
    std::string traced;
};

// Found by GoogleTest through the argument's type; a failing case then shows the member's name
// instead of raw bytes.
void PrintTo(const ClipCase& example, std::ostream* out) { *out << example.traced; }

// Adds the parameter through the interface, because the fixture already brings the Test base and
// TestWithParam would bring a second one.
class SoundClipTest : public SoundManagerTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(SoundClipTest, PlaysTheClipAtTheMembersPositionAndTracesTheMembersName) {
    Build(NamedClips(SoundNamesCount));
    SoundManager::PlaySound(GetParam().sound);

    EXPECT_EQ(device->effects, (Starts{{GetParam().clip, 1.0f}}));
    EXPECT_EQ(TracedSounds(), std::vector<std::string>{GetParam().traced});
}

INSTANTIATE_TEST_SUITE_P(Members, SoundClipTest,
                         ::testing::Values(ClipCase{SoundNames::ButtonClick, "clip10", "ButtonClick"},
                                           ClipCase{SoundNames::TargetHit, "clip0", "TargetHit"},
                                           ClipCase{SoundNames::GiftOpen, "clip9", "GiftOpen"},
                                           ClipCase{SoundNames::ObstacleHit, "clip4", "ObstacleHit"},
                                           ClipCase{SoundNames::FaceTurn, "clip11", "FaceTurn"},
                                           ClipCase{SoundNames::AdButtonPress, "clip13", "AdButtonPress"}));

TEST_F(SoundManagerTest, TwoEffectsInOneFrameBothStart) {
    // Eleven clips cover positions 0 to 10, which is enough for the members used here.
    Build(NamedClips(11));
    SoundManager::PlaySound(SoundNames::KnifeThrow);
    SoundManager::PlaySound(SoundNames::TargetHit);
    setup.Frames(1);

    EXPECT_EQ(device->effects, (Starts{{"clip1", 1.0f}, {"clip0", 1.0f}}));
    EXPECT_EQ(TracedSounds(), (std::vector<std::string>{"KnifeThrow", "TargetHit"}));
}

TEST_F(SoundManagerTest, AtVolumeZeroEffectsStillStartSilentlyAndTheMusicKeepsItsOwnVolume) {
    Build(NamedClips(11));
    // The volume belongs to the effects player alone: the start is recorded at 0 and traced, and
    // the music stays at 1.
    SoundManager::SoundPlayer()->SetVolume(0.0f);
    SoundManager::PlaySound(SoundNames::Win);

    EXPECT_EQ(device->effects, (Starts{{"clip7", 0.0f}}));
    EXPECT_EQ(TracedSounds(), std::vector<std::string>{"Win"});
    EXPECT_EQ(device->MusicVolume(), 1.0f);
}

TEST_F(SoundManagerTest, TheMusicLoopsFromTheSceneAndFollowsItsPlayersVolume) {
    Build(NamedClips(11));
    EXPECT_EQ(device->music, std::vector<std::string>{"Music"});
    EXPECT_TRUE(SoundManager::MusicPlayer()->IsPlayingMusic());

    SoundManager::MusicPlayer()->SetVolume(0.0f);
    EXPECT_EQ(device->MusicVolume(), 0.0f);
    // Out of range on purpose: 7 is cut to 1, both in the player and in what reaches the device.
    SoundManager::MusicPlayer()->SetVolume(7.0f);
    EXPECT_EQ(SoundManager::MusicPlayer()->Volume(), 1.0f);
    EXPECT_EQ(device->MusicVolume(), 1.0f);
    EXPECT_TRUE(device->effects.empty());
}

TEST_F(SoundManagerTest, AMemberWithoutAClipIsAnIndexErrorAndPlaysNothing) {
    Build(NamedClips(10));  // one short: ButtonClick has no clip
    EXPECT_THROW(SoundManager::PlaySound(SoundNames::ButtonClick), std::out_of_range);
    // A negative member must be refused as well, not turned into an index before the first clip.
    EXPECT_THROW(SoundManager::PlaySound(static_cast<SoundNames>(-1)), std::out_of_range);
    // Position 9 is the last of the ten clips. Its lone entry below shows that the refused calls
    // left neither a start nor a trace record.
    SoundManager::PlaySound(SoundNames::GiftOpen);

    EXPECT_EQ(device->effects, (Starts{{"clip9", 1.0f}}));
    EXPECT_EQ(TracedSounds(), std::vector<std::string>{"GiftOpen"});
}

TEST_F(SoundManagerTest, ALaterManagerReplacesThePlayersAndClipsAndAGonePlayerIsAnError) {
    SoundManager& first = Build(NamedClips(11));
    SoundManager& second = Build(NamedClips(11));
    EXPECT_EQ(SoundManager::SoundPlayer(), second._soundPlayer);
    EXPECT_NE(SoundManager::SoundPlayer(), first._soundPlayer);
    EXPECT_EQ(device->music.size(), 2u);  // the second scene's music replaced the first's

    // Takes the current players away. The first manager still exists, but the static calls do not
    // fall back to it; they throw.
    setup.engine.Destroy(second.Owner());
    setup.Frames(1);
    EXPECT_THROW(SoundManager::PlaySound(SoundNames::Lose), std::out_of_range);
    EXPECT_TRUE(device->effects.empty());
}

TEST(SoundLibraryTest, TheShippedEffectsAreMadeOnceInSoundNamesOrder) {
    const auto effects = SoundLibrary::Effects();
    // Stops the test on a wrong size, because the loop indexes the list up to the count of names.
    ASSERT_EQ(effects->size(), static_cast<std::size_t>(SoundNamesCount));
    for (int i = 0; i < SoundNamesCount; ++i)
        EXPECT_EQ((*effects)[i].Name(), SoundNameText(static_cast<SoundNames>(i)));
    // Compares the pointers, not the contents: a second call must hand out the same list.
    EXPECT_EQ(SoundLibrary::Effects(), effects);
}

}  // namespace
