/*
 * Checks the order, removal and lifetime rules of Event by letting handlers append to a shared log
 * and comparing the whole log after a raise. Make puts a Listener on its own engine object and
 * points it at the fixture's log and event. A handler added with a component as owner stops
 * running once that component's object is destroyed, while one added with nullptr has no such tie.
 * Some tests change the event or destroy an object from inside a raise, to settle what the rest of
 * that raise still calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"

using namespace platform;

namespace {

class Listener : public Cloneable<Listener> {
public:
    std::vector<std::string>* log = nullptr;
    std::string tag;
    Event<>* source = nullptr;
    GameObject* destroyOnCall = nullptr;
    bool removeSelf = false;
    void OnRaised() {
        // Logged before anything is destroyed or removed, so the call shows even when it ends this
        // very handler's connection.
        log->push_back(tag);
        if (destroyOnCall) Engine::Current().Destroy(*destroyOnCall);
        if (removeSelf) source->Remove(this, &Listener::OnRaised);
    }
    void OnOther() { log->push_back(tag + ".other"); }
};

class EventTest : public ::testing::Test {
protected:
    Listener& Make(const std::string& tag) {
        auto* listener = engine.CreateObject(tag).AddComponent<Listener>();
        listener->log = &log;
        listener->tag = tag;
        listener->source = &event;
        return *listener;
    }
    Engine engine;
    Event<> event;
    std::vector<std::string> log;
};

TEST_F(EventTest, RaisingWithNoHandlerDoesNothingAndHandlersRunInOrderAddedTwiceRunsTwice) {
    event.Raise();
    Listener& a = Make("a");
    Listener& b = Make("b");
    event.Add(&a, &Listener::OnRaised);
    event.Add(&b, &Listener::OnRaised);
    event.Add(&a, &Listener::OnRaised);
    event.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(EventTest, RemoveTakesTheSameHandlerOnceAndLeavesOthers) {
    Listener& a = Make("a");
    event.Add(&a, &Listener::OnRaised);
    event.Add(&a, &Listener::OnOther);
    event.Add(&a, &Listener::OnRaised);
    event.Remove(&a, &Listener::OnRaised);
    event.Raise();
    // The order tells which of the two was taken: removing the first would have left "a.other"
    // before "a".
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a.other"}));
    event.Remove(&a, &Listener::OnRaised);
    event.Remove(&a, &Listener::OnRaised);  // removing what is not there is harmless
    log.clear();
    event.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"a.other"}));
}

TEST_F(EventTest, HandlerOfDestroyedComponentNeverRunsEvenWhenAddedTwice) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    event.Add(&a, &Listener::OnRaised);
    event.Add(&b, &Listener::OnRaised);
    event.Add(&a, &Listener::OnRaised);
    engine.Destroy(a.Owner());
    event.Raise();  // marked for destruction: no longer runs
    engine.Step(1.0 / 60);
    event.Raise();  // deleted: no longer runs, and no dangling call
    EXPECT_EQ(log, (std::vector<std::string>{"b", "b"}));
    // Both connections of the deleted listener are dropped from the event, which leaves only the
    // one of b.
    EXPECT_EQ(event.Count(), 1u);
}

TEST_F(EventTest, ObjectDestroyedInsideTheRaiseStopsItsLaterHandlers) {
    Listener& killer = Make("killer");
    Listener& victim = Make("victim");
    killer.destroyOnCall = &victim.Owner();
    event.Add(&killer, &Listener::OnRaised);
    event.Add(&victim, &Listener::OnRaised);
    // Added twice, so that skipping just the next handler after the killer would not be enough.
    event.Add(&victim, &Listener::OnRaised);
    event.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"killer"}));
}

TEST_F(EventTest, ChangesDuringRaiseAreSafe) {
    Listener& once = Make("once");
    once.removeSelf = true;
    Listener& later = Make("later");
    event.Add(&once, &Listener::OnRaised);
    // A handler added during the raise runs from the next raise on.
    event.Add(nullptr, [&] { event.Add(&later, &Listener::OnRaised); });
    event.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"once"}));
    log.clear();
    event.Raise();
    // The lambda adds the later handler again in this second raise, but that one waits for the
    // third, so the log holds a single entry.
    EXPECT_EQ(log, (std::vector<std::string>{"later"}));
}

TEST_F(EventTest, HandlerRemovedByAnEarlierHandlerDoesNotRunInTheSameRaise) {
    Listener& b = Make("b");
    event.Add(nullptr, [&] { event.Remove(&b, &Listener::OnRaised); });
    event.Add(&b, &Listener::OnRaised);
    event.Raise();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, ArgumentsReachEveryHandlerAndCallableConnectionsCanBeRemoved) {
    Event<int, int> edge;
    std::vector<int> seen;
    // A lambda cannot be named again for Remove, so the Connection that Add returns serves as its
    // handle.
    Connection first = edge.Add(nullptr, [&](int exp, int face) { seen.push_back(exp * 10 + face); });
    edge.Add(nullptr, [&](int exp, int) { seen.push_back(exp); });
    edge.Raise(3, 1);
    edge.Remove(first);
    edge.Raise(4, 2);
    // Raising 3, 1 gives 31 and then 3. With the first handler removed, 4, 2 gives only 4 and no
    // 42.
    EXPECT_EQ(seen, (std::vector<int>{31, 3, 4}));
}

TEST_F(EventTest, CopiedEventStartsEmpty) {
    Listener& a = Make("a");
    event.Add(&a, &Listener::OnRaised);
    // Cloning a component copies its fields, so an event that took its handlers along would make
    // the clone call the original's subscribers.
    Event<> copy = event;
    copy.Raise();
    EXPECT_TRUE(log.empty());
}

}  // namespace
