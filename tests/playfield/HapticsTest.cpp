#include "playfield/PlayfieldFixture.h"

#include "platform/Haptics.h"

namespace {

class RecordingHaptics : public platform::Haptics {
public:
    void Vibrate(int milliseconds) override { pulses.push_back(milliseconds); }
    std::vector<int> pulses;
};

// Each pulse a player feels during play, recorded from the start of the main scene.
class HapticsTest : public PlayfieldFixture {
protected:
    // A still target unless `turning`: then it turns each stuck knife out of the line of throw.
    void StartLevel(int obstacles, int hits, int secondLives = 0, bool turning = false) {
        Start(
            [=](ContentData& content) {
                if (obstacles > 0) content.Bodies.at("oakMark").ObstacleSlots = {{0, 90}};  // on the line of throw
                std::vector<RotateStepData> rotation;
                if (turning) rotation = {Step(180, 0.5f)};
                content.MarkLevels = {{10, 0, {Config("oakMark", obstacles, hits, 5, rotation)}}};
            },
            [secondLives](GameData& save) { save.PlayerData.SecondLife = secondLives; });
        platform::Haptics::Install(&recorder);
    }
    void TearDown() override {
        platform::Haptics::Install(nullptr);
        PlayfieldFixture::TearDown();
    }
    static bool IsShort(int milliseconds) { return milliseconds >= 10 && milliseconds <= 25; }
    static bool IsLong(int milliseconds) { return milliseconds >= 50 && milliseconds <= 100; }

    RecordingHaptics recorder;
};

TEST_F(HapticsTest, EachStickIsOneShortPulseAndTheWinAddsNothing) {
    StartLevel(0, 2, 0, true);
    Tap();
    Wait(0.8);
    ASSERT_EQ(recorder.pulses.size(), 1u);
    EXPECT_TRUE(IsShort(recorder.pulses[0])) << recorder.pulses[0];
    Tap();
    // The last knife breaks the target and wins the level: the pieces, the cup and the win screen are silent.
    Wait(4);
    ASSERT_EQ(Count("TargetHit"), 2);
    EXPECT_EQ(recorder.pulses, (std::vector<int>{recorder.pulses[0], recorder.pulses[0]}));
}

TEST_F(HapticsTest, AKnifeBouncingOffAStuckOneIsOneLongPulseAfterTheStick) {
    StartLevel(0, 3);
    Tap();
    Wait(0.4);
    Tap();  // the still target turns no knife out of the way: this one strikes the first
    Wait(3);
    ASSERT_EQ(Count("TargetHit"), 1);
    ASSERT_EQ(recorder.pulses.size(), 2u);
    EXPECT_TRUE(IsShort(recorder.pulses[0])) << recorder.pulses[0];
    EXPECT_TRUE(IsLong(recorder.pulses[1])) << recorder.pulses[1];
}

// The obstacle knife clangs as well as the thrown one, yet the player felt one bounce.
TEST_F(HapticsTest, ABounceOffAnObstacleKnifeIsOnePulseThoughBothKnivesClang) {
    StartLevel(1, 3, 1);
    Tap();
    Wait(1);
    ASSERT_EQ(Count("ObstacleHit"), 2);
    ASSERT_EQ(recorder.pulses.size(), 1u);
    EXPECT_TRUE(IsLong(recorder.pulses[0])) << recorder.pulses[0];
}

TEST_F(HapticsTest, NothingWithoutAThrow) {
    StartLevel(1, 3);
    Wait(3);
    EXPECT_TRUE(recorder.pulses.empty());
}

}  // namespace
