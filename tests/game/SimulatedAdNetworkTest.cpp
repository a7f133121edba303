/*
 * Takes simulated advertisements through their whole lives, from request to load, show, reward and
 * close, and checks the events heard, the trace records and the overlay on screen. Most tests
 * choose a network mode, attach a listener before asking for anything, then advance frames or
 * seconds, because outcomes arrive only as time runs. In manual mode a test names each outcome
 * through Script, while the other modes decide by themselves. The last test builds a whole
 * GameHost instead and checks which network it installs and that it is gone again with the host.
 */
#include <gtest/gtest.h>

#include "game/AdTestSupport.h"
#include "host/GameHost.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

using namespace platform;
using Strings = std::vector<std::string>;

namespace {

class SimulatedAdNetworkTest : public ::testing::Test, public AdFixture {
protected:
    std::string CountdownText() {
        GameObject* object = Find("AdCountdown");
        return object ? object->GetComponent<Text>()->text : "<none>";
    }
    // Loads in manual mode and shows, so the advertisement is on screen after one frame.
    template <class Ad>
    std::shared_ptr<Ad> ShownInManualMode(AdListener& listener) {
        UseNetwork(AdNetworkMode::Manual);
        auto ad = Ad::Create("unit");
        listener.Listen(*ad);
        // Given before the request, the outcome waits for it, so one frame is enough to load and
        // no load delay has to pass.
        network->Script(AdKindName(ad->Kind()), "loaded");
        ad->LoadAd(AdRequest::Default());
        Frames(1);
        ad->Show();
        Frames(1);
        return ad;
    }
};

// The outcome word serves twice: as the event the listener hears and as the end of the trace
// record.
struct LoadCase {
    AdNetworkMode mode;
    const char* outcome;
    AdState state;
};

TEST_F(SimulatedAdNetworkTest, EachRequestEndsAsItsModeSaysAfterTheLoadDelay) {
    const LoadCase cases[] = {
        {AdNetworkMode::Auto, "loaded", AdState::Loaded},
        {AdNetworkMode::Never, "failed-to-load", AdState::FailedToLoad},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.outcome);
        UseNetwork(c.mode);
        AdListener& listener = Listener();
        auto interstitial = InterstitialAd::Create("interstitial-unit");
        auto rewarded = RewardedAd::Create("rewarded-unit");
        listener.Listen(*interstitial);
        listener.Listen(*rewarded);
        // The trace may already hold the records of the earlier case, so only those after this
        // count are compared below.
        const std::size_t recordsBefore = AdRecords().size();
        interstitial->LoadAd(AdRequest::Default());
        rewarded->LoadAd(AdRequest::Default());

        // Stops 0.1 seconds short of the delay to prove nothing comes early; the next 0.1 seconds
        // reach it exactly.
        Seconds(SimulatedAdNetwork::LoadDelay - 0.1);
        EXPECT_TRUE(listener.heard.empty());
        EXPECT_EQ(interstitial->State(), AdState::Loading);
        Seconds(0.1);
        // One listener hears both advertisements, so the same word must come twice, once from
        // each.
        EXPECT_EQ(listener.heard, Strings({c.outcome, c.outcome}));
        EXPECT_EQ(interstitial->State(), c.state);
        EXPECT_EQ(rewarded->IsLoaded(), c.state == AdState::Loaded);

        const Strings records = AdRecords();
        // Both requests are traced as they are made, before either outcome, and the outcomes
        // follow in the order of the requests.
        EXPECT_EQ(Strings(records.begin() + long(recordsBefore), records.end()),
                  Strings({"interstitial request", "rewarded request", std::string("interstitial ") + c.outcome,
                           std::string("rewarded ") + c.outcome}));
    }
}

TEST_F(SimulatedAdNetworkTest, NothingIsRaisedInsideTheCallsOnlyInALaterFrame) {
    UseNetwork(AdNetworkMode::Manual);
    AdListener& listener = Listener();
    auto ad = InterstitialAd::Create("unit");
    listener.Listen(*ad);
    bool initialized = false;
    // The callback of Initialize keeps the same rule as the advertisement events: it runs in the
    // next frame, not inside the call.
    network->Initialize([&] { initialized = true; });
    EXPECT_FALSE(initialized);

    network->Script("interstitial", "loaded");  // the outcome is already known...
    ad->LoadAd(AdRequest::Default());
    EXPECT_TRUE(listener.heard.empty());  // ...and still waits for the frame
    Frames(1);
    EXPECT_TRUE(initialized);
    EXPECT_EQ(listener.heard, Strings({"loaded"}));

    ad->Show();
    EXPECT_EQ(listener.heard, Strings({"loaded"}));
    EXPECT_FALSE(ad->IsLoaded());  // but it cannot be shown twice meanwhile
    // The overlay waits too: Show only leaves a request, and the next frame builds the overlay and
    // raises "opened".
    EXPECT_EQ(Find("AdOverlay"), nullptr);
    Frames(1);
    EXPECT_EQ(listener.heard, Strings({"loaded", "opened"}));
}

// A handler that asks again at once must not spin inside one frame.
class ShowsAgainOnFailure : public Cloneable<ShowsAgainOnFailure> {
public:
    std::shared_ptr<InterstitialAd> ad;
    int failures = 0;
    // Calls Show from inside the failure event. If Show answered at once, this would call itself
    // without end.
    void Failed(const AdError&) {
        ++failures;
        ad->Show();
    }
};

TEST_F(SimulatedAdNetworkTest, AHandlerThatShowsAgainIsAnsweredOncePerFrame) {
    UseNetwork(AdNetworkMode::Auto);
    auto* retrier = engine.CreateObject("Retrier").AddComponent<ShowsAgainOnFailure>();
    retrier->ad = InterstitialAd::Create("unit");
    retrier->ad->OnAdFailedToShow.Add(retrier, &ShowsAgainOnFailure::Failed);
    retrier->ad->Show();  // not loaded
    // Frame 1 answers the Show above and the handler asks again, frame 2 answers that one, and
    // frame 3 the next: three frames, three failures.
    Frames(3);
    EXPECT_EQ(retrier->failures, 3);
    // The third failure has left one more Show waiting. The component that holds the advertisement
    // goes away with that request pending, and the following frames must still leave no overlay.
    engine.Destroy(retrier->Owner());
    Frames(3);
    EXPECT_EQ(Find("AdOverlay"), nullptr);
}

// Counts into a number that outlives it.
class LoadCounter : public Cloneable<LoadCounter> {
public:
    // Must be set before the load can end, because Loaded writes through it unchecked. The number
    // belongs to the test, so it can still be read after the component is destroyed.
    int* count = nullptr;
    void Loaded() { ++*count; }
};

TEST_F(SimulatedAdNetworkTest, AHandlerAddedTwiceRunsTwiceAndOneOfADestroyedComponentNever) {
    UseNetwork(AdNetworkMode::Auto);
    int twiceCount = 0, goneCount = 0;
    auto* twice = engine.CreateObject("Twice").AddComponent<LoadCounter>();
    auto* gone = engine.CreateObject("Gone").AddComponent<LoadCounter>();
    twice->count = &twiceCount;
    gone->count = &goneCount;
    auto ad = RewardedAd::Create("unit");
    ad->OnAdLoaded.Add(twice, &LoadCounter::Loaded);
    // The same component and method again: the event keeps both entries instead of merging them,
    // so one load counts two.
    ad->OnAdLoaded.Add(twice, &LoadCounter::Loaded);
    ad->OnAdLoaded.Add(gone, &LoadCounter::Loaded);
    ad->LoadAd(AdRequest::Default());
    // Destroyed after the request but before its outcome, so the handler is still on the event's
    // list when its component goes. The event must pass it over when the load ends.
    engine.Destroy(gone->Owner());
    Seconds(SimulatedAdNetwork::LoadDelay);
    EXPECT_EQ(twiceCount, 2);
    EXPECT_EQ(goneCount, 0);
}

TEST_F(SimulatedAdNetworkTest, AnInterstitialCoversTheGameAndClosesOnlyAfterItsCountdown) {
    GameObject& gameCanvas = engine.CreateObject("GameCanvas");
    // The overlay has to sort above this order to cover the game, whatever the game uses for its
    // own canvas here.
    gameCanvas.AddComponent<Canvas>()->sortOrder = 100;
    gameCanvas.AddComponent<Widget>()->size = {ReferenceWidth, ReferenceHeight};
    GameObject& gameButtonObject = engine.CreateObject("GameButton", &gameCanvas);
    auto* gameButton = gameButtonObject.AddComponent<Button>();
    gameButton->size = {ReferenceWidth, ReferenceHeight};  // under every widget of the overlay
    int gameClicks = 0;
    const Subscription gameClicked = gameButton->OnClick.Subscribe([&] { ++gameClicks; });

    AdListener& listener = Listener();
    auto ad = ShownInManualMode<InterstitialAd>(listener);
    ASSERT_NE(Find("AdOverlay"), nullptr);
    EXPECT_GT(Find("AdOverlay")->GetComponent<Canvas>()->sortOrder, 100);
    EXPECT_EQ(CountdownText(), "3");
    EXPECT_EQ(network->AdOnScreen(), ad.get());

    EXPECT_FALSE(Press("AdClose"));  // too early
    // The button fills the whole reference area, so this press fails only because the overlay lies
    // above it and takes it.
    EXPECT_FALSE(Press("GameButton"));
    EXPECT_EQ(gameClicks, 0);
    Seconds(1);
    EXPECT_EQ(CountdownText(), "2");
    // One second has already passed, so this wait brings the total to exactly the full countdown.
    Seconds(SimulatedAdNetwork::InterstitialCountdown - 1);
    EXPECT_EQ(CountdownText(), "");
    Seconds(10);  // in manual mode nobody closes it but the player
    EXPECT_EQ(listener.heard, Strings({"loaded", "opened"}));

    EXPECT_TRUE(Press("AdClose"));
    Frames(1);
    EXPECT_EQ(listener.heard, Strings({"loaded", "opened", "closed"}));
    EXPECT_EQ(Find("AdOverlay"), nullptr);
    EXPECT_EQ(ad->State(), AdState::Closed);
    EXPECT_EQ(network->AdOnScreen(), nullptr);
    // The same press that failed under the overlay gets through now, which shows that closing
    // gives input back to the game.
    EXPECT_TRUE(Press("GameButton"));
    // The trace has its own word for the opening: the listener hears "opened" where the record
    // says "shown".
    EXPECT_EQ(AdRecords(),
              Strings({"interstitial request", "interstitial loaded", "interstitial shown", "interstitial closed"}));
}

// One way for a player to treat a rewarded advertisement, with the full list of events it must
// produce.
struct RewardedCase {
    const char* name;
    double closeAfter;  // seconds after opening the player presses close; < 0 never
    Strings heard;
};

TEST_F(SimulatedAdNetworkTest, ARewardedAdvertisementPaysOnceWhenItsCountdownEndsAndNotWhenClosedEarly) {
    // The countdown starts at 5, so closing after 2 seconds comes before the reward and closing
    // after 6 seconds comes after it.
    const RewardedCase cases[] = {
        {"closed early", 2, {"loaded", "opened", "closed"}},
        {"watched, then closed", 6, {"loaded", "opened", "earned", "closed"}},
        {"watched, left open", -1, {"loaded", "opened", "earned"}},
    };
    for (const RewardedCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdListener& listener = Listener();
        auto ad = ShownInManualMode<RewardedAd>(listener);
        EXPECT_EQ(CountdownText(), "5");
        if (c.closeAfter >= 0) {
            Seconds(c.closeAfter);
            // Succeeds even at 2 seconds: unlike the interstitial, a rewarded advertisement can be
            // closed during its countdown, at the price of the reward.
            EXPECT_TRUE(Press("AdClose"));
        }
        // Runs well past the countdown in every case, so a reward wrongly paid after an early
        // close, or paid a second time, would be heard.
        Seconds(SimulatedAdNetwork::RewardedCountdown + 5);
        EXPECT_EQ(listener.heard, c.heard);
        // Checks only what each reward holds. How many there are is settled by the "earned"
        // entries in the list above, and after an early close the loop has nothing to visit.
        for (const AdReward& reward : listener.rewards) {
            EXPECT_EQ(reward.type, "reward");
            EXPECT_EQ(reward.amount, 1);
        }
        // Only the case left open still has an advertisement here. It is closed so that the next
        // case finds the screen free.
        if (network->AdOnScreen()) {
            EXPECT_TRUE(Press("AdClose"));
            Frames(1);
        }
        engine.Destroy(listener.Owner());
        Frames(1);
    }
}

TEST_F(SimulatedAdNetworkTest, InAutoModeTheViewerClosesTheAdvertisementAfterItsCountdown) {
    UseNetwork(AdNetworkMode::Auto);
    AdListener& listener = Listener();
    auto ad = RewardedAd::Create("unit");
    listener.Listen(*ad);
    ad->LoadAd(AdRequest::Default());
    Seconds(SimulatedAdNetwork::LoadDelay);
    ad->Show();
    // Ends 0.1 seconds before the viewer closes it: the reward has been paid by now, but "closed"
    // must not have come. The 0.2 seconds that follow step over that moment.
    Seconds(SimulatedAdNetwork::RewardedCountdown + SimulatedAdNetwork::AutoCloseDelay - 0.1);
    EXPECT_EQ(listener.heard, Strings({"loaded", "opened", "earned"}));
    Seconds(0.2);
    EXPECT_EQ(listener.heard, Strings({"loaded", "opened", "earned", "closed"}));
    EXPECT_EQ(AdRecords(),
              Strings({"rewarded request", "rewarded loaded", "rewarded shown", "rewarded earned", "rewarded closed"}));
}

// One action of a scripted case. Only Script steps read the outcome; the other kinds leave it at
// its default.
struct ScriptStep {
    enum Kind { Script, Load, Show, Wait } kind;
    const char* outcome = "";
};

// A sequence of steps for one advertisement of the chosen kind, with everything its listener must
// have heard at the end.
struct ScriptCase {
    const char* name;
    bool rewarded;
    std::vector<ScriptStep> steps;
    Strings heard;
};

TEST_F(SimulatedAdNetworkTest, ManualOutcomesActAtOnceOrWaitForTheirNextOccasion) {
    using S = ScriptStep;
    // An outcome waits until something can use it: load outcomes need a request, "failed-to-show"
    // a show, "earned" and "closed" an advertisement on screen. In "the next show fails", the
    // first outcome stays waiting while the request takes "loaded", and only Show uses it up.
    const ScriptCase cases[] = {
        {"a request waits for the script",
         false,
         {{S::Load}, {S::Wait}, {S::Script, "failed-to-load"}},
         {"failed-to-load"}},
        {"an outcome given first serves the next request",
         false,
         {{S::Script, "loaded"}, {S::Wait}, {S::Load}},
         {"loaded"}},
        {"outcomes of the other kind are not taken", false, {{S::Script, "loaded"}, {S::Load}, {S::Wait}}, {}},
        {"the next show fails",
         false,
         {{S::Script, "failed-to-show"}, {S::Load}, {S::Script, "loaded"}, {S::Show}},
         {"loaded", "failed-to-show"}},
        {"closed before the show closes it as it opens",
         false,
         {{S::Script, "closed"}, {S::Load}, {S::Script, "loaded"}, {S::Show}},
         {"loaded", "opened", "closed"}},
        {"earned on screen ends the countdown",
         true,
         {{S::Load}, {S::Script, "loaded"}, {S::Show}, {S::Script, "earned"}},
         {"loaded", "opened", "earned"}},
        {"earned twice pays once",
         true,
         {{S::Load}, {S::Script, "loaded"}, {S::Show}, {S::Script, "earned"}, {S::Script, "earned"}},
         {"loaded", "opened", "earned"}},
        {"earned before the show pays as it opens, closed then closes",
         true,
         {{S::Script, "earned"}, {S::Script, "closed"}, {S::Load}, {S::Script, "loaded"}, {S::Show}},
         {"loaded", "opened", "earned", "closed"}},
        {"closed on screen before the countdown pays nothing",
         true,
         {{S::Load}, {S::Script, "loaded"}, {S::Show}, {S::Script, "closed"}, {S::Wait}},
         {"loaded", "opened", "closed"}},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseNetwork(AdNetworkMode::Manual);
        AdListener& listener = Listener();
        // Held by the common base, because the steps below use only calls that both kinds share.
        std::shared_ptr<FullScreenAd> ad;
        if (c.rewarded)
            ad = RewardedAd::Create("unit");
        else
            ad = InterstitialAd::Create("unit");
        listener.Listen(*ad);
        const char* kind = AdKindName(ad->Kind());
        const char* otherKind = c.rewarded ? "interstitial" : "rewarded";
        for (const ScriptStep& step : c.steps) {
            switch (step.kind) {
                case S::Script:
                    // The third case gives its outcome to the other kind.
                    EXPECT_TRUE(network->Script(
                        std::string(c.name).starts_with("outcomes of the other") ? otherKind : kind, step.outcome));
                    break;
                case S::Load: ad->LoadAd(AdRequest::Default()); break;
                case S::Show: ad->Show(); break;
                // Far longer than either countdown, so anything that time alone could bring about
                // in manual mode would be heard.
                case S::Wait: Seconds(30); break;
            }
            // Lets the answer to each step arrive before the next one; a Show right after the
            // "loaded" script depends on the load having ended.
            Frames(2);
        }
        EXPECT_EQ(listener.heard, c.heard);
        // Some cases end with the advertisement still open. Destroying it takes its overlay away,
        // so the check for no overlay holds for each case and the next one starts clean.
        ad->Destroy();
        engine.Destroy(listener.Owner());
        Frames(1);
        EXPECT_EQ(Find("AdOverlay"), nullptr);
    }
}

TEST_F(SimulatedAdNetworkTest, ScriptIsRefusedOutsideManualModeAndForWhatItDoesNotKnow) {
    for (AdNetworkMode mode : {AdNetworkMode::Auto, AdNetworkMode::Never, AdNetworkMode::Flaky}) {
        UseNetwork(mode);
        EXPECT_FALSE(network->Script("interstitial", "loaded"));
    }
    UseNetwork(AdNetworkMode::Manual);
    // A kind or an outcome that is not known gives false instead of being kept for later.
    EXPECT_FALSE(network->Script("banner", "loaded"));
    EXPECT_FALSE(network->Script("rewarded", "paid"));
    // Accepted although nothing has been requested: the answer tells whether the words are valid,
    // not whether they act at once.
    EXPECT_TRUE(network->Script("rewarded", "failed-to-show"));
}

TEST_F(SimulatedAdNetworkTest, ARequestTheGameDroppedIsForgottenButAShownAdvertisementReportsToTheEnd) {
    UseNetwork(AdNetworkMode::Manual);
    AdListener& listener = Listener();
    auto dropped = InterstitialAd::Create("unit");
    listener.Listen(*dropped);
    dropped->LoadAd(AdRequest::Default());
    // Lets go of the test's only pointer while the request is still waiting for its outcome.
    dropped.reset();
    auto kept = InterstitialAd::Create("unit");
    AdListener& keptListener = Listener("Kept");
    keptListener.Listen(*kept);
    kept->LoadAd(AdRequest::Default());
    // Only one outcome is given. Had the dropped request, which came first, stayed in line, it
    // would have taken this one and the kept advertisement would hear nothing.
    network->Script("interstitial", "loaded");
    Frames(1);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(keptListener.heard, Strings({"loaded"}));

    kept->Show();
    kept.reset();  // as the game does right after a show, when it asks for fresh advertisements
    Frames(1);
    // The test holds no pointer any more, so the network must keep the shown advertisement alive
    // itself until its "closed" has been raised.
    network->Script("interstitial", "closed");
    Frames(1);
    EXPECT_EQ(keptListener.heard, Strings({"loaded", "opened", "closed"}));
}

struct ShowFailureCase {
    const char* name;
    AdErrorCode code;
};

TEST_F(SimulatedAdNetworkTest, AShowThatCannotHappenReportsFailedToShowWithItsReason) {
    UseNetwork(AdNetworkMode::Auto);
    AdListener& listener = Listener();
    auto notLoaded = InterstitialAd::Create("unit");
    auto first = RewardedAd::Create("unit");
    auto second = InterstitialAd::Create("unit");
    // A braced list needs one element type, hence the casts to the base. The raw pointers are good
    // for the loop because the three shared pointers outlive it.
    for (auto* ad : {static_cast<FullScreenAd*>(notLoaded.get()), static_cast<FullScreenAd*>(first.get()),
                     static_cast<FullScreenAd*>(second.get())})
        listener.Listen(*ad);
    first->LoadAd(AdRequest::Default());
    second->LoadAd(AdRequest::Default());
    Seconds(SimulatedAdNetwork::LoadDelay);
    // Drops the two "loaded" events, so that the list below holds only the answers to the shows.
    listener.heard.clear();

    // Two shows in one frame are answered in the order of the calls: the failure first, then the
    // opening.
    notLoaded->Show();
    first->Show();
    Frames(1);
    first->Show();   // a second show of the same object
    second->Show();  // while the first is on screen
    Frames(1);
    EXPECT_EQ(listener.heard, Strings({"failed-to-show", "opened", "failed-to-show", "failed-to-show"}));
    ASSERT_EQ(listener.errors.size(), 3u);
    // The first two errors are about the advertisement itself, one never loaded and one already
    // shown, so they say NotReady. The third one was loaded and fails only because another holds
    // the screen.
    EXPECT_EQ(listener.errors[0].code, AdErrorCode::NotReady);
    EXPECT_EQ(listener.errors[1].code, AdErrorCode::NotReady);
    EXPECT_EQ(listener.errors[2].code, AdErrorCode::AdOnScreen);
    EXPECT_EQ(second->State(), AdState::FailedToShow);
    EXPECT_EQ(network->AdOnScreen(), first.get());
}

TEST_F(SimulatedAdNetworkTest, DestroyingTheAdvertisementOnScreenRemovesItsOverlayQuietly) {
    AdListener& listener = Listener();
    auto ad = ShownInManualMode<RewardedAd>(listener);
    ad->Destroy();
    // Passes the end of the countdown, when a reward would have been due: neither "earned" nor
    // "closed" may follow a Destroy.
    Seconds(SimulatedAdNetwork::RewardedCountdown + 1);
    EXPECT_EQ(listener.heard, Strings({"loaded", "opened"}));
    EXPECT_EQ(Find("AdOverlay"), nullptr);
    EXPECT_EQ(ad->State(), AdState::Destroyed);
}

// One attempt in flaky mode, told as a word.
std::string FlakyAttempt(AdFixture& fixture, AdListener& listener) {
    auto ad = InterstitialAd::Create("unit");
    // All attempts of a run share one listener, so the events of the previous attempt must go
    // before this one is judged.
    listener.heard.clear();
    listener.Listen(*ad);
    ad->LoadAd(AdRequest::Default());
    // Waits out the longest possible delay, so the load has been decided one way or the other when
    // it is read.
    fixture.Seconds(SimulatedAdNetwork::FlakyMaxLoadDelay + 0.1);
    // A failed load must be the only event heard; any other list gets a word of its own, which the
    // test does not accept.
    if (!ad->IsLoaded()) return listener.heard == Strings({"failed-to-load"}) ? "failed-to-load" : "bad load";
    ad->Show();
    fixture.Seconds(SimulatedAdNetwork::InterstitialCountdown + SimulatedAdNetwork::AutoCloseDelay + 0.1);
    if (listener.heard == Strings({"loaded", "failed-to-show"})) return "failed-to-show";
    if (listener.heard == Strings({"loaded", "opened", "closed"})) return "closed";
    // The viewer has not closed it in the time allowed. The player's close must then work, which
    // also frees the screen for the next attempt.
    if (listener.heard == Strings({"loaded", "opened"})) {
        fixture.Press("AdClose");
        fixture.Frames(1);
        return listener.heard.back() == "closed" ? "stayed open" : "stuck";
    }
    return "unexpected";
}

TEST_F(SimulatedAdNetworkTest, FlakyModeFailsInEveryWayAndRepeatsWithTheSameSeed) {
    // Each run sets up the network anew with its seed and makes 40 attempts in a row, so their
    // results form one comparable list.
    auto attempts = [&](std::uint64_t seed) {
        UseNetwork(AdNetworkMode::Flaky, seed);
        AdListener& listener = Listener();
        Strings outcomes;
        for (int i = 0; i < 40; ++i) outcomes.push_back(FlakyAttempt(*this, listener));
        engine.Destroy(listener.Owner());
        return outcomes;
    };
    // The seed and the 40 attempts must be enough to bring up all four outcomes. A change in how
    // the flaky network draws its choices can call for another seed here.
    const Strings first = attempts(7);
    for (const char* outcome : {"failed-to-load", "failed-to-show", "closed", "stayed open"})
        EXPECT_NE(std::find(first.begin(), first.end(), outcome), first.end()) << outcome;
    // Rules out "bad load", "stuck" and "unexpected", the words for a sequence of events that must
    // not occur.
    for (const std::string& outcome : first)
        EXPECT_TRUE(outcome == "failed-to-load" || outcome == "failed-to-show" || outcome == "closed" ||
                    outcome == "stayed open")
            << outcome;
    EXPECT_EQ(attempts(7), first);
    // Another seed need only differ in one of the 40 places.
    EXPECT_NE(attempts(8), first);
}

TEST(GameHostAds, TheHostInstallsTheNetworkOfItsOptionsForItsLifetime) {
    const std::pair<const char*, AdNetworkMode> cases[] = {
        {"auto", AdNetworkMode::Auto},
        {"never", AdNetworkMode::Never},
        {"flaky", AdNetworkMode::Flaky},
        {"manual", AdNetworkMode::Manual},
    };
    ScratchFolder folder;
    for (const auto& [name, mode] : cases) {
        SCOPED_TRACE(name);
        app::HostOptions options;
        options.dataDir = folder.Path();
        options.ads = name;
        {
            // The inner block ends the host's life before the two checks after it, which expect
            // both the service and the network to be gone.
            app::GameHost host(options);
            ASSERT_NE(SimulatedAdNetwork::Installed(), nullptr);
            EXPECT_EQ(Services::GetAds(), SimulatedAdNetwork::Installed());
            EXPECT_EQ(SimulatedAdNetwork::Installed()->Mode(), mode);
            // Checks two things at once: manual mode takes the outcome and each of the other three
            // modes refuses it.
            EXPECT_EQ(SimulatedAdNetwork::Installed()->Script("rewarded", "loaded"), mode == AdNetworkMode::Manual);
        }
        EXPECT_EQ(Services::GetAds(), nullptr);
        EXPECT_EQ(SimulatedAdNetwork::Installed(), nullptr);
    }
}

}  // namespace
