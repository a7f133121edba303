// The lose screen tells how far the player got, and why its second chance cannot be taken when it cannot.

#include "playfield/PlayfieldFixture.h"

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/ui/Text.h"

namespace {

class LoseScreenReadoutTest : public PlayfieldFixture {
protected:
    LoseScreenReadoutTest() { ads = "manual"; }

    void Script(const char* kind, const char* outcome) {
        ASSERT_TRUE(platform::SimulatedAdNetwork::Installed()->Script(kind, outcome));
    }
    std::string Text(const char* name) { return Find<platform::Text>(name).text; }
    bool Shown(const char* screen) { return Find<UIScreen>(screen).IsShown(); }
    // Two knives a few frames apart: the second strikes the first and the attempt is lost.
    void Bounce() {
        Tap();
        Frames(3);
        Tap();
        Wait(1.5);
    }
};

TEST_F(LoseScreenReadoutTest, BothPanelsTellTheLevelAndTheTargetOrFaceThePlayerLostOn) {
    struct Case {
        const char* name;
        int mode;
        int level;        // saved index of the mode
        int breaksFirst;  // one-knife targets (faces) broken before the bounce
        const char* line;
    };
    const Case cases[] = {
        {"the first target of three", 0, 0, 0, "LEVEL 1 \u00b7 TARGET 1 OF 3"},
        {"the third target of three", 0, 0, 2, "LEVEL 1 \u00b7 TARGET 3 OF 3"},
        {"a later level", 2, 1, 1, "LEVEL 2 \u00b7 TARGET 2 OF 3"},
        {"the fourth face of a cube", 1, 0, 3, "LEVEL 1 \u00b7 FACE 4 OF 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.reset();
        Start(
            [&](ContentData& content) {
                // The targets (faces) before the bounce break with one knife; the one in play takes two.
                std::vector<TargetConfigData> targets;
                for (int i = 0; i < 3; ++i) targets.push_back(Config("oakMark", 0, i == c.breaksFirst ? 2 : 1, 5));
                content.MarkLevels = {{10, 0, targets}, {20, 0, targets}};
                std::vector<TargetConfigData> flats;
                for (int i = 0; i < 3; ++i) flats.push_back(Config("logFlat", 0, i == c.breaksFirst ? 2 : 1, 5));
                content.FlatLevels = {{10, 0, flats}, {20, 0, flats}};
                CubeLevelData cube{20, 0, "crateCube", {}};
                for (int face = 0; face < 6; ++face)
                    cube.Cubes.push_back(Config("", 0, face == c.breaksFirst ? 2 : 1, 1));
                content.CubeLevels = {cube};
            },
            [&](GameData& save) {
                save.ProgressData.CurrentGamemod = c.mode;
                save.ProgressData.CurrentFlatLevel = c.mode == 2 ? c.level : 0;
            });
        for (int i = 0; i < c.breaksFirst; ++i) {
            Tap();
            Wait(1.5);  // the next target moves up, or the cube turns
        }
        Bounce();
        ASSERT_TRUE(Shown("LoseScreen"));
        EXPECT_EQ(Text("LoseOfferProgress"), c.line);
        Wait(1);
        ASSERT_TRUE(Press("LoseNoThanks"));
        EXPECT_EQ(Text("LoseProgress"), c.line) << "the cup panel says it too";
    }
}

TEST_F(LoseScreenReadoutTest, TheOfferSaysWhyItCannotBeTakenAndNothingWhileItCan) {
    const auto start = [this] {
        host.reset();
        Start([](ContentData& content) {
            // Four knives a target: a bounce, a second chance, and a second bounce on the same target.
            content.MarkLevels = {{10, 0, {Config("oakMark", 0, 4, 5, {Step(90, 4)})}},
                                  {20, 0, {Config("oakMark", 0, 2, 5)}}};
        });
    };
    start();
    Bounce();
    ASSERT_TRUE(Shown("LoseScreen"));
    EXPECT_EQ(Text("SecondLifeNote"), "LOADING A VIDEO...") << "asked for, not there yet";
    Script("rewarded", "failed-to-load");
    Frames(2);
    EXPECT_EQ(Text("SecondLifeNote"), "NO VIDEO AVAILABLE RIGHT NOW");

    start();
    Script("rewarded", "loaded");
    Bounce();
    ASSERT_TRUE(Shown("LoseScreen"));
    EXPECT_EQ(Text("SecondLifeNote"), "") << "a second chance to take: nothing to explain";
    ASSERT_TRUE(Press("SecondLifeButton"));
    Script("rewarded", "earned");
    Script("rewarded", "closed");
    Frames(3);
    ASSERT_FALSE(Shown("LoseScreen"));
    Wait(1);
    Bounce();  // the knives stuck in the first attempt are still there
    ASSERT_TRUE(Shown("LoseScreen"));
    EXPECT_EQ(Text("SecondLifeNote"), "SECOND CHANCE ALREADY USED");
}

}  // namespace
