/*
 * Checks how a level passes from one target or cube face to the next, how it ends, and how a
 * change of mode replaces it. Each test writes a small level, listens to the events it counts once
 * the scene is up, then taps and waits a set number of frames. Targets, knives and events are
 * compared at moments chosen to fall during a move or after it.
 */
#include "playfield/PlayfieldFixture.h"

#include "platform/ui/Image.h"
#include "playfield/Cube.h"
#include "playfield/Flat.h"
#include "playfield/TargetMover.h"
#include "session/GamemodHandler.h"

namespace {

class TargetSequenceTest : public PlayfieldFixture {};

TEST_F(TargetSequenceTest, FiveTargetMarkLevelMovesFourTimesThenCompletesOnce) {
    Start([](ContentData& content) {
        content.MarkLevels = {{10, 0, {}}};
        for (int i = 0; i < 5; ++i) content.MarkLevels[0].Marks.push_back(Config("oakMark", 0, 1, 5));
    });
    int moves = 0, completions = 0;
    const platform::Subscription moved = Find<TargetMover>("TargetMover").IsTargetChanged.Subscribe([&] { ++moves; });
    const platform::Subscription completed = Targets().IsLevelComplete.Subscribe([&] { ++completions; });
    ASSERT_EQ(Targets().Targets().size(), 5u);

    for (int broken = 1; broken <= 5; ++broken) {
        Tap();
        Wait(1.3);  // the knife flies, the target breaks, the rest move up for a second
        ASSERT_EQ(int(Targets().Targets().size()), 5 - broken);
        if (broken < 5) {
            // The next target is current and stands at z = 10; the others keep their spacing.
            const auto& targets = Targets().Targets();
            // After the first break four targets are left, at z = 10, 35, 60 and 85.
            for (std::size_t i = 0; i < targets.size(); ++i)
                EXPECT_NEAR(targets[i]->Owner().Position().z, 10 + 25 * float(i), 1e-3) << broken;
            EXPECT_EQ(Targets().CurrentTarget().Get(), targets[0].Get());
            EXPECT_TRUE(Knives().CanThrowKnife());
            // The knives are dealt afresh for each target, one here because each breaks under one
            // hit.
            EXPECT_EQ(Knives().KnifeAmount(), 1);
        }
    }
    // The first target is in place from the start and nothing follows the fifth, so five breaks
    // give four moves.
    EXPECT_EQ(moves, 4);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Count("TargetBreak"), 5);
    EXPECT_EQ(DataManager::GameData().PlayerData.Experience, 25);
    // Five points, all reached; the boss point last, in its own colour.
    const auto& progress = Find<LevelProgressDisplayer>("LevelProgress");
    ASSERT_EQ(progress.Points().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(progress.Points()[i]->color, i == 4 ? progress._bossEnabledColor : progress._enabledColor);
}

TEST_F(TargetSequenceTest, TapsDuringAMoveThrowNothing) {
    Start([](ContentData& content) {
        // The second target needs two hits, so a knife lost to an ignored tap would show as 1
        // instead of 2.
        content.MarkLevels = {{10, 0, {Config("oakMark", 0, 1, 5), Config("oakMark", 0, 2, 5)}}};
    });
    Tap();
    Wait(0.4);  // broken; the second target is on its way
    ASSERT_EQ(Targets().Targets().size(), 1u);
    EXPECT_FALSE(Knives().CanThrowKnife());
    // Includes the throw that broke the first target, so the checks below compare against it and
    // not against zero.
    const int thrown = Count("KnifeThrow");
    Tap();
    Tap();
    EXPECT_EQ(Count("KnifeThrow"), thrown);
    EXPECT_EQ(Knives().KnifeAmount(), 2);
    Wait(1);
    EXPECT_TRUE(Knives().CanThrowKnife());
    Tap();
    EXPECT_EQ(Count("KnifeThrow"), thrown + 1);
}

TEST_F(TargetSequenceTest, CubePassesFivesFacesReportingFacesOneToFiveThenBreaksOnce) {
    Start(
        [](ContentData& content) {
            CubeLevelData level{20, 0, "crateCube", {}};
            // The faces carry 1 to 6 experience, all different, so the values reported show which
            // face each came from.
            for (int face = 0; face < 6; ++face) level.Cubes.push_back(Config("", 0, 1, face + 1));
            content.CubeLevels = {level};
        },
        [](GameData& save) { save.ProgressData.CurrentGamemod = 1; });
    std::vector<int> faces;
    std::vector<int> experience;
    // All six faces belong to one target, so listening to it once covers the whole level.
    Target& cube = *Targets().CurrentTarget();
    const platform::Subscription passed = cube.IsEdgePass().Subscribe([&](int exp, int face) {
        // Passes and the final break write to the same list, which keeps their order relative to
        // each other.
        experience.push_back(exp);
        faces.push_back(face);
    });
    int breaks = 0;
    const platform::Subscription broke = cube.IsTargetBreak().Subscribe([&](int exp) {
        experience.push_back(exp);
        ++breaks;
    });
    int completions = 0;
    const platform::Subscription completed = Targets().IsLevelComplete.Subscribe([&] { ++completions; });
    EXPECT_EQ(Find<LevelProgressDisplayer>("LevelProgress").Points().size(), 6u);
    for (int face = 0; face < 6; ++face) {
        Tap();
        // After 0.3 s the knife has hit and the turn is under way; the further second below lets
        // it finish.
        Wait(0.3);
        if (face < 5) {
            EXPECT_FALSE(Knives().CanThrowKnife());  // the cube is turning to the next face
            Wait(1.0);
            EXPECT_TRUE(Knives().CanThrowKnife());
            EXPECT_EQ(Knives().KnifeAmount(), 1);
        }
    }
    EXPECT_EQ(faces, (std::vector<int>{1, 2, 3, 4, 5}));
    // A pass reports the index and experience of the face coming up: leaving face 0 gives index 1
    // and experience 2. The fifth pass gives 6 for the last face, and the break gives 6 again.
    EXPECT_EQ(experience, (std::vector<int>{2, 3, 4, 5, 6, 6}));
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(TargetSequenceTest, FlatTurnsAboutTheVerticalAxisAndMarkAboutTheLineOfThrow) {
    struct Case {
        int mode;
        platform::Vec3 expected;
    };
    for (const Case& c : {Case{0, {0, 0, 90}}, Case{2, {0, 90, 0}}}) {
        Start(
            [](ContentData& content) {
                // Both modes get the same rotation steps, so the axis can differ only through the
                // kind of target.
                content.MarkLevels = {{10, 0, {Config("oakMark", 0, 3, 5, {Step(90, 1), Step(-90, 1)})}}};
                content.FlatLevels = {{10, 0, {Config("logFlat", 0, 3, 5, {Step(90, 1), Step(-90, 1)})}}};
            },
            [&](GameData& save) { save.ProgressData.CurrentGamemod = c.mode; });
        platform::GameObject& target = Targets().CurrentTarget()->Owner();
        // With the frame already run this makes 60, the full second of the first step, so the
        // angle should be at 90.
        Frames(59);  // the programme began in the first frame, which has run
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(target.Euler()[axis], c.expected[axis], 0.5f) << c.mode;
        Frames(60);  // the second step swings it back
        // An angle just under a full turn counts as near zero: 359.9 + 180 is 539.9, which leaves
        // 179.9 after the remainder and -0.1 after subtracting 180.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(std::fmod(target.Euler()[axis] + 180.0f, 360.0f) - 180.0f, 0, 0.5f) << c.mode;
        TearDown();
    }
}

TEST_F(TargetSequenceTest, ChoosingAModeReplacesTheLevelOnTheField) {
    Start([](ContentData& content) {
        // The two levels differ in target count and in hits, so anything left over from the marks
        // would show in the checks below.
        content.MarkLevels = {{10, 0, {Config("oakMark", 0, 3, 5), Config("oakMark", 0, 3, 5)}}};
        content.FlatLevels = {{10, 0, {Config("logFlat", 0, 4, 5)}}};
    });
    // A Ref tests false once its target is destroyed, which a plain reference could not tell.
    platform::Ref<Target> old = Targets().CurrentTarget();
    int spawned = 0;
    const platform::Subscription spawns = Targets().IsLevelSpawned.Subscribe([&] { ++spawned; });
    Find<GamemodHandler>("Modes").SelectMod(2);
    Frames(1);
    EXPECT_FALSE(old);  // destroyed with its level
    EXPECT_EQ(spawned, 1);
    EXPECT_EQ(DataManager::GameData().ProgressData.CurrentGamemod, 2);
    ASSERT_EQ(Targets().Targets().size(), 1u);
    EXPECT_NE(dynamic_cast<Flat*>(Targets().CurrentTarget().Get()), nullptr);
    // Four is the flat's hit count; the marks would have given three.
    EXPECT_EQ(Knives().KnifeAmount(), 4);
}

}  // namespace
