/*
 * Checks in what order an event runs its handlers and when each of them stops. A Source owns the
 * events and alone can raise or clear them, so the tests add handlers straight to the event but
 * fire it through the Source. Handlers come as component methods, as callables bound to an object,
 * or as callables kept by a Subscription, and what ran is read back from a log or a counter.
 * Destroy only marks an object and engine.Step deletes it, so some tests raise the event both
 * between the two and after.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Engine.h"

using namespace platform;

namespace {

// Holds the events under test and raises them, as a component raises its own.
class Source {
public:
    Event<Source> event;
    // The first type is the owner, the rest are the arguments each handler receives.
    Event<Source, int, int> edge;
    // Raise and Clear compile here because Source is the owner type of the event.
    void Fire() { event.Raise(); }
    void FireEdge(int exp, int face) { edge.Raise(exp, face); }
    void ClearHandlers() { event.Clear(); }
};

// Only the owner raises or clears, and a callable handler always has something that ends it.
template <class E>
concept RaisableByOthers = requires(E& e) {
    e.Raise();
};
template <class E>
concept ClearableByOthers = requires(E& e) {
    e.Clear();
};
// Covers the literal nullptr, which must not compile. A null pointer of a real type does compile
// and is refused at run time, as a later test checks.
template <class E>
concept TakesAHandlerNothingEnds = requires(E& e) {
    e.Add(nullptr, std::function<void()>());
};
// Inside a concept an inaccessible member makes the result false instead of stopping the build, so
// these lines can test access from outside the owner.
static_assert(!RaisableByOthers<Event<Source>>);
static_assert(!ClearableByOthers<Event<Source>>);
static_assert(!TakesAHandlerNothingEnds<Event<Source>>);
// A copy would give one handler two holders, each able to end it, so a subscription can only be
// moved.
static_assert(!std::is_copy_constructible_v<Subscription> && std::is_nothrow_move_constructible_v<Subscription>);

// A component whose handler can change things while the event is being raised: it logs its tag,
// then optionally destroys another object, then optionally removes itself.
class Listener : public Cloneable<Listener> {
public:
    std::vector<std::string>* log = nullptr;
    std::string tag;
    Event<Source>* source = nullptr;
    GameObject* destroyOnCall = nullptr;
    bool removeSelf = false;
    HeldSubscription held;
    void OnRaised() {
        // Logged before the steps below, so the run is on record even when they remove this
        // handler.
        log->push_back(tag);
        if (destroyOnCall) Engine::Current().Destroy(*destroyOnCall);
        if (removeSelf) source->Remove(this, &Listener::OnRaised);
    }
    void OnOther() { log->push_back(tag + ".other"); }
};

class EventTest : public ::testing::Test {
protected:
    // Makes a new object with one Listener, wired to the fixture's log and event. `source` is what
    // removeSelf acts on, so a test that raises another Source can't use that flag as it stands.
    Listener& Make(const std::string& tag) {
        auto* listener = engine.CreateObject(tag).AddComponent<Listener>();
        listener->log = &log;
        listener->tag = tag;
        listener->source = &owner.event;
        return *listener;
    }
    // Declared first and so destroyed last: the events go before the components their handlers
    // belong to.
    Engine engine;
    Source owner;
    Event<Source>& event = owner.event;
    std::vector<std::string> log;
};

TEST_F(EventTest, RaisingWithNoHandlerDoesNothingAndHandlersRunInOrderAddedTwiceRunsTwice) {
    // The log isn't cleared after this raise, so anything it ran would show in the comparison at
    // the end.
    owner.Fire();
    Listener& a = Make("a");
    Listener& b = Make("b");
    event.Add(&a, &Listener::OnRaised);
    event.Add(&b, &Listener::OnRaised);
    event.Add(&a, &Listener::OnRaised);
    owner.Fire();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(EventTest, RemoveTakesTheSameHandlerOnceAndLeavesOthers) {
    Listener& a = Make("a");
    event.Add(&a, &Listener::OnRaised);
    event.Add(&a, &Listener::OnOther);
    event.Add(&a, &Listener::OnRaised);
    event.Remove(&a, &Listener::OnRaised);
    owner.Fire();
    // The list was OnRaised, OnOther, OnRaised. The entry added last is the one removed: taking
    // the first would have left "a.other" ahead of "a".
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a.other"}));
    event.Remove(&a, &Listener::OnRaised);
    event.Remove(&a, &Listener::OnRaised);  // removing what is not there is harmless
    log.clear();
    owner.Fire();
    EXPECT_EQ(log, (std::vector<std::string>{"a.other"}));
}

TEST_F(EventTest, HandlerOfDestroyedComponentNeverRunsEvenWhenAddedTwice) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    event.Add(&a, &Listener::OnRaised);
    event.Add(&b, &Listener::OnRaised);
    event.Add(&a, &Listener::OnRaised);
    event.Add(&a.Owner(), [&] { log.push_back("a.callable"); });
    engine.Destroy(a.Owner());
    owner.Fire();  // marked for destruction: no longer runs
    engine.Step(1.0 / 60);
    owner.Fire();  // deleted: no longer runs, and no dangling call
    // One "b" for each of the two raises, and nothing from a's two method entries or its callable.
    EXPECT_EQ(log, (std::vector<std::string>{"b", "b"}));
    // Three of the four entries belonged to the destroyed object and no longer count.
    EXPECT_EQ(event.Count(), 1u);
}

TEST_F(EventTest, ObjectDestroyedInsideTheRaiseStopsItsLaterHandlers) {
    Listener& killer = Make("killer");
    Listener& victim = Make("victim");
    // The killer was added first, so it marks the victim while both of the victim's entries still
    // wait in the same raise. Each must therefore be checked just before its call, not once when
    // the raise begins.
    killer.destroyOnCall = &victim.Owner();
    event.Add(&killer, &Listener::OnRaised);
    event.Add(&victim, &Listener::OnRaised);
    event.Add(&victim, &Listener::OnRaised);
    owner.Fire();
    EXPECT_EQ(log, (std::vector<std::string>{"killer"}));
}

TEST_F(EventTest, ChangesDuringRaiseAreSafe) {
    Listener& once = Make("once");
    // Removing itself must not make the raise skip the next entry: the subscription below still
    // has to run and add `later`.
    once.removeSelf = true;
    Listener& later = Make("later");
    event.Add(&once, &Listener::OnRaised);
    // A handler added during the raise runs from the next raise on.
    const Subscription adding = event.Subscribe([&] { event.Add(&later, &Listener::OnRaised); });
    owner.Fire();
    EXPECT_EQ(log, (std::vector<std::string>{"once"}));
    log.clear();
    owner.Fire();
    // The subscription adds `later` a second time during this raise. That entry waits for a third
    // raise, so the tag appears once.
    EXPECT_EQ(log, (std::vector<std::string>{"later"}));
}

// Removed by an earlier handler of the same raise, by each of the ways a handler can go.
TEST_F(EventTest, HandlerRemovedByAnEarlierHandlerDoesNotRunInTheSameRaise) {
    enum class Removal { Remove, EndSubscription, DestroyItsObject };
    for (Removal removal : {Removal::Remove, Removal::EndSubscription, Removal::DestroyItsObject}) {
        SCOPED_TRACE(int(removal));
        // A new Source each round, so handlers of one way of removal don't carry over to the next.
        Source source;
        Listener& b = Make("b");
        // Empty until the first handler is subscribed, as that one must stand ahead of it in the
        // list. The lambda captures it by reference and so sees the value assigned later.
        Subscription second;
        const Subscription first = source.event.Subscribe([&] {
            if (removal == Removal::Remove) source.event.Remove(&b, &Listener::OnRaised);
            if (removal == Removal::EndSubscription) second.End();
            if (removal == Removal::DestroyItsObject) engine.Destroy(b.Owner());
        });
        if (removal == Removal::EndSubscription)
            second = source.event.Subscribe([&] { log.push_back("second"); });
        else
            source.event.Add(&b, &Listener::OnRaised);
        source.Fire();
        EXPECT_TRUE(log.empty());
        // Only the first handler is left. This holds for the destroyed object too, though no step
        // has run to delete it.
        EXPECT_EQ(source.event.Count(), 1u);
    }
}

TEST_F(EventTest, ArgumentsReachEveryHandler) {
    std::vector<int> seen;
    // Two digits tell the arguments apart: (3, 1) gives 31, while swapped ones would give 13.
    const Subscription both = owner.edge.Subscribe([&](int exp, int face) { seen.push_back(exp * 10 + face); });
    const Subscription first = owner.edge.Subscribe([&](int exp, int) { seen.push_back(exp); });
    owner.FireEdge(3, 1);
    EXPECT_EQ(seen, (std::vector<int>{31, 3}));
}

// A subscription runs its handler for exactly as long as it lives: moved, it goes on; ended, destroyed or assigned
// over, it stops.
TEST_F(EventTest, ASubscriptionEndsItsHandlerWhenItEnds) {
    std::vector<std::string> ran;
    // The tag is captured by copy because the parameter is gone once this returns, while the
    // handler runs later.
    auto subscribe = [&](const std::string& tag) { return event.Subscribe([&ran, tag] { ran.push_back(tag); }); };
    Subscription ended = subscribe("ended");
    Subscription moved = subscribe("moved");
    Subscription overwritten = subscribe("overwritten");
    { const Subscription scoped = subscribe("scoped"); }
    ended.End();
    ended.End();  // ending twice is harmless
    Subscription kept = std::move(moved);
    // Assigning ends the handler held so far and takes over the new one, which stands at the end
    // of the list.
    overwritten = subscribe("replacement");
    owner.Fire();
    EXPECT_EQ(ran, (std::vector<std::string>{"moved", "replacement"}));
    EXPECT_FALSE(ended.IsActive());
    // Reads a moved-from object on purpose: a move must leave it inactive, or two subscriptions
    // would hold one handler.
    EXPECT_FALSE(moved.IsActive());
    EXPECT_TRUE(kept.IsActive());
    // Five were subscribed; one was ended, one overwritten and one left its scope.
    EXPECT_EQ(event.Count(), 2u);
}

TEST_F(EventTest, ASubscriptionBoundToAnObjectEndsWithItOrWhenTheOwnerClears) {
    Listener& a = Make("a");
    int ran = 0;
    const Subscription bound = event.Subscribe(a.Owner(), [&] { ++ran; });
    const Subscription cleared = owner.edge.Subscribe([&](int, int) { ++ran; });
    // No step follows, so the object is only marked, and that must already be enough to end the
    // subscription.
    engine.Destroy(a.Owner());
    owner.Fire();
    EXPECT_FALSE(bound.IsActive());
    const Subscription unbound = event.Subscribe([&] { ++ran; });
    owner.ClearHandlers();
    owner.Fire();
    EXPECT_FALSE(unbound.IsActive());
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(cleared.IsActive());  // another event's subscription is untouched
}

TEST_F(EventTest, ASubscriptionMayOutliveItsEvent) {
    auto source = std::make_unique<Source>();
    Subscription subscription = source->event.Subscribe([] {});
    Subscription moved = source->event.Subscribe([] {});
    source.reset();
    EXPECT_FALSE(subscription.IsActive());
    // Neither ending nor moving may reach for the event, which is gone by now.
    subscription.End();
    Subscription kept = std::move(moved);
    EXPECT_FALSE(kept.IsActive());
}

// A component keeps subscriptions in HeldSubscription fields: its clone holds none of them, so a handler runs once
// however often its component was copied, and ends with the component that made it.
TEST_F(EventTest, AHeldSubscriptionCopiesAsEmptyAndEndsWithItsComponent) {
    GameObject& holder = engine.CreateObject("holder");
    holder.SetActive(false);
    Listener& original = *engine.CreateObject("original", &holder).AddComponent<Listener>();
    int ran = 0;
    // This one isn't bound to an object, so it runs although its component sits under an inactive
    // holder. Its life is that of the field.
    original.held = event.Subscribe([&] { ++ran; });
    Listener& copy = *engine.Instantiate(original.Owner(), Vec3(0), Quat(1, 0, 0, 0)).GetComponent<Listener>();
    EXPECT_FALSE(copy.held.IsActive());
    owner.Fire();
    EXPECT_EQ(ran, 1);
    engine.Destroy(original.Owner());
    // The step is needed here: the subscription ends when the component is deleted, not when it is
    // marked.
    engine.Step(1.0 / 60);
    owner.Fire();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(event.Count(), 0u);
}

TEST_F(EventTest, AHandlerOwnedByNoObjectIsRefused) {
    // Typed null pointers, so the calls compile and the check has to happen at run time, before
    // anything is stored.
    Listener* none = nullptr;
    const GameObject* noObject = nullptr;
    EXPECT_THROW(event.Add(none, &Listener::OnRaised), std::invalid_argument);
    EXPECT_THROW(event.Add(noObject, [] {}), std::invalid_argument);
    EXPECT_EQ(event.Count(), 0u);
}

TEST_F(EventTest, CopiedEventStartsEmpty) {
    Listener& a = Make("a");
    event.Add(&a, &Listener::OnRaised);
    // Copies the events along with their Source. With shared or copied handlers, raising the copy
    // would log "a".
    Source copy = owner;
    copy.Fire();
    EXPECT_TRUE(log.empty());
}

}  // namespace
