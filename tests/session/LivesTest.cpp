// The stored second lives are shown during play, and a bounce saved by one has its own moment, not the red of a
// lost attempt.

#include "playfield/PlayfieldFixture.h"

#include "playfield/MissFlash.h"
#include "session/LivesDisplayer.h"

namespace {

class LivesTest : public PlayfieldFixture {
protected:
    void StartWith(int lives) {
        host.reset();
        Start(
            [](ContentData& content) {
                // Two knives a few frames apart: the second strikes the first before the slow turn carries it away.
                content.MarkLevels = {{10, 0, {Config("oakMark", 0, 3, 5, {Step(90, 4)})}},
                                      {20, 0, {Config("oakMark", 0, 2, 5)}}};
            },
            [lives](GameData& save) { save.PlayerData.SecondLife = lives; });
    }
    LivesDisplayer& Lives() { return Find<LivesDisplayer>("Lives"); }
    std::string Count() { return Find<platform::Text>("LivesCount").text; }
    MissFlash& Flash() { return Find<MissFlash>("Hud"); }
    // Throws twice, the second knife into the first.
    void Bounce() {
        Tap();
        Frames(3);
        Tap();
        for (int frame = 0; frame < 30 && !Lives().IsBannerShown() && Flash().Strength() == 0; ++frame) Frames(1);
    }
};

TEST_F(LivesTest, StoredLivesShowDuringPlayOnlyWhenThereAreAny) {
    struct Case {
        int lives;
        bool shown;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{3, true}}) {
        SCOPED_TRACE(c.lives);
        StartWith(c.lives);
        EXPECT_FALSE(Lives().IsShown()) << "not over the menu";
        Tap();
        Frames(2);
        EXPECT_EQ(Lives().IsShown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(Count(), std::to_string(c.lives));
        }
    }
}

TEST_F(LivesTest, ABounceSavedByALifeShowsItsMomentAndNoRedWhileALostOneFlashesRed) {
    struct Case {
        int lives;
        bool saved;
    };
    for (const Case c : {Case{2, true}, Case{0, false}}) {
        SCOPED_TRACE(c.lives);
        StartWith(c.lives);
        Bounce();
        EXPECT_EQ(Lives().IsBannerShown(), c.saved);
        EXPECT_EQ(Find<UIScreen>("LoseScreen").IsShown(), false);
        if (c.saved) {
            EXPECT_EQ(Flash().Strength(), 0) << "a saved attempt is not a miss";
            EXPECT_EQ(Count(), "1") << "the life is spent";
            EXPECT_NE(Find<platform::Image>("LivesIcon").color, (platform::Color{1, 1, 1, 1}))
                << "no more can be spent in this level";
            Wait(LivesDisplayer::BannerSeconds + 0.1);
            EXPECT_FALSE(Lives().IsBannerShown());
            EXPECT_TRUE(Lives().IsShown()) << "one life is still stored";
            EXPECT_TRUE(Knives().CanThrowKnife());
        } else {
            EXPECT_GT(Flash().Strength(), MissFlash::PeakOpacity * 0.8f);
            Wait(1.5);
            EXPECT_TRUE(Find<UIScreen>("LoseScreen").IsShown());
        }
    }
}

}  // namespace
