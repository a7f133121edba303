/*
 * Plays short levels through the fixture to check where apples are placed, how a cut is counted
 * and what the count leads to after the win screen. Each test edits the level content, starts it,
 * throws knives with Tap or calls the objects directly, then reads AppleHandler, the scene and the
 * recorded sounds. An apple at slot angle 0 lies where the knife strikes, so a plain Tap cuts it.
 * Tests that play several levels in one body call TearDown after each and clear the sounds or logs
 * they count.
 */
#include "playfield/PlayfieldFixture.h"

#include "platform/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "playfield/Apple.h"
#include "playfield/AppleCounter.h"
#include "playfield/AppleSpawner.h"
#include "playfield/Knife.h"
#include "screens/UIScreen.h"
#include "session/AppleHandler.h"
#include "session/LotteryHandler.h"

namespace {

class AppleTest : public PlayfieldFixture {
protected:
    AppleHandler& Apples() { return Find<AppleHandler>("Session"); }
    bool Shown(const char* screen) { return Find<UIScreen>(screen).IsShown(); }
    // A counter missing from the scene reads the same as a hidden one, so false does not prove
    // that the object exists.
    bool CounterShown() {
        platform::GameObject* counter = host->Engine().ActiveScene().Find("AppleCounter");
        return counter && counter->ActiveInHierarchy();
    }
    std::string CounterText() { return Find<platform::Text>("AppleCountText").text; }
    // Searches the children too, so it works both on a whole target and on a single spawn point.
    // An apple already marked destroyed counts as none.
    static bool CarriesApple(const platform::GameObject& object) {
        const Apple* apple = object.GetComponentInChildren<Apple>();
        return apple && !apple->Owner().IsDestroyed();
    }
    int ApplesInPlay() {
        int count = 0;
        host->Engine().ActiveScene().ForEachObject([&](platform::GameObject& object) {
            if (object.GetComponent<Apple>() && object.ActiveInHierarchy() && !object.IsDestroyed()) ++count;
        });
        return count;
    }
    // `targets` still targets of one hit each, every apple slot where the knife strikes.
    void StartMark(int targets, std::vector<int> indexes, float appleAngle = 0) {
        Start([=](ContentData& content) {
            content.Bodies["oakMark"].AppleSlots = {{appleAngle}};
            // The gift box goes to the far side, out of the knife's way, so that the first thing
            // cut is the apple.
            content.Bodies["oakMark"].GiftSlots = {{180}};
            MarkLevelData level{10, 0, {}};
            for (int i = 0; i < targets; ++i) level.Marks.push_back(Config("oakMark", 0, 1, 5));
            // An empty list is still a list and asks for no apples. A level that leaves this unset
            // takes the entry of content.AppleIndexes for its mode instead.
            level.AppleIndexes = indexes;
            content.MarkLevels = {level, {20, 0, {Config("oakMark", 0, 2, 5)}}};
        });
    }
};

TEST_F(AppleTest, IndexesNameTheTargetsThatCarryAnApple) {
    StartMark(3, {0, 2}, 90);
    const auto& targets = Targets().Targets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_TRUE(CarriesApple(targets[0]->Owner()));
    EXPECT_FALSE(CarriesApple(targets[1]->Owner()));
    EXPECT_TRUE(CarriesApple(targets[2]->Owner()));
    EXPECT_EQ(Apples().Apples().size(), 2u);
    EXPECT_FALSE(CounterShown()) << "the counter waits for the session";
}

// A cube carries every spawn point; the indexes count them in hierarchy order.
TEST_F(AppleTest, CubeIndexesCountEverySpawnPointOfTheCube) {
    Start(
        [](ContentData& content) {
            content.Bodies["crateCube"].AppleSlots = {{90}, {90}, {90}, {90}, {90}, {90}};
            content.CubeLevels[0].Body = "crateCube";
            content.CubeLevels[0].AppleIndexes = std::vector<int>{1, 4};
        },
        [](GameData& data) { data.ProgressData.CurrentGamemod = 1; });
    const auto& targets = Targets().Targets();
    // The whole cube is one target, so indexes 1 and 4 could not name targets here; they pick two
    // of its six spawn points.
    ASSERT_EQ(targets.size(), 1u);
    const auto spawners = targets[0]->Owner().GetComponentsInChildren<AppleSpawner>();
    ASSERT_EQ(spawners.size(), 6u);
    for (std::size_t i = 0; i < spawners.size(); ++i)
        EXPECT_EQ(CarriesApple(spawners[i]->Owner()), i == 1 || i == 4) << "spawn point " << i;
}

TEST_F(AppleTest, ThreeCutApplesCountUpAndOpenTheLotteryAfterTheWinScreen) {
    StartMark(3, {0, 1, 2});
    Tap();
    EXPECT_TRUE(CounterShown());
    std::vector<std::string> shown;
    for (int target = 0; target < 3; ++target) {
        // The first target's knife was already thrown by the tap that opened the session. A tap
        // here as well would put the loop one target ahead.
        if (target > 0) Tap();
        Wait(1.5);  // the cut, the break and the next target up
        shown.push_back(CounterText());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Apples().SlicedAppleCount(), 3);
    EXPECT_EQ(Count("AppleHit"), 3);
    ASSERT_TRUE(Shown("WinScreen"));
    ASSERT_TRUE(Press("WinContinue"));
    Frames(2);
    // Three cuts lead to the lottery in the same scene, where the two cuts of the next test lead
    // to a reload.
    EXPECT_TRUE(Find<LotteryHandler>("Session").IsRunning());
    EXPECT_EQ(Apples().SlicedAppleCount(), 0);
    EXPECT_FALSE(CounterShown());
    EXPECT_EQ(CounterText(), "3") << "the label is not cleared";
    EXPECT_EQ(host->Engine().ActiveScene().Name(), "Main");
}

TEST_F(AppleTest, TwoCutApplesReloadTheSceneAfterTheWinScreen) {
    StartMark(2, {0, 1});
    Tap();
    Wait(1.5);
    Tap();
    Wait(1.5);
    ASSERT_EQ(Apples().SlicedAppleCount(), 2);
    // The handle turns false when this very handler is destroyed. Looking the handler up again
    // would only find the new scene's one and prove nothing.
    const platform::Ref<AppleHandler> before(&Apples());
    ASSERT_TRUE(Press("WinContinue"));
    Wait(1);
    EXPECT_FALSE(before) << "the scene was loaded anew";
}

TEST_F(AppleTest, ChangingTheModeSpawnsTheApplesOfTheNewLevel) {
    Start([](ContentData& content) {
        // One list for each mode: Mark places one apple and Cube two. Apples left over from the
        // mode before would make the count 1 + 2 = 3 after either switch.
        content.AppleIndexes = {std::vector<int>{0}, std::vector<int>{0, 2}, std::vector<int>{0}};
    });
    EXPECT_EQ(ApplesInPlay(), 1);
    ASSERT_TRUE(Press("ModeCube"));
    Frames(2);
    EXPECT_EQ(ApplesInPlay(), 2);
    EXPECT_EQ(Apples().SlicedAppleCount(), 0);
    ASSERT_TRUE(Press("ModeMark"));
    Frames(2);
    EXPECT_EQ(ApplesInPlay(), 1);
}

// The cut is a trigger on the knife's way: it sticks in the wood at the same frame and speed as with no apple.
TEST_F(AppleTest, AKnifeCutsAnAppleAndFliesOnUnchanged) {
    struct Flight {
        // Stays -1 if no hit is heard within 60 frames.
        int stuckFrame = -1;
        float speed = 0;
        int cuts = 0;
    };
    // Plays one whole level and cleans up after itself, so that the second flight starts from the
    // same state and its sound counts from zero.
    auto fly = [this](std::vector<int> indexes) {
        StartMark(1, indexes);
        platform::Ref<Knife> knife = Knives().CurrentKnife();
        Tap();
        Flight flight;
        for (int frame = 0; frame < 60 && flight.stuckFrame < 0; ++frame) {
            // Checked before the frame is run, so the number recorded is how many frames passed
            // between the tap and the hit.
            if (Count("TargetHit") > 0) {
                flight.stuckFrame = frame;
                break;
            }
            // The knife may be gone by the time it is read, hence the test of the handle. The
            // highest forward speed is kept.
            if (knife)
                flight.speed = std::max(flight.speed, knife->Owner().GetComponent<platform::Rigidbody>()->Velocity().z);
            Frames(1);
        }
        flight.cuts = Count("AppleHit");
        TearDown();
        sounds.clear();
        return flight;
    };
    const Flight plain = fly({});
    const Flight cutting = fly({0});
    // Without this, two flights that never hit would both hold -1 and pass as equal.
    ASSERT_GE(plain.stuckFrame, 0);
    EXPECT_EQ(plain.cuts, 0);
    EXPECT_EQ(cutting.cuts, 1);
    EXPECT_EQ(cutting.stuckFrame, plain.stuckFrame);
    EXPECT_FLOAT_EQ(cutting.speed, plain.speed);
}

TEST_F(AppleTest, OneKnifeCutsAnAppleOnce) {
    StartMark(1, {0});
    platform::Ref<Apple> apple = Apples().Apples().at(0);
    ASSERT_TRUE(apple);
    // Both calls come before a frame has run, so the second one reaches an apple that is already
    // cut.
    apple->Sliced();
    apple->Sliced();
    Frames(1);
    EXPECT_EQ(Count("AppleHit"), 1);
    EXPECT_EQ(Apples().SlicedAppleCount(), 1);
    int cut = 0;
    host->Engine().ActiveScene().ForEachObject([&](platform::GameObject& object) {
        if (object.Name() == "SlicedApple" && object.ActiveInHierarchy() && !object.IsDestroyed()) ++cut;
    });
    EXPECT_EQ(cut, 1);
    // The extra tenth of a second carries the wait past the lifetime itself.
    Wait(Apple::SlicedLifetime + 0.1);
    cut = 0;
    host->Engine().ActiveScene().ForEachObject([&](platform::GameObject& object) {
        if (object.Name() == "SlicedApple" && object.ActiveInHierarchy() && !object.IsDestroyed()) ++cut;
    });
    EXPECT_EQ(cut, 0) << "the cut apple goes after its time";
}

// An index that names no spawn point, or a target with no place for an apple: no apple there, one line, and the
// level plays on.
TEST_F(AppleTest, AnIndexWithNoSpawnPointPlacesNoApple) {
    struct Case {
        const char* name;
        std::function<void(ContentData&)> edit;
        std::size_t apples;
    };
    const Case cases[] = {
        {"index past the targets",
         [](ContentData& content) {
             // With two targets, index 1 is good and 5 names nothing, so one apple remains. The
             // level's own list also has to win over the default {0, 1}, which would give two.
             content.MarkLevels[0].AppleIndexes = {{1, 5}};
         },
         1},
        {"default past the targets", [](ContentData& content) { content.AppleIndexes[0] = {9}; }, 0},
        {"target without a spawn point", [](ContentData& content) { content.Bodies["oakMark"].AppleSlots = {{}}; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start([&c](ContentData& content) {
            content.AppleIndexes[0] = {0, 1};
            content.MarkLevels = {{10, 0, {Config("oakMark", 0, 1, 5), Config("oakMark", 0, 1, 5)}}};
            // Runs last, so that the case overrides the sound level set up above it.
            c.edit(content);
        });
        EXPECT_EQ(Apples().Apples().size(), c.apples);
        EXPECT_EQ(std::size_t(ApplesInPlay()), c.apples);
        EXPECT_GE(logs.size(), 1u);
        Tap();
        Wait(1.5);
        Tap();
        Wait(1.5);
        EXPECT_TRUE(Shown("WinScreen")) << "the level plays on";
        TearDown();
        // Lines left from this case would satisfy the next case's check for at least one.
        logs.clear();
    }
}

}  // namespace
