/*
 * Checks that each game context keeps its own state and that scope guards decide which context is
 * active on a thread. State is made by the first Get of its type and ends with its context, newest
 * first. An Engine made under a guard is the current one while that context is active, and object
 * handles are looked up through the active context as well.
 */
#include "platform/GameContext.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/Object.h"

namespace {

using platform::GameContext;

// Null except while one test collects endings, so the Noted objects of other tests, some on other
// threads, end without writing here.
std::vector<std::string>* g_ended = nullptr;

// A piece of state that notes when it goes and whether its game was still the active one then.
template <int N>
struct Noted {
    int value = 0;
    // Takes the context active at construction, which need not be the one whose Get makes this
    // object.
    GameContext* madeIn = GameContext::Active();
    ~Noted() {
        if (g_ended)
            g_ended->push_back(std::to_string(N) + (GameContext::Active() == madeIn ? " in its game" : " elsewhere"));
    }
};

TEST(GameContextTest, StateIsMadeOnFirstUseOnceAndGoesWithItsGameLastMadeFirst) {
    std::vector<std::string> ended;
    g_ended = &ended;
    {
        GameContext game;
        GameContext::Scope active(game);
        game.Get<Noted<1>>().value = 7;
        game.Get<Noted<2>>();
        EXPECT_EQ(game.Get<Noted<1>>().value, 7) << "the same state, not a new one";
        EXPECT_EQ(&game.Get<Noted<2>>(), &game.Get<Noted<2>>());
        GameContext other;
        EXPECT_EQ(other.Get<Noted<1>>().value, 0) << "another game has its own";
        // `other` was never made active, so madeIn holds `game`. It is set by hand, because the
        // destructor should find `other` active when its state ends.
        other.Get<Noted<1>>().madeIn = &other;
    }
    // Reset before `ended` goes out of scope, so no later destructor writes to a dead vector.
    g_ended = nullptr;
    // `other` goes first (made last), then `game`, in the reverse order its state was made; each while active.
    EXPECT_EQ(ended, (std::vector<std::string>{"1 in its game", "2 in its game", "1 in its game"}));
}

TEST(GameContextTest, GuardsStackAndOneEndingOutOfTurnLeavesTheNewerGameActive) {
    EXPECT_EQ(GameContext::Active(), nullptr);
    EXPECT_THROW(GameContext::Current(), std::logic_error);
    GameContext a, b, c;
    {
        GameContext::Scope inA(a);
        {
            GameContext::Scope inB(b);
            EXPECT_EQ(&GameContext::Current(), &b);
        }
        EXPECT_EQ(&GameContext::Current(), &a);
        // As when a host is replaced by one made before the old one is gone.
        auto older = std::make_unique<GameContext::Scope>(b);
        GameContext::Scope newer(c);
        // The older guard ends first. That must not bring back `a`, which was active before it,
        // while `newer` still stands.
        older.reset();
        EXPECT_EQ(&GameContext::Current(), &c);
    }
    EXPECT_EQ(GameContext::Active(), nullptr) << "every guard gone, no game is running";
}

TEST(GameContextTest, AnObjectOfOneGameIsNotFoundThroughAnother) {
    GameContext a, b;
    GameContext::Scope inA(a);
    platform::Engine engineA;
    platform::GameObject& object = engineA.CreateObject("Knife");
    const platform::Ref<platform::GameObject> handle(object);
    {
        GameContext::Scope inB(b);
        platform::Engine engineB;
        EXPECT_EQ(&platform::Engine::Current(), &engineB);
        // The object is alive, but the lookup goes through the active context. Once `b` is no
        // longer active the same handle finds it again.
        EXPECT_EQ(handle.Get(), nullptr) << "b has no such object";
        platform::GameObject& own = engineB.CreateObject("Target");
        EXPECT_EQ(platform::Ref<platform::GameObject>(own).Get(), &own);
    }
    EXPECT_EQ(&platform::Engine::Current(), &engineA);
    EXPECT_EQ(handle.Get(), &object);
}

TEST(GameContextTest, EachThreadRunsItsOwnGame) {
    GameContext main;
    GameContext::Scope inMain(main);
    main.Get<Noted<3>>().value = 1;
    std::vector<int> seen(4, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&seen, i] {
            // The guard of `main` belongs to another thread. If it were visible here, the 99 would
            // spoil the sum below.
            seen[std::size_t(i)] = GameContext::Active() == nullptr ? 0 : 99;  // nothing runs here yet
            GameContext game;
            GameContext::Scope active(game);
            // Adds i a thousand times, so thread 2 ends at 2000; state shared between threads
            // would mix the sums.
            for (int step = 0; step < 1000; ++step) game.Get<Noted<3>>().value += i;
            seen[std::size_t(i)] += GameContext::Current().Get<Noted<3>>().value;
        });
    }
    // Each thread writes to its own element, so joining before the read is all the synchronisation
    // `seen` needs.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(seen, (std::vector<int>{0, 1000, 2000, 3000}));
    EXPECT_EQ(main.Get<Noted<3>>().value, 1);
}

}  // namespace
