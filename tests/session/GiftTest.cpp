#include "playfield/PlayfieldFixture.h"

#include "platform/Engine.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "playfield/Gift.h"
#include "playfield/GiftPiece.h"
#include "screens/GiftScreen.h"
#include "screens/OpenGift.h"
#include "screens/UIScreen.h"
#include "session/GiftHandler.h"
#include "session/RewardHandler.h"

namespace {

// The gift box on a still target at the point where the knife strikes, so the first knife cuts it.
class GiftTest : public PlayfieldFixture {
protected:
    // One Mark level of one target needing `hits`, the box in the knife's way unless `inTheWay` is false; a second
    // level to advance to.
    void StartWithBox(int hits, bool inTheWay = true, const std::function<void(GameData&)>& save = {}) {
        Start(
            [hits, inTheWay](ContentData& content) {
                content.Bodies["oakMark"].GiftSlots = {{inTheWay ? 0.0f : 180.0f}};
                content.MarkLevels = {{10, 0, {Config("oakMark", 0, hits, 5)}}, {20, 0, {Config("oakMark", 0, 2, 5)}}};
            },
            save);
    }
    bool Shown(const char* screen) { return Find<UIScreen>(screen).IsShown(); }
    GiftHandler& Gifts() { return Find<GiftHandler>("Session"); }
    GiftScreen& Screen() { return Find<GiftScreen>("GiftScreen"); }
    void Script(const char* kind, const char* outcome) {
        ASSERT_TRUE(platform::SimulatedAdNetwork::Installed()->Script(kind, outcome));
    }
    bool ContinueShown() {
        platform::GameObject* button = host->Engine().ActiveScene().Find("GiftContinue");
        return button && button->ActiveInHierarchy();
    }
    // Cut boxes in play: copies of the template, which itself waits in the inactive template holder.
    int CutBoxes() {
        int count = 0;
        host->Engine().ActiveScene().ForEachObject([&](platform::GameObject& object) {
            if (object.Name() == "SlicedGift" && object.ActiveInHierarchy() && !object.IsDestroyed()) ++count;
        });
        return count;
    }
    // The first knife cuts the box and sticks; a second bounces off it.
    void CutAndLose() {
        Tap();
        Wait(0.4);
        Tap();
        Wait(1.5);
    }
    void CutAndWin() {
        Tap();
        Wait(1.5);
    }
    static bool Owns(int knife) { return RewardHandler::IsOwned(knife); }
    static void OwnKnives(GameData& data, int from, int to) {
        for (int knife = from; knife <= to; ++knife) data.ShopData.OpenedKnives.push_back(knife);
    }
};

TEST_F(GiftTest, NoCutSkipsTheGiftScreen) {
    StartWithBox(1, false);
    ASSERT_TRUE(Gifts().CurrentGift()) << "every level carries a box";
    CutAndWin();
    EXPECT_EQ(Count("GiftHit"), 0);
    EXPECT_FALSE(Gifts().HasGift());
    EXPECT_FALSE(Shown("GiftScreen"));
    EXPECT_TRUE(Shown("WinScreen"));
}

// One knife crosses both halves of the box: one sound, one cut copy, one offer.
TEST_F(GiftTest, OneKnifeThroughTwoPiecesCutsTheBoxOnce) {
    StartWithBox(1);
    platform::Ref<Gift> gift = Gifts().CurrentGift();
    ASSERT_TRUE(gift);
    ASSERT_EQ(gift->Pieces().size(), 2u);
    int raised = 0;
    gift->IsSliced.Add(&Gifts(), [&raised] { ++raised; });
    Tap();
    Wait(0.3);
    EXPECT_TRUE(Gifts().HasGift());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Count("GiftHit"), 1);
    EXPECT_EQ(CutBoxes(), 1);
    EXPECT_FALSE(gift) << "the box is gone once cut";
    EXPECT_EQ(Count("TargetHit"), 1) << "cutting does not stop the knife";
    Wait(1.5);
    EXPECT_TRUE(Shown("GiftScreen")) << "offered at the end of the level";
    Wait(0.5);
    EXPECT_EQ(CutBoxes(), 0) << "the cut box is cleared after two seconds";
    EXPECT_EQ(Count("GiftHit"), 1);
    EXPECT_TRUE(Press("GiftContinue"));
    EXPECT_FALSE(Shown("GiftScreen"));
    EXPECT_TRUE(Shown("WinScreen"));
}

// A fast knife can enter both halves within one physics step; the pieces are then cut one after the other before
// the box is gone.
TEST_F(GiftTest, BothPiecesCutInOneStepCutTheBoxOnce) {
    StartWithBox(3, false);
    platform::Ref<Gift> gift = Gifts().CurrentGift();
    ASSERT_TRUE(gift);
    int raised = 0;
    gift->IsSliced.Add(&Gifts(), [&raised] { ++raised; });
    const auto pieces = gift->Pieces();
    ASSERT_EQ(pieces.size(), 2u);
    for (const platform::Ref<GiftPiece>& piece : pieces) piece->Slice();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Count("GiftHit"), 1);
    EXPECT_EQ(CutBoxes(), 1);
    EXPECT_TRUE(Gifts().HasGift());
}

TEST_F(GiftTest, BoxCutInAFailedLevelIsOfferedAndContinueLeadsToTheLoseScreen) {
    StartWithBox(5);
    CutAndLose();
    EXPECT_TRUE(Shown("GiftScreen"));
    EXPECT_FALSE(Shown("LoseScreen"));
    EXPECT_FALSE(Sent("target_lvl_fail_(0)")) << "the level's own end comes after the gift";
    EXPECT_TRUE(host->Engine().ActiveScene().Find("GiftModel")->ActiveInHierarchy());
    Wait(1);
    EXPECT_TRUE(Press("GiftContinue"));
    EXPECT_FALSE(Shown("GiftScreen"));
    EXPECT_FALSE(host->Engine().ActiveScene().Find("GiftModel")->ActiveInHierarchy());
    EXPECT_FALSE(Gifts().HasGift());
    EXPECT_TRUE(Sent("target_lvl_fail_(0)"));
    EXPECT_TRUE(Shown("LoseScreen"));
}

TEST_F(GiftTest, ContinueButtonAppearsExactlyOneSecondAfterTheScreen) {
    StartWithBox(5);
    Tap();  // cuts the box; the level goes on
    Wait(0.3);
    ASSERT_TRUE(Gifts().HasGift());
    Gifts().ShowGiftScreen(true);
    EXPECT_TRUE(Shown("GiftScreen"));
    EXPECT_FALSE(ContinueShown());
    Frames(59);
    EXPECT_FALSE(ContinueShown()) << "not before one second";
    Frames(1);
    EXPECT_TRUE(ContinueShown()) << "at one second";
    EXPECT_TRUE(Press("GiftContinue"));
    EXPECT_TRUE(Shown("WinScreen"));
}

TEST_F(GiftTest, OpenedBoxGivesTheNextGiftKnifeAndClosingItLeadsToTheWinScreen) {
    ads = "manual";
    StartWithBox(1, true, [](GameData& data) { OwnKnives(data, 29, 30); });
    Script("rewarded", "loaded");
    CutAndWin();
    ASSERT_TRUE(Shown("GiftScreen"));
    EXPECT_FALSE(Shown("WinScreen"));
    Script("rewarded", "earned");
    Script("rewarded", "closed");
    EXPECT_TRUE(Press("GiftOpen"));
    Frames(5);
    EXPECT_TRUE(Sent("btn_open_gift"));
    EXPECT_FALSE(Shown("GiftScreen"));
    EXPECT_TRUE(Shown("RewardScreen"));
    EXPECT_TRUE(Owns(31));
    EXPECT_FALSE(Owns(32));
    EXPECT_EQ(DataManager::GameData().ShopData.CurrentKnifeIndex, 31);
    EXPECT_FALSE(Sent("target_lvl_complete_(0)"));
    EXPECT_TRUE(Press("RewardClose"));
    EXPECT_TRUE(Sent("target_lvl_complete_(0)"));
    EXPECT_TRUE(Shown("WinScreen"));
    EXPECT_FALSE(Gifts().HasGift());
}

// Escape (a phone's back key) declines the box once its continue button is there.
TEST_F(GiftTest, EscapeDeclinesTheBoxOnceContinueIsShown) {
    StartWithBox(1);
    CutAndWin();
    ASSERT_TRUE(Shown("GiftScreen"));
    ASSERT_FALSE(ContinueShown());
    host->Input().KeyDown(platform::Key::Escape);
    EXPECT_TRUE(Shown("GiftScreen")) << "nothing to decline with yet";
    Wait(1);
    host->Input().KeyDown(platform::Key::Escape);
    EXPECT_FALSE(Shown("GiftScreen"));
    EXPECT_TRUE(Shown("WinScreen"));
}

// The pending rewards keep their order: the experience reward, then the box, then the level's own end.
TEST_F(GiftTest, ExperienceRewardComesBeforeTheGiftScreen) {
    StartWithBox(1, true, [](GameData& data) { data.PlayerData.Experience = 199; });
    CutAndWin();
    ASSERT_TRUE(Shown("RewardScreen"));
    EXPECT_TRUE(Owns(29));
    EXPECT_FALSE(Shown("GiftScreen"));
    EXPECT_TRUE(Press("RewardClose"));
    EXPECT_TRUE(Shown("GiftScreen"));
    EXPECT_FALSE(Sent("target_lvl_complete_(0)"));
    Wait(1);
    EXPECT_TRUE(Press("GiftContinue"));
    EXPECT_TRUE(Shown("WinScreen"));
}

// With every gift knife owned a box has nothing to give, so its advertisement is not asked for: the session goes
// on to the level's own end, won or lost. The experience reward of the same ending can give the last one.
TEST_F(GiftTest, ABoxWithNoKnifeLeftToGiveIsNotOffered) {
    struct Case {
        const char* name;
        bool won;
        int lastOwned;   // knives 29 to this one are owned
        int experience;  // at the start
        const char* endScreen;
    };
    const Case cases[] = {
        {"won", true, 44, 0, "WinScreen"},
        {"lost", false, 44, 0, "LoseScreen"},
        {"the last one from the experience reward", true, 43, 199, "WinScreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ads = "manual";
        StartWithBox(c.won ? 1 : 5, true, [&c](GameData& data) {
            OwnKnives(data, 29, c.lastOwned);
            data.PlayerData.Experience = c.experience;
        });
        Script("rewarded", "loaded");
        if (c.won)
            CutAndWin();
        else
            CutAndLose();
        if (c.lastOwned < 44) {
            ASSERT_TRUE(Shown("RewardScreen"));
            ASSERT_TRUE(Owns(44));
            ASSERT_TRUE(Press("RewardClose"));
        }
        EXPECT_FALSE(Gifts().HasGift());
        EXPECT_FALSE(Shown("GiftScreen"));
        EXPECT_TRUE(Shown(c.endScreen));
        EXPECT_FALSE(Sent("btn_open_gift"));
        EXPECT_FALSE(Sent("ad_rew_start"));
        TearDown();
    }
}

// An uncut box goes with the target it stands on, in every mode, on the shipped first levels: nothing of it stays
// where the target was, over the next target or beside the wheel.
TEST_F(GiftTest, AnUncutBoxLeavesWithItsTarget) {
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        Start([](ContentData&) {}, [mode](GameData& data) { data.ProgressData.CurrentGamemod = mode; });
        const platform::Ref<Gift> gift = Gifts().CurrentGift();
        ASSERT_TRUE(gift);
        const platform::Ref<Target> carrier(gift->Owner().GetComponentInParent<Target>());
        ASSERT_TRUE(carrier);
        // Target after target (face after face of the cube) is broken until the box's own goes.
        for (int breaks = 0; breaks < 12 && carrier; ++breaks) {
            ASSERT_FALSE(Targets().Targets().empty());
            Targets().Targets()[0]->BreakTarget();
            Wait(1.5);
        }
        ASSERT_FALSE(carrier);
        int boxes = 0;
        host->Engine().ActiveScene().ForEachObject([&](platform::GameObject& object) {
            if (object.GetComponent<Gift>() && object.ActiveInHierarchy() && !object.IsDestroyed()) ++boxes;
        });
        EXPECT_EQ(boxes, 0);
        EXPECT_FALSE(Gifts().HasGift()) << "never cut";
        TearDown();
    }
}

// Presses while no advertisement was loaded leave nothing behind: the advertisement that finally shows opens the
// box once, and gives one knife.
TEST_F(GiftTest, OneEarnedRewardOpensTheBoxOnceHoweverOftenItWasAskedFor) {
    ads = "manual";
    StartWithBox(1);
    CutAndWin();
    ASSERT_TRUE(Shown("GiftScreen"));
    int opened = 0;
    Screen().IsGiftOpened.Add(&Screen(), [&opened] { ++opened; });
    for (int press = 0; press < 3; ++press) Screen().OpenGift();  // bound to the button: pressed with none loaded
    Frames(2);
    EXPECT_TRUE(Shown("GiftScreen"));
    Script("rewarded", "loaded");
    Frames(2);
    Script("rewarded", "earned");
    Script("rewarded", "closed");
    EXPECT_TRUE(Press("GiftOpen"));
    Frames(5);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(Owns(29));
    EXPECT_FALSE(Owns(30));
    EXPECT_TRUE(Shown("RewardScreen"));
}

// The screen and its button can go before the advertisement they wait on pays: nothing of theirs runs then.
TEST_F(GiftTest, NoHandlerOfTheScreenOrItsButtonRunsOnceItIsGone) {
    ads = "manual";
    StartWithBox(1);
    Script("rewarded", "loaded");
    CutAndWin();
    ASSERT_TRUE(Shown("GiftScreen"));
    EXPECT_TRUE(Press("GiftOpen"));  // shown: its handlers wait on it
    Frames(2);
    host->Engine().Destroy(Screen().Owner());
    Frames(2);
    ASSERT_EQ(host->Engine().ActiveScene().Find("GiftScreen"), nullptr);
    Script("rewarded", "earned");
    Script("rewarded", "closed");
    Frames(5);
    EXPECT_FALSE(Owns(29));
    for (const std::string& line : logs) EXPECT_EQ(line.find("error"), std::string::npos) << line;
}

TEST_F(GiftTest, AfterASecondLifeTheNextEndingShowsNoGiftScreen) {
    ads = "manual";
    Start([](ContentData& content) {
        content.Bodies["oakMark"].GiftSlots = {{0}};
        content.MarkLevels = {{10, 0, {Config("oakMark", 0, 2, 5, {Step(90, 2)})}},
                              {20, 0, {Config("oakMark", 0, 2, 5)}}};
    });
    Script("rewarded", "loaded");
    Frames(2);
    Tap();  // cuts the box and sticks
    Frames(3);
    Tap();  // strikes the first knife before the slow turn has carried it away
    Wait(1.5);
    ASSERT_TRUE(Shown("GiftScreen"));
    Wait(1);
    ASSERT_TRUE(Press("GiftContinue"));
    ASSERT_TRUE(Shown("LoseScreen"));
    Script("rewarded", "earned");
    Script("rewarded", "closed");
    ASSERT_TRUE(Press("SecondLifeButton"));
    Wait(1);
    Tap();  // the last hit the target needs
    Wait(1.5);
    ASSERT_TRUE(Sent("target_lvl_complete_(0)"));
    EXPECT_FALSE(Shown("GiftScreen"));
    EXPECT_TRUE(Shown("WinScreen"));
}

// A designer's gift index that names no spawn point, or a target with no place for a box: no box, one line.
TEST_F(GiftTest, AGiftIndexWithNoSpawnPointPlacesNoBox) {
    struct Case {
        const char* name;
        std::function<void(ContentData&)> edit;
    };
    const Case cases[] = {
        {"index past the targets", [](ContentData& content) { content.MarkLevels[0].GiftIndex = 3; }},
        {"default past the targets", [](ContentData& content) { content.GiftIndexes[0] = 7; }},
        {"target without a spawn point", [](ContentData& content) { content.Bodies["oakMark"].GiftSlots = {{}}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start([&c](ContentData& content) {
            content.MarkLevels = {{10, 0, {Config("oakMark", 0, 1, 5), Config("oakMark", 0, 1, 5)}}};
            c.edit(content);
        });
        EXPECT_FALSE(Gifts().CurrentGift());
        int boxes = 0;
        host->Engine().ActiveScene().ForEachObject([&](platform::GameObject& object) {
            if (object.GetComponent<Gift>() && object.ActiveInHierarchy()) ++boxes;
        });
        EXPECT_EQ(boxes, 0);
        EXPECT_LE(logs.size(), 1u);
        for (const std::string& line : logs) EXPECT_EQ(line.find("error"), std::string::npos) << line;
        Tap();
        Wait(1.5);  // the break and the move up
        Tap();
        Wait(1.5);
        EXPECT_TRUE(Shown("WinScreen")) << "the level plays on without its box";
        TearDown();
        logs.clear();
    }
}

}  // namespace
