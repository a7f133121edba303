#include "playfield/PlayfieldFixture.h"

#include <array>

#include "economy/KnifeStorage.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "playfield/Knife.h"
#include "playfield/Obstacle.h"
#include "playfield/TargetBase.h"
#include "session/GamemodHandler.h"

namespace {

class KnifeAndObstacleTest : public PlayfieldFixture {
protected:
    // A still target: a second knife thrown right after the first strikes it and bounces.
    void StartStill(int hits, int secondLives) {
        Start(
            [hits](ContentData& content) {
                content.MarkLevels = {{10, 0, {Config("oakMark", 0, hits, 5)}}};
            },
            [secondLives](GameData& save) { save.PlayerData.SecondLife = secondLives; });
    }
    std::vector<std::string> ObstacleKnives() {
        std::vector<std::string> placed;
        Targets().CurrentTarget()->Owner().ForEachInHierarchy([&](platform::GameObject& object) {
            if (auto* slot = object.GetComponent<Obstacle>())
                placed.push_back(slot->Placed() ? object.Name() + "=" + slot->Placed()->Owner().Name() : object.Name());
        });
        return placed;
    }
};

TEST_F(KnifeAndObstacleTest, KnifeSticksLightsItsMarkBeforeTheTargetCountsTheHit) {
    StartStill(1, 0);
    int litWhenBroken = -1;
    const platform::Subscription broke = Targets().CurrentTarget()->IsTargetBreak().Subscribe(
        [&](int) { litWhenBroken = Find<HitScoreDisplayer>("HitScores").HitCount(); });
    Tap();
    Wait(0.5);
    EXPECT_EQ(litWhenBroken, 1);
    EXPECT_EQ(Count("TargetHit"), 1);
    EXPECT_EQ(Count("TargetBreak"), 1);
}

TEST_F(KnifeAndObstacleTest, StuckKnifeTurnsWithTheTargetAndFliesWithTheDebris) {
    Start([](ContentData& content) {
        content.MarkLevels = {{10, 0, {Config("oakMark", 0, 2, 5, {Step(180, 0.5f)})}}};
    });
    Tap();
    Wait(0.3);
    platform::GameObject& body = Targets().CurrentTarget()->Base()->Owner();
    ASSERT_EQ(body.GetComponentsInChildren<Knife>().size(), 1u);
    const platform::Vec3 before = body.GetComponentInChildren<Knife>()->Owner().Position();
    Wait(0.5);
    const platform::Vec3 after = body.GetComponentInChildren<Knife>()->Owner().Position();
    EXPECT_GT(after.y, before.y + 1);  // carried from below the centre towards the top
    // The knife is now away from the line of throw: the next one sticks and breaks the target.
    Tap();
    Wait(0.5);
    EXPECT_EQ(Count("ObstacleHit"), 0);
    EXPECT_EQ(Count("TargetBreak"), 1);
    int debrisKnives = 0;
    for (platform::GameObject* root : host->Engine().ActiveScene().RootObjects())
        if (root->Name().rfind("Body_", 0) == 0) debrisKnives += int(root->GetComponentsInChildren<Knife>().size());
    EXPECT_EQ(debrisKnives, 2);
}

TEST_F(KnifeAndObstacleTest, KnivesOfABrokenTargetFallWithItsPieces) {
    Start([](ContentData& content) { content.MarkLevels = {{10, 0, {Config("oakMark", 2, 1, 5)}}}; });
    Tap();
    for (int frame = 0; frame < 30 && Count("TargetBreak") == 0; ++frame) Wait(1.0 / 60);
    ASSERT_EQ(Count("TargetBreak"), 1);
    std::vector<platform::Ref<Knife>> knives;
    for (platform::GameObject* root : host->Engine().ActiveScene().RootObjects())
        if (root->Name().rfind("Body_", 0) == 0)
            for (Knife* knife : root->GetComponentsInChildren<Knife>()) knives.emplace_back(*knife);
    ASSERT_EQ(knives.size(), 3u);  // the one thrown and the two obstacle knives
    // Heights 0.15 s apart, while the knives are still in view: under gravity the second difference is
    // -0.0225 g, whatever the blast gave.
    std::vector<std::array<float, 3>> heights(knives.size());
    for (int sample = 0; sample < 3; ++sample) {
        for (std::size_t i = 0; i < knives.size(); ++i) {
            ASSERT_TRUE(knives[i]);
            heights[i][std::size_t(sample)] = knives[i]->Owner().Position().y;
        }
        Wait(0.15);
    }
    for (std::size_t i = 0; i < knives.size(); ++i)
        EXPECT_LT(heights[i][2] - 2 * heights[i][1] + heights[i][0], -0.15f) << "knife " << i << " does not fall";
    EXPECT_EQ(Count("ObstacleHit"), 0);  // tumbling knives do not clang
}

// The debris of a broken target goes once it has fallen out of the camera's view, pieces, knives and the rest of
// its hierarchy, and the physics world is left with what it had before the target came.
TEST_F(KnifeAndObstacleTest, DebrisIsRemovedOnceOutOfViewAndLeavesThePhysicsWorld) {
    Start([](ContentData& content) {
        content.MarkLevels = {{10, 0, {Config("oakMark", 2, 1, 5), Config("oakMark", 0, 3, 5)}}};
    });
    auto& world = platform::PhysicsSystem::Current()->World();
    Tap();
    Wait(0.3);
    ASSERT_EQ(Count("TargetBreak"), 1);
    const auto debrisRoots = [&] {
        int roots = 0;
        for (platform::GameObject* root : host->Engine().ActiveScene().RootObjects())
            if (root->Name().rfind("Body_", 0) == 0) ++roots;
        return roots;
    };
    ASSERT_EQ(debrisRoots(), 1);
    const int bodiesWithDebris = world.BodyCount();
    Wait(3);
    EXPECT_EQ(debrisRoots(), 0);
    // The pieces and the three knives of the broken target are gone; the next target's are not.
    EXPECT_LT(world.BodyCount(), bodiesWithDebris - 3);
    ASSERT_NE(Targets().CurrentTarget(), nullptr);
    EXPECT_TRUE(Targets().CurrentTarget()->Base());
}

// A break's pieces and the knives they carry fly apart as one family, which the physics never tests against itself;
// the next break's debris is a family of its own and still meets them.
TEST_F(KnifeAndObstacleTest, EachBreakFliesAsAFamilyOfItsOwn) {
    Start([](ContentData& content) {
        content.MarkLevels = {{10, 0, {Config("oakMark", 2, 1, 5), Config("oakMark", 2, 1, 5)}}};
    });
    auto& world = platform::PhysicsSystem::Current()->World();
    // Each piece of debris in the scene: its bodies' one family (-1 when they differ) and how many there are.
    const auto debrisFamilies = [&] {
        std::vector<std::pair<int, int>> found;
        for (platform::GameObject* root : host->Engine().ActiveScene().RootObjects()) {
            if (root->Name().rfind("Body_", 0) != 0) continue;
            int family = 0, bodies = 0;
            root->ForEachInHierarchy([&](platform::GameObject& object) {
                auto* body = object.GetComponent<platform::Rigidbody>();
                if (!body || !body->Body()) return;
                const int own = world.GetFamily(body->Body());
                EXPECT_EQ(own, body->Family()) << object.Name();
                family = bodies++ == 0 || own == family ? own : -1;
            });
            found.emplace_back(family, bodies);
        }
        return found;
    };
    Tap();
    Wait(0.3);
    ASSERT_EQ(Count("TargetBreak"), 1);
    const auto first = debrisFamilies();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_GT(first[0].first, 0);
    // The pieces, the two obstacle knives and the one that broke it.
    EXPECT_GT(first[0].second, 3);
    Wait(1.0);
    Tap();
    Wait(0.3);
    ASSERT_EQ(Count("TargetBreak"), 2);
    int newest = 0;
    for (const auto& [family, bodies] : debrisFamilies()) {
        EXPECT_GT(family, 0);
        if (family != first[0].first) newest = family;
    }
    EXPECT_GT(newest, 0);
}

// The body itself flies as the debris, with the knife that broke it: handles to them still answer, and the recoil
// the last hit started (a swelling and a spring back towards its rest place) ends with the target.
TEST_F(KnifeAndObstacleTest, BrokenBodyBecomesTheDebrisAndKeepsNoRecoil) {
    Start([](ContentData& content) { content.MarkLevels = {{10, 0, {Config("oakMark", 1, 1, 5)}}}; });
    const platform::Ref<TargetBase> body = Targets().CurrentTarget()->Base();
    const platform::Ref<Knife> obstacle(body->Owner().GetComponentInChildren<Knife>());
    ASSERT_TRUE(obstacle);
    Tap();
    for (int frame = 0; frame < 30 && Count("TargetBreak") == 0; ++frame) Wait(1.0 / 60);
    ASSERT_EQ(Count("TargetBreak"), 1);
    ASSERT_TRUE(body);
    platform::GameObject& debris = body->Owner();
    EXPECT_EQ(debris.Parent(), nullptr);
    ASSERT_TRUE(obstacle);
    EXPECT_TRUE(obstacle->Owner().IsDescendantOf(debris));
    EXPECT_EQ(debris.GetComponentsInChildren<Knife>().size(), 2u);
    // The body's own object has no rigid body of its own: it stays where it broke while its pieces fly.
    const platform::Vec3 scale = debris.LocalScale();
    const platform::Vec3 place = debris.Position();
    const platform::Ref<platform::Rigidbody> piece(
        debris.FindChild("Pieces")->GetComponentInChildren<platform::Rigidbody>());
    ASSERT_TRUE(piece);
    const platform::Vec3 pieceAt = piece->Owner().Position();
    Wait(0.3);
    ASSERT_TRUE(body);
    EXPECT_EQ(debris.LocalScale(), scale);
    EXPECT_EQ(debris.Position(), place);
    ASSERT_TRUE(piece);
    EXPECT_GT(glm::length(piece->Owner().Position() - pieceAt), 0.2f);
}

TEST_F(KnifeAndObstacleTest, OneSecondLifeIsSpentPerSceneHoweverManyAreHeld) {
    StartStill(5, 2);
    int failures = 0;
    const platform::Subscription failed = Knives().IsLevelFailed.Subscribe([&] { ++failures; });
    Tap();
    Wait(0.4);
    Tap();  // strikes the knife stuck in the same place
    Wait(0.4);
    EXPECT_EQ(Count("ObstacleHit"), 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(DataManager::GameData().PlayerData.SecondLife, 1);
    EXPECT_TRUE(Knives().IsSecondLifeUsed());
    EXPECT_EQ(Knives().KnifeAmount(), 4);  // the lost knife is given back
    Tap();
    Wait(0.4);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(DataManager::GameData().PlayerData.SecondLife, 1);
}

TEST_F(KnifeAndObstacleTest, BounceWithNoSecondLifeFailsTheLevelAndSecondLifeRefillsTheKnives) {
    StartStill(3, 0);
    int failures = 0;
    const platform::Subscription failed = Knives().IsLevelFailed.Subscribe([&] { ++failures; });
    Tap();
    Wait(0.4);
    Tap();
    Wait(0.6);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(Knives().KnifeAmount(), 1);
    Knives().DisallowThrow();
    Knives().SecondLife();
    EXPECT_TRUE(Knives().CanThrowKnife());
    EXPECT_EQ(Knives().KnifeAmount(), 2);  // the target's remaining hits
}

TEST_F(KnifeAndObstacleTest, ObstaclesTakeTheSameFirstSlotsOnEverySpawn) {
    Start([](ContentData& content) { content.MarkLevels = {{10, 0, {Config("oakMark", 2, 3, 5)}}}; });
    const std::vector<std::string> first = ObstacleKnives();
    ASSERT_EQ(first.size(), 5u);  // the body's five slots
    EXPECT_EQ(first[0], "Slot0=Knife0");
    EXPECT_EQ(first[1], "Slot1=Knife0");
    EXPECT_EQ(first[2], "Slot2");
    Find<GamemodHandler>("Modes").SelectMod(0);  // the same mode again re-spawns the level
    Frames(1);
    EXPECT_EQ(ObstacleKnives(), first);
}

TEST_F(KnifeAndObstacleTest, KnifeChangeReplacesTheHeldKnifeAndEveryObstacleKnife) {
    Start([](ContentData& content) { content.MarkLevels = {{10, 0, {Config("oakMark", 3, 3, 5)}}}; });
    const platform::Ref<Knife> held = Knives().CurrentKnife();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->Owner().Name(), "Knife0");
    KnifeStorage::ChangeKnife(5);
    Frames(1);
    EXPECT_FALSE(held);
    EXPECT_EQ(Knives().CurrentKnife()->Owner().Name(), "Knife5");
    const std::vector<std::string> placed = ObstacleKnives();
    EXPECT_EQ(std::vector<std::string>(placed.begin(), placed.begin() + 3),
              (std::vector<std::string>{"Slot0=Knife5", "Slot1=Knife5", "Slot2=Knife5"}));
    int knivesOnTarget = 0;
    for (Knife* knife : Targets().CurrentTarget()->Owner().GetComponentsInChildren<Knife>()) {
        ++knivesOnTarget;
        EXPECT_EQ(knife->Owner().Name(), "Knife5");
    }
    EXPECT_EQ(knivesOnTarget, 3);  // the old ones are gone, not beside the new
}

TEST_F(KnifeAndObstacleTest, ObstacleKnifeClangsOnceAndGoesOnBlocking) {
    Start(
        [](ContentData& content) {
            content.Bodies.at("oakMark").ObstacleSlots = {{0, 90}};  // slot 0 on the line of throw
            content.MarkLevels = {{10, 0, {Config("oakMark", 1, 3, 5)}}};
        },
        [](GameData& save) { save.PlayerData.SecondLife = 1; });
    int failures = 0;
    const platform::Subscription failed = Knives().IsLevelFailed.Subscribe([&] { ++failures; });
    Knife* obstacle = Targets().CurrentTarget()->Owner().GetComponentInChildren<Knife>();
    const platform::Vec3 place = obstacle->Owner().Position();
    Tap();
    Wait(0.5);
    // The obstacle knife has never collided, so it clangs too; but it stays fixed and blocking.
    EXPECT_EQ(Count("ObstacleHit"), 2);
    EXPECT_EQ(obstacle->Owner().Layer(), platform::PhysicsSystem::NameToLayer("Obstacle"));
    EXPECT_NEAR(glm::length(obstacle->Owner().Position() - place), 0, 1e-4);
    EXPECT_EQ(failures, 0);  // the stored second life was spent
    // The next knife at the same place bounces off it again instead of sticking through it.
    Tap();
    Wait(0.5);
    EXPECT_EQ(Count("ObstacleHit"), 3);
    EXPECT_EQ(Count("TargetHit"), 0);
    EXPECT_EQ(failures, 1);
}

// However fast the player taps, every tap throws a knife or is ignored, and knives in hand and in
// flight never strike each other: only a knife stuck in the target makes one bounce.
TEST_F(KnifeAndObstacleTest, FastTapsThrowKnivesThatNeverStrikeEachOtherInFlight) {
    for (const int framesBetweenTaps : {1, 2, 3, 12}) {
        SCOPED_TRACE(framesBetweenTaps);
        // Turning a sixteenth of a turn a frame, so knives a frame apart land well apart.
        Start([](ContentData& content) {
            content.MarkLevels = {{10, 0, {Config("oakMark", 0, 4, 5, {Step(360, 0.25f)})}}};
        });
        int thrown = 0;
        for (int i = 0; i < 4; ++i) {
            const int before = Knives().KnifeAmount();
            Tap();
            thrown += before - Knives().KnifeAmount();
            Frames(framesBetweenTaps - 1);
        }
        Wait(1);
        EXPECT_EQ(thrown, 4);
        EXPECT_EQ(Count("KnifeThrow"), 4);
        EXPECT_EQ(Count("ObstacleHit"), 0);
        EXPECT_EQ(Count("TargetHit"), 4);
        EXPECT_EQ(Count("TargetBreak"), 1);
        TearDown();
        sounds.clear();
    }
}

// The recoil of every hit returns the body to its place, however close together the hits come.
TEST_F(KnifeAndObstacleTest, BodyComesBackToItsRestPlaceAfterHitsInQuickSuccession) {
    Start([](ContentData& content) { content.MarkLevels = {{10, 0, {Config("oakMark", 0, 8, 5)}}}; });
    TargetBase& body = *Targets().CurrentTarget()->Base();
    const platform::Vec3 rest = body.Owner().LocalPosition();
    for (const int framesApart : {1, 2, 3, 4, 7}) {
        SCOPED_TRACE(framesApart);
        for (int hit = 0; hit < 6; ++hit) {
            body.SpringBack();
            Frames(framesApart);
        }
        Wait(0.5);
        EXPECT_NEAR(glm::length(body.Owner().LocalPosition() - rest), 0, 1e-4);
    }
}

}  // namespace

namespace {

class SpawnPointTest : public PlayfieldFixture {};

TEST_F(SpawnPointTest, ApplesAndGiftsHaveTheirPlacesOnTheStrikingCircleInFrontOfTheFace) {
    Start([](ContentData& content) {
        content.Bodies.at("oakMark").AppleSlots = {{90}};
        content.Bodies.at("oakMark").GiftSlots = {{270}};
        content.MarkLevels = {{10, 0, {Config("oakMark", 0, 3, 5)}}};
    });
    platform::GameObject& target = Targets().CurrentTarget()->Owner();
    const platform::Vec3 centre = target.Position();
    const float front = centre.z - 0.45f / 2;  // the oak body's thickness
    for (const char* name : {"AppleSpawn0", "GiftSpawn0"}) {
        platform::GameObject* point = target.FindInDescendants(name);
        ASSERT_NE(point, nullptr) << name;
        const platform::Vec3 at = point->Position() - centre;
        EXPECT_NEAR(std::hypot(at.x, at.y), 1.2f, 1e-3) << name;  // on the circle the knife strikes
        EXPECT_NEAR(point->Position().z, front - 0.35f, 1e-3) << name;
    }
    // A quarter turn from the striking point (straight below the centre), on opposite sides.
    EXPECT_NEAR(target.FindInDescendants("AppleSpawn0")->Position().x - centre.x,
                -(target.FindInDescendants("GiftSpawn0")->Position().x - centre.x), 1e-3);
    EXPECT_NEAR(target.FindInDescendants("AppleSpawn0")->Position().y, centre.y, 1e-3);
}

}  // namespace
