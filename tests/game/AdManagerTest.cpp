/*
 * Checks how AdManager requests, shows and replaces its two advertisements, and what that does to
 * the buttons, rewards and waiters depending on them. The simulated network runs in manual mode: a
 * test names an outcome with Script, and stepping frames brings it to the handlers. Results are
 * read back from the trace file, the analytics file, the caught log and the objects themselves.
 * AdManager is reached through static calls, so the fixture resets it after each test, while the
 * network still exists.
 */
#include "game/AdManager.h"

#include <gtest/gtest.h>

#include "assets/SoundLibrary.h"
#include "economy/ServiceSetup.h"
#include "game/AdButton.h"
#include "game/InterstitialGuard.h"
#include "game/SoundManager.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "scenes/SceneServices.h"
#include "screens/WatchAdForReward.h"

using namespace platform;
using Strings = std::vector<std::string>;

namespace {

// Waits for the interstitial as the loading sequence and the session controller do: its handler goes on the
// closed notification of the interstitial held, then the interstitial is shown.
class InterstitialWaiter : public Cloneable<InterstitialWaiter> {
public:
    // Counts releases of the waiter, not closes by a player: a failed show or the timeout adds to
    // it too.
    int closes = 0;
    // The handler goes on before the show because a successful show replaces the interstitial that
    // AdManager holds. Added afterwards, it would sit on the newly requested one and miss the end
    // of the one on screen. An AdManager must already exist, as the held pointer is used
    // unchecked.
    bool ShowAndWait() {
        AdManager::Interstitial()->OnAdClosed.Add(this, &InterstitialWaiter::HandleOnAdClosed);
        return AdManager::ShowInterstitial();
    }
    void HandleOnAdClosed() { ++closes; }
};

class AdManagerTest : public ::testing::Test {
protected:
    AdManagerTest() {
        // The network is registered before an AdManager is made, since AdManager sends its
        // requests as soon as it is created.
        network = std::make_unique<SimulatedAdNetwork>(AdNetworkMode::Manual, 1);
        Services::SetAds(network.get());
        setup.CreateDataManager();
        CreateSoundManager();
    }
    ~AdManagerTest() override {
        // AdManager lets go of its advertisements first, then the services are cleared, and only
        // after this body are the members destroyed, `network` before `setup`.
        InterstitialGuard::Reset();
        AdManager::Reset();
        Services::SetAds(nullptr);
        Services::SetAudio(nullptr);
    }

    // The buttons sound when pressed, as in the game.
    void CreateSoundManager() {
        Services::SetAudio(std::make_shared<NullAudioDevice>());
        GameObject& object = setup.engine.CreateObject("Sound");
        // A component added to an active object starts at once, so the object stays inactive while
        // AddSound builds it and is switched on when complete.
        object.SetActive(false);
        scenes::AddSound(setup.engine.ActiveScene(), object, SoundLibrary::Effects());
        object.SetActive(true);
    }
    Strings Sounds() const {
        Strings names;
        for (const auto& record : setup.TraceRecords("sound")) names.push_back(record.at("name"));
        return names;
    }

    void CreateAdManager() { setup.engine.CreateObject("Ads").AddComponent<AdManager>(); }
    // Both advertisements loaded, as a few frames after start-up.
    void LoadBoth() {
        CreateAdManager();
        network->Script("interstitial", "loaded");
        network->Script("rewarded", "loaded");
        setup.Frames(1);
        // A failed ASSERT ends only this helper; the calling test carries on.
        ASSERT_TRUE(AdManager::Interstitial()->IsLoaded());
        ASSERT_TRUE(AdManager::RewardedAd()->IsLoaded());
    }
    Strings AdRecords() const {
        Strings records;
        for (const auto& record : setup.TraceRecords("ad"))
            records.push_back(record.at("ad").get<std::string>() + " " + record.at("action").get<std::string>());
        return records;
    }
    // A button on an object of its own, as the screens hold them; `interactable` as the scene sets it.
    template <class T>
    T& MakeButton(const char* name, bool interactable = false) {
        GameObject& object = setup.engine.CreateObject(name);
        // The Button is added before T because an AdButton made after the result is known sets the
        // Button beside it at once, without waiting for a frame.
        object.AddComponent<Button>()->interactable = interactable;
        return *object.AddComponent<T>();
    }
    static bool Interactable(const Component& button) { return button.Owner().GetComponent<Button>()->interactable; }

    ServiceSetup setup;
    std::unique_ptr<SimulatedAdNetwork> network;
};

TEST_F(AdManagerTest, WhenCreatedItRequestsBothAdvertisementsAtOnceInterstitialFirst) {
    // Null at this point relies on the reset that the fixture does at the end of each test.
    EXPECT_EQ(AdManager::Interstitial(), nullptr);
    CreateAdManager();
    ASSERT_NE(AdManager::Interstitial(), nullptr);
    ASSERT_NE(AdManager::RewardedAd(), nullptr);
    EXPECT_EQ(AdManager::Interstitial()->AdUnitId(), AdManager::InterstitialAdUnitId);
    EXPECT_EQ(AdManager::RewardedAd()->AdUnitId(), AdManager::RewardedAdUnitId);
    EXPECT_EQ(AdRecords(), Strings({"interstitial request", "rewarded request"}));  // no frame has run
}

// One way of showing an advertisement: the call, the analytics event it must send, and the kind
// whose close is scripted afterwards.
struct ShowCase {
    const char* name;
    bool (*show)();
    const char* event;
    AdKind kind;
};

const ShowCase ShowCases[] = {
    {"interstitial", AdManager::ShowInterstitial, "ad_int_start", AdKind::Interstitial},
    {"rewarded", AdManager::ShowRewardVideo, "ad_rew_start", AdKind::Rewarded},
};

TEST_F(AdManagerTest, ShowingWithNothingLoadedDoesNothing) {
    CreateAdManager();
    const auto interstitial = AdManager::Interstitial();
    const auto rewarded = AdManager::RewardedAd();
    for (const ShowCase& c : ShowCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.show());
    }
    setup.Frames(1);
    // A refused show leaves the pending advertisements in place, so the pointers are the same and
    // the trace has no second pair of requests.
    EXPECT_EQ(AdManager::Interstitial(), interstitial);
    EXPECT_EQ(AdManager::RewardedAd(), rewarded);
    EXPECT_EQ(AdRecords(), Strings({"interstitial request", "rewarded request"}));
    // With position 0, rfind can match only at the start, so npos means that the name does not
    // begin with "ad_".
    for (const std::string& name : setup.AnalyticsNames()) EXPECT_EQ(name.rfind("ad_", 0), std::string::npos) << name;
}

TEST_F(AdManagerTest, EveryShowSendsItsEventAndReplacesAndRequestsBothInterstitialFirst) {
    for (const ShowCase& c : ShowCases) {
        SCOPED_TRACE(c.name);
        LoadBoth();
        // Both are held across the show, to be compared with their replacements and so that the
        // state of the shown one can still be read.
        const auto oldInterstitial = AdManager::Interstitial();
        const auto oldRewarded = AdManager::RewardedAd();
        const std::size_t recordsBefore = AdRecords().size();
        EXPECT_TRUE(c.show());
        EXPECT_EQ(setup.AnalyticsNames().back(), c.event);
        EXPECT_NE(AdManager::Interstitial(), oldInterstitial);
        EXPECT_NE(AdManager::RewardedAd(), oldRewarded);
        const Strings records = AdRecords();
        // Both passes write to one trace, so only the records added since `recordsBefore` are
        // compared. No frame has run since the show, and the two new requests are all it has
        // added.
        EXPECT_EQ(Strings(records.begin() + long(recordsBefore), records.end()),
                  Strings({"interstitial request", "rewarded request"}));
        // The two branches have different types, and the casts to their base give the conditional
        // a common one.
        EXPECT_EQ((c.kind == AdKind::Interstitial ? static_cast<FullScreenAd&>(*oldInterstitial)
                                                  : static_cast<FullScreenAd&>(*oldRewarded))
                      .State(),
                  AdState::Showing);
        // Clears the screen before the next pass shows the other kind.
        network->Script(AdKindName(c.kind), "closed");
        setup.Frames(2);
        EXPECT_EQ(network->AdOnScreen(), nullptr);
    }
}

// One way an interstitial can end. The steps are: script `before`, show, wait, count, script
// `after`, then run past the timeout. A null script means that nothing is scripted at that step.
struct WaitCase {
    const char* name;
    const char* before;  // scripted before the show
    double waitSeconds;
    const char* after;  // scripted after the wait
    int closesAfterWait;
    bool logged;  // the game says why it went on without a close
};

TEST_F(AdManagerTest, TheWaitersOfAnInterstitialRunExactlyOnceHoweverItEnds) {
    const double timeout = AdManager::InterstitialTimeout;
    // In the first row, 5 s is 300 frames with a count still at 0, so InterstitialTimeout has to
    // stay above 5 s; the scripted close then makes it 1. The third row stops half a second short
    // of the timeout, also at 0, and the next stretch of timeout + 1 s carries it over.
    const WaitCase cases[] = {
        {"closed by the player", nullptr, 5, "closed", 0, false},
        {"failed to show after reporting loaded", "failed-to-show", 0.1, nullptr, 1, true},
        {"never closed: the timeout ends it", nullptr, timeout - 0.5, nullptr, 0, true},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadBoth();
        auto& waiter = *setup.engine.CreateObject("Waiter").AddComponent<InterstitialWaiter>();
        if (c.before) network->Script("interstitial", c.before);
        // True even for the row that fails to show: the advertisement had reported loaded, and the
        // failure arrives only with the frames that follow.
        ASSERT_TRUE(waiter.ShowAndWait());
        setup.Frames(1);
        setup.Frames(int(std::lround(c.waitSeconds * 60)));
        EXPECT_EQ(waiter.closes, c.closesAfterWait);
        if (c.after) network->Script("interstitial", c.after);
        // Goes past the timeout in every row, so a timeout still running after a close or a
        // failure would show up as a second count.
        setup.Frames(int(std::lround((timeout + 1) * 60)));
        EXPECT_EQ(waiter.closes, 1);
        // A close that comes late, after the waiters were released, runs none of them again.
        if (network->AdOnScreen()) {
            network->Script("interstitial", "closed");
            setup.Frames(2);
        }
        EXPECT_EQ(waiter.closes, 1);
        EXPECT_EQ(network->AdOnScreen(), nullptr);
        EXPECT_EQ(setup.logs.size(), c.logged ? 1u : 0u);
        // The log is emptied and the waiter removed, so the next row counts from zero.
        setup.logs.clear();
        setup.engine.Destroy(waiter.Owner());
    }
}

TEST_F(AdManagerTest, AButtonFollowsTheLoadedStateOfTheRewardedAdvertisement) {
    struct Case {
        const char* outcome;
        bool sceneValue;
        bool expected;
    };
    // Each scene value is the opposite of the expected one, so the check passes only if the button
    // really changed.
    for (const Case& c : {Case{"loaded", false, true}, Case{"failed-to-load", true, false}}) {
        SCOPED_TRACE(c.outcome);
        // Drops the previous case's advertisements, so the scripted outcome meets a fresh request.
        AdManager::Reset();
        CreateAdManager();
        AdButton& button = MakeButton<AdButton>("Button", c.sceneValue);
        EXPECT_EQ(Interactable(button), c.sceneValue);
        network->Script("rewarded", c.outcome);
        setup.Frames(1);
        EXPECT_EQ(Interactable(button), c.expected);

        // A button enabled after the result takes it at once: no notification will come for it.
        AdButton& late = MakeButton<AdButton>("Late", c.sceneValue);
        // No frame runs between making this button and the check.
        EXPECT_EQ(Interactable(late), c.expected);
    }
}

TEST_F(AdManagerTest, OnlyTheCoinButtonStaysUsableAfterAPress) {
    LoadBoth();
    AdButton& plain = MakeButton<AdButton>("Plain", true);
    WatchAdForReward& coins = MakeButton<WatchAdForReward>("Coins", true);
    // This press uses up the loaded advertisement and leaves a new request that no script has
    // answered. The order matters: it gives one press that shows and one that cannot, without a
    // frame between them.
    coins.WatchAd(10);  // shows
    plain.WatchAd();    // nothing loaded any more
    EXPECT_TRUE(Interactable(coins));
    EXPECT_FALSE(Interactable(plain));
}

TEST_F(AdManagerTest, EveryPressOfAnAdvertisementButtonSoundsOnceWhetherOrNotItShows) {
    LoadBoth();
    AdButton& plain = MakeButton<AdButton>("Plain", true);
    WatchAdForReward& coins = MakeButton<WatchAdForReward>("Coins", true);
    coins.WatchAd(10);  // shows
    EXPECT_EQ(Sounds(), Strings{"AdButtonPress"});
    plain.WatchAd();  // nothing loaded any more
    // The trace keeps the first record, so the list holds both presses, the one that showed and
    // the one that did not.
    EXPECT_EQ(Sounds(), (Strings{"AdButtonPress", "AdButtonPress"}));
}

TEST_F(AdManagerTest, ARewardPaysOnceForThePressThatShowedItHoweverOftenButtonsWerePressedBefore) {
    CreateAdManager();
    auto& player = *setup.engine.CreateObject("Player").AddComponent<Player>();
    WatchAdForReward& early = MakeButton<WatchAdForReward>("Early");
    WatchAdForReward& shower = MakeButton<WatchAdForReward>("Shower");
    early._player = Ref<Player>(player);
    shower._player = Ref<Player>(player);
    setup.Frames(1);
    const int start = player.Money();

    // Six presses in all, none of which can show. Had any left its handler behind, the payment
    // below would exceed 50 by 10 or 20 for each.
    for (int press = 0; press < 3; ++press) {
        early.WatchAd(10);  // nothing loaded yet
        shower.WatchAd(20);
    }
    for (const std::string& name : setup.AnalyticsNames()) EXPECT_NE(name, "ad_rew_start");
    network->Script("rewarded", "loaded");
    setup.Frames(1);
    shower.WatchAd(50);
    network->Script("rewarded", "earned");
    setup.Frames(2);
    EXPECT_EQ(player.Money(), start + 50);

    // The next advertisement pays the next showing press only.
    network->Script("rewarded", "closed");
    // The two outcomes belong to two advertisements: the close to the one on screen, the load to
    // the one requested when that was shown.
    network->Script("rewarded", "loaded");
    setup.Frames(2);
    early.WatchAd(7);
    network->Script("rewarded", "earned");
    setup.Frames(2);
    // 50 from the first reward and 7 from the second. If the earlier press were still listening,
    // the total would be start + 107.
    EXPECT_EQ(player.Money(), start + 57);
}

TEST_F(AdManagerTest, NoHandlerOfAButtonRunsOnceTheButtonIsGone) {
    LoadBoth();
    auto& player = *setup.engine.CreateObject("Player").AddComponent<Player>();
    WatchAdForReward& button = MakeButton<WatchAdForReward>("Coins");
    button._player = Ref<Player>(player);
    setup.Frames(1);
    const int start = player.Money();
    // The press puts the button's handlers on the advertisement being shown; the button is then
    // removed before the reward arrives.
    button.WatchAd(25);
    setup.engine.Destroy(button.Owner());
    setup.Frames(1);  // deleted now
    network->Script("rewarded", "earned");
    setup.Frames(2);
    EXPECT_EQ(player.Money(), start);
    EXPECT_EQ(AdRecords().back(), "rewarded earned");  // the advertisement did pay; nobody was there to hear it
}

TEST_F(AdManagerTest, AFailedShowTakesTheButtonsHandlersOffAndLeavesItUnusable) {
    LoadBoth();
    AdButton& button = MakeButton<AdButton>("Plain", true);
    // Taken before the press, because the show makes AdManager hold a new advertisement while the
    // handlers sit on this one.
    const std::shared_ptr<RewardedAd> shown = AdManager::RewardedAd();
    network->Script("rewarded", "failed-to-show");
    button.WatchAd();
    // The failure has not been delivered yet, so the handler is still on; the frames below deliver
    // it.
    EXPECT_EQ(shown->OnUserEarnedReward.Count(), 1u);
    setup.Frames(2);
    EXPECT_EQ(AdRecords().back(), "rewarded failed-to-show");
    EXPECT_EQ(shown->OnUserEarnedReward.Count(), 0u);
    EXPECT_EQ(shown->OnAdFailedToShow.Count(), 0u);
    EXPECT_FALSE(Interactable(button));
}

}  // namespace
