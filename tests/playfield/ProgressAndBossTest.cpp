/*
 * Plays short levels up to their last target or face and checks what marks that arrival: the
 * progress row, the banner, the sound and the arrival event. StartLevel builds the level, then
 * clears the recorded sounds and listens for arrivals, so the counts cover only what follows the
 * start. BreakOne moves play on by one target or face, and the checks read the row, the counts and
 * the banner between breaks.
 */
#include "playfield/PlayfieldFixture.h"

#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "playfield/BossEntrance.h"
#include "playfield/TargetBase.h"

namespace {

class ProgressAndBossTest : public PlayfieldFixture {
protected:
    // A level of `targets` targets (a cube: its six faces) that break under one knife each.
    void StartLevel(int mode, int targets) {
        bossArrivals = 0;
        Start(
            [&](ContentData& content) {
                // All three lists are replaced, so the saved mode alone picks what is played: 0
                // the marks, 1 the cube, 2 the flats. The cube ignores `targets`, which is why its
                // cases pass 0.
                content.MarkLevels = {{10, 0, {}}};
                content.FlatLevels = {{10, 0, {}}};
                for (int i = 0; i < targets; ++i) {
                    content.MarkLevels[0].Marks.push_back(Config("oakMark", 0, 1, 5));
                    content.FlatLevels[0].Flats.push_back(Config("logFlat", 0, 1, 5));
                }
                CubeLevelData cube{20, 0, "crateCube", {}};
                for (int face = 0; face < 6; ++face) cube.Cubes.push_back(Config("", 0, 1, 1));
                content.CubeLevels = {cube};
            },
            [&](GameData& save) { save.ProgressData.CurrentGamemod = mode; });
        sounds.clear();
        // Each start builds a new scene with a new handler, so the listener has to be added again
        // every time.
        Targets().IsBossArrived.Add(&Targets(), [this] { ++bossArrivals; });
    }
    LevelProgressDisplayer& Row() { return Find<LevelProgressDisplayer>("LevelProgress"); }
    // The colours of the row's points, as lit, boss-lit or unlit.
    std::string Look() {
        // One character per point, in row order: "ooB" is a three-point row with all lit and the
        // boss colour on the last.
        std::string look;
        for (const auto& point : Row().Points())
            look += point->color == Row()._bossEnabledColor ? 'B' : point->color == Row()._enabledColor ? 'o' : '.';
        return look;
    }
    // One knife, and the wait until the target has broken and the next has come up (or the cube has turned).
    void BreakOne() {
        Tap();
        // The wait has to outlast the move, because a tap made while the next target is coming up
        // throws nothing.
        Wait(1.4);
    }
    BossEntrance& Entrance() { return Find<BossEntrance>("Hud"); }
    platform::GameObject& Banner() {
        platform::GameObject* banner = host->Engine().ActiveScene().Find("BossBanner");
        EXPECT_NE(banner, nullptr);
        return *banner;
    }

    int bossArrivals = 0;
};

TEST_F(ProgressAndBossTest, TheRowHasOnePointPerTargetOrFaceAndLightsTheBossPointWhenTheBossComesUp) {
    struct Case {
        int mode;
        int targets;
        std::vector<std::string> looks;  // at the start, then after each break but the last
    };
    const std::vector<Case> cases{
        {0, 1, {"B"}},
        {0, 2, {"o.", "oB"}},
        {0, 3, {"o..", "oo.", "ooB"}},
        {2, 4, {"o...", "oo..", "ooo.", "oooB"}},
        {0, 5, {"o....", "oo...", "ooo..", "oooo.", "ooooB"}},
        {1, 0, {"o.....", "oo....", "ooo...", "oooo..", "ooooo.", "oooooB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", " + std::to_string(c.targets) + " targets");
        StartLevel(c.mode, c.targets);
        const std::size_t count = c.looks.size();
        ASSERT_EQ(Row().Points().size(), count);
        // Ordinary points, the last one drawn as the boss.
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(Row().Points()[i]->sprite, i + 1 == count ? "boss" : "point") << i;
        EXPECT_EQ(Find<platform::Text>("LevelText").text, "LEVEL 1");
        for (std::size_t step = 0; step < count; ++step) {
            EXPECT_EQ(Look(), c.looks[step]) << "after " << step << " breaks";
            EXPECT_EQ(Row().LitPoints(), int(step + 1));
            // With three targets the count stays 0 at steps 0 and 1 and becomes 1 at step 2. A
            // single target is the boss from the start, so no arrival is expected.
            EXPECT_EQ(bossArrivals, step + 1 == count && count > 1 ? 1 : 0) << "after " << step << " breaks";
            if (step + 1 < count) BreakOne();
        }
        // Start builds a new host before its assignment frees the old one, so without this two
        // games would exist at once.
        TearDown();
    }
}

TEST_F(ProgressAndBossTest, TheBossComesInUnderABannerWithItsOwnSoundAndLandsHeavily) {
    StartLevel(0, 3);
    BreakOne();
    EXPECT_EQ(Count("BossAppear"), 0);
    EXPECT_FALSE(Banner().ActiveInHierarchy());

    ASSERT_EQ(Targets().Targets().size(), 2u);
    platform::GameObject& pieces = *Targets().Targets()[1]->Base()->Owner().FindChild("Pieces");
    // Taken while the boss still waits behind the second target, so it is the size before any
    // swelling.
    const platform::Vec3 rest = pieces.LocalScale();
    Tap();
    // Steps frame by frame to stop on the frame the sound starts, so the waits below count from
    // the arrival.
    for (int frame = 0; frame < 60 && Count("BossAppear") == 0; ++frame) Frames(1);
    ASSERT_EQ(Count("BossAppear"), 1);
    EXPECT_EQ(bossArrivals, 1);
    EXPECT_EQ(Targets().CurrentTarget()->Base()->Owner().FindChild("Pieces"), &pieces);
    EXPECT_EQ(Find<platform::Text>("BossTitle").text, "BOSS");
    EXPECT_EQ(Find<platform::Text>("BossSubtitle").text, "LAST TARGET");

    Wait(0.5);  // halfway up: the banner is on, the body swollen
    EXPECT_TRUE(Banner().ActiveInHierarchy());
    EXPECT_EQ(Banner().GetComponent<platform::Panel>()->alpha, 1.0f);
    // The banner covers the field without taking presses.
    EXPECT_FALSE(platform::Panel::EffectiveBlocksRaycasts(Banner()));
    EXPECT_GT(pieces.LocalScale().x, rest.x * 1.08f);
    EXPECT_FALSE(Knives().CanThrowKnife());  // still moving up

    Wait(BossEntrance::Seconds);  // landed, the banner gone, the body at rest; play goes on
    EXPECT_FALSE(Banner().ActiveInHierarchy());
    EXPECT_FALSE(Entrance().IsShowing());
    EXPECT_NEAR(pieces.LocalScale().x, rest.x, 1e-5f);
    EXPECT_TRUE(Knives().CanThrowKnife());
    // Breaking the boss itself must not announce it again.
    Tap();
    Wait(1.4);
    EXPECT_EQ(Count("BossAppear"), 1);
    EXPECT_EQ(bossArrivals, 1);
}

TEST_F(ProgressAndBossTest, ACubeAnnouncesItsLastFaceOnceAndALevelStartingOnItsBossAnnouncesNothing) {
    StartLevel(1, 0);
    for (int face = 0; face < 4; ++face) BreakOne();
    EXPECT_EQ(Count("BossAppear"), 0);
    BreakOne();  // the fifth pass brings up the last face
    EXPECT_EQ(Count("BossAppear"), 1);
    EXPECT_EQ(Find<platform::Text>("BossSubtitle").text, "LAST FACE");
    TearDown();

    StartLevel(0, 1);
    Tap();
    Wait(2);
    // Shows that the knife landed and the target broke, so the zero counts below are not just a
    // throw that never happened.
    EXPECT_EQ(Count("TargetBreak"), 1);
    EXPECT_EQ(Count("BossAppear"), 0);
    EXPECT_EQ(bossArrivals, 0);
}

}  // namespace
