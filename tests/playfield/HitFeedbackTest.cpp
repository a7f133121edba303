#include "playfield/PlayfieldFixture.h"

#include <cmath>

#include "platform/MeshRenderer.h"
#include "platform/ParticleBurst.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "playfield/HitFeedback.h"
#include "playfield/Knife.h"
#include "playfield/MissFlash.h"
#include "playfield/TargetBase.h"

namespace {

using platform::GameObject;

class HitFeedbackTest : public PlayfieldFixture {
protected:
    // One still target of `body`, so that a second knife thrown at once strikes the first.
    void StartStill(const std::string& body, int hits, int secondLives = 0) {
        sounds.clear();  // of an earlier case of the same test
        Start(
            [&](ContentData& content) {
                content.MarkLevels = {{10, 0, {Config(body, 0, hits, 5)}}};
            },
            [secondLives](GameData& save) { save.PlayerData.SecondLife = secondLives; });
    }
    std::vector<platform::ParticleBurst*> Bursts() {
        std::vector<platform::ParticleBurst*> found;
        host->Engine().ActiveScene().ForEachObject([&](GameObject& object) {
            if (auto* burst = object.GetComponent<platform::ParticleBurst>(); burst && object.ActiveInHierarchy())
                found.push_back(burst);
        });
        return found;
    }
    // Frames until the sound has played `times` in all, at most a second of them.
    int FramesUntil(const std::string& sound, int times = 1) {
        int frames = 0;
        while (Count(sound) < times && frames < 60) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(Count(sound), times) << sound;
        return frames;
    }
    static glm::vec4 Tint(Knife& knife) {
        return knife.Owner().FindChild("Model")->GetComponent<platform::MeshRenderer>()->color;
    }
    Knife* BouncedKnife() {
        Knife* found = nullptr;
        const int bounced = platform::PhysicsSystem::NameToLayer("Bounced");
        host->Engine().ActiveScene().ForEachObject([&](GameObject& object) {
            if (Knife* knife = object.GetComponent<Knife>(); knife && object.Layer() == bounced) found = knife;
        });
        return found;
    }
    MissFlash& Flash() { return Find<MissFlash>("Hud"); }
    int ShownEdges() {
        int shown = 0;
        for (std::size_t i = 0; i < Flash().Owner().ChildCount(); ++i) {
            GameObject* child = Flash().Owner().Child(i);
            if (child->Name().rfind("MissEdge", 0) == 0 && child->ActiveInHierarchy()) ++shown;
        }
        return shown;
    }
    static bool Reddish(const glm::vec4& c) { return c.x > 0.8f && c.y < 0.5f * c.x && c.z < 0.5f * c.x; }
};

// The chips take the body's colour and come out as its material does: hard stone in fine grit,
// metal in quick small sparks, wood in large slow chips.
TEST_F(HitFeedbackTest, AStickBurstsInTheKnifesColourWithChipsOfTheBodyAndPunchesItWithinFiveFrames) {
    struct Case {
        const char* body;
        float minChipSize, maxChipSize;
    };
    for (const Case& c :
         {Case{"oakMark", 0.18f, 0.3f}, Case{"slateMark", 0.1f, 0.17f}, Case{"steelMark", 0.0f, 0.1f}}) {
        SCOPED_TRACE(c.body);
        StartStill(c.body, 3);
        const platform::Color sparkColour =
            Knives().CurrentKnife()->_stuckEffect->GetComponent<platform::ParticleBurst>()->color;
        TargetBase& body = *Targets().CurrentTarget()->Base();
        const platform::Vec3 rest = body.Owner().LocalScale();
        EXPECT_TRUE(Bursts().empty());
        Tap();
        FramesUntil("TargetHit");
        float widest = 0;
        int withSparks = 0, withChips = 0;
        for (int frame = 1; frame <= 5; ++frame) {
            Frames(1);
            widest = std::max(widest, body.Owner().LocalScale().x / rest.x);
            bool sparks = false, chips = false;
            for (platform::ParticleBurst* burst : Bursts()) {
                if (burst->Owner().Name() == "StickChips") {
                    chips = true;
                    EXPECT_GE(burst->size, c.minChipSize);
                    EXPECT_LE(burst->size, c.maxChipSize);
                    EXPECT_NE(burst->color, sparkColour);
                } else if (burst->color == sparkColour) {
                    sparks = true;
                }
            }
            withSparks += sparks;
            withChips += chips;
        }
        EXPECT_EQ(withSparks, 5);
        EXPECT_EQ(withChips, 5);
        EXPECT_GT(widest, 1 + TargetBase::PunchScale * 0.8f);
        // All of it is over soon after, and the body is back to its size.
        Wait(1);
        EXPECT_TRUE(Bursts().empty());
        EXPECT_FLOAT_EQ(body.Owner().LocalScale().x, rest.x);
        TearDown();
    }
}

// A body copied mid-punch (a target's debris is) and then punched itself leaves the original to settle back to its
// size, not stuck swollen.
TEST(TargetBaseCopyTest, PunchingACopyMadeMidPunchLeavesTheOriginalToSettle) {
    platform::Engine engine;
    GameObject& body = engine.CreateObject("body");
    TargetBase& original = *body.AddComponent<TargetBase>();
    original.Punch();
    for (int frame = 0; frame < 2; ++frame) engine.Step(1.0 / 60);
    ASSERT_GT(body.LocalScale().x, 1 + TargetBase::PunchScale / 2) << "caught mid-punch";
    TargetBase& copy = engine.Instantiate(original);
    copy.Punch();
    for (int frame = 0; frame < 30; ++frame) engine.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(body.LocalScale().x, 1);
}

TEST_F(HitFeedbackTest, ABounceTumblesTheKnifeAwayInRedAndGlowsRedAtTheEdgesForAMoment) {
    StartStill("oakMark", 3);
    Tap();
    Wait(0.4);
    EXPECT_EQ(ShownEdges(), 0);
    Tap();
    FramesUntil("ObstacleHit");
    Frames(2);
    Knife* knife = BouncedKnife();
    ASSERT_NE(knife, nullptr);
    EXPECT_TRUE(Reddish(Tint(*knife)));
    EXPECT_GT(glm::length(knife->Owner().GetComponent<platform::Rigidbody>()->AngularVelocity()), 5.0f);
    EXPECT_GT(Flash().Strength(), MissFlash::PeakOpacity * 0.8f);
    EXPECT_EQ(ShownEdges(), 12);
    Wait(1);
    EXPECT_EQ(Flash().Strength(), 0);
    EXPECT_EQ(ShownEdges(), 0);
    ASSERT_EQ(BouncedKnife(), knife);
    EXPECT_TRUE(Reddish(Tint(*knife)));  // duller, still red while it falls away
}

// Until the lose screen covers the field, taps throw nothing: the knife in hand is grey and
// shakes at each of them. A second life spent on the bounce leaves the knife as it was.
TEST_F(HitFeedbackTest, TheTapsAfterAFailedAttemptShakeAGreyKnifeAndThrowNothing) {
    struct Case {
        int secondLives;
        bool over;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.secondLives);
        StartStill("oakMark", 3, c.secondLives);
        const glm::vec4 own = Tint(*Knives().CurrentKnife());
        Tap();
        Wait(0.4);
        Tap();
        FramesUntil("ObstacleHit");
        Frames(1);
        EXPECT_EQ(Knives().IsAttemptOver(), c.over);
        Knife& held = *Knives().CurrentKnife();
        EXPECT_EQ(Tint(held), c.over ? glm::vec4(hit_feedback::SpentTint.r, hit_feedback::SpentTint.g,
                                                 hit_feedback::SpentTint.b, hit_feedback::SpentTint.a)
                                     : own);
        if (!c.over) {
            TearDown();
            continue;
        }
        const int thrown = Count("KnifeThrow");
        const float rest = held.Owner().LocalPosition().x;
        Tap();
        float widest = 0;
        for (int frame = 0; frame < 10; ++frame) {
            Frames(1);
            widest = std::max(widest, std::abs(held.Owner().LocalPosition().x - rest));
        }
        EXPECT_GT(widest, 0.05f);
        Wait(0.5);
        EXPECT_FLOAT_EQ(held.Owner().LocalPosition().x, rest);
        EXPECT_EQ(Count("KnifeThrow"), thrown);
        EXPECT_EQ(Knives().CurrentKnife().Get(), &held);
        // The continue offer taken in the middle of a shake: the same knife, its own colours, at
        // rest and left there, throwing again.
        Tap();
        Frames(2);
        ASSERT_NE(held.Owner().LocalPosition().x, rest);
        Knives().SecondLife();
        EXPECT_FALSE(Knives().IsAttemptOver());
        EXPECT_EQ(Tint(held), own);
        EXPECT_EQ(held.Owner().LocalPosition().x, rest);
        Frames(5);
        EXPECT_EQ(held.Owner().LocalPosition().x, rest);
        Tap();
        EXPECT_EQ(Count("KnifeThrow"), thrown + 1);
        TearDown();
    }
}

// Each face pass of a cube turns it with a sound of its own; the sounds of the hits are as before.
TEST_F(HitFeedbackTest, EachFacePassSoundsOnceAndTheHitsSoundAsBefore) {
    Start(
        [](ContentData& content) {
            CubeLevelData level{20, 0, "crateCube", {}};
            for (int face = 0; face < 6; ++face) level.Cubes.push_back(Config("", 0, 1, face + 1));
            content.CubeLevels = {level};
        },
        [](GameData& save) { save.ProgressData.CurrentGamemod = 1; });
    for (int face = 0; face < 6; ++face) {
        Tap();
        FramesUntil("TargetHit", face + 1);
        EXPECT_EQ(Count("FaceTurn"), std::min(face + 1, 5));
        Wait(1.3);
    }
    EXPECT_EQ(Count("FaceTurn"), 5);
    EXPECT_EQ(Count("KnifeThrow"), 6);
    EXPECT_EQ(Count("TargetHit"), 6);
    EXPECT_EQ(Count("TargetBreak"), 1);
    EXPECT_EQ(Count("ObstacleHit"), 0);
}

}  // namespace
