#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/ObjectRegistry.h"

namespace platform {

class Engine;
class PhysicsSystem;

// Everything one running game holds that outlives a single object: the table of live objects,
// the engine and physics in charge, and a slot for each piece of state a part of the game keeps
// between scenes (the save record, the knife lists, the advertising manager's adverts, ...).
// Its host (the game host, a test fixture) owns it; destroying it forgets all of that at once,
// which is how one run ends and the next begins afresh. Two contexts on two threads are two
// games that share nothing.
//
// A layer keeps its state as a struct of its own and reaches it with Get<T>(), which makes it on
// first use; the engine layer so never needs to know the game's types. Slots are destroyed in
// the reverse order of their making.
class GameContext {
public:
    GameContext() = default;
    // The state goes while this context is still the active one, so what it holds can find its game on the way out.
    ~GameContext() {
        Scope during(*this);
        while (!_slots.empty()) _slots.pop_back();
    }
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // The context active on this thread; throws when none is.
    static GameContext& Current() {
        if (!t_top) throw std::logic_error("no game is running on this thread");
        return *t_top->_context;
    }
    static GameContext* Active() { return t_top ? t_top->_context : nullptr; }

    // Makes a context the active one of this thread for the guard's lifetime. Guards stack; one
    // that ends out of turn (a host replaced by one made before the old one is gone) leaves the
    // stack without changing which context is active, unless it was the top.
    class Scope {
    public:
        explicit Scope(GameContext& context) : _context(&context), _below(std::exchange(t_top, this)) {
            if (_below) _below->_above = this;
        }
        ~Scope() {
            if (_above)
                _above->_below = _below;
            else
                t_top = _below;
            if (_below) _below->_above = _above;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        friend class GameContext;
        GameContext* _context;
        Scope* _below;
        Scope* _above = nullptr;
    };

    template <class T>
    T& Get() {
        const void* key = &SlotKey<T>;
        for (const auto& slot : _slots)
            if (slot.key == key) return *static_cast<T*>(slot.value.get());
        auto value = std::make_unique<T>();
        T& made = *value;
        _slots.push_back({key, std::unique_ptr<void, void (*)(void*)>(value.release(), &Delete<T>)});
        return made;
    }

    ObjectRegistry& Objects() { return _objects; }

    // The engine and the physics in charge of this game, null when there is none.
    Engine* engine = nullptr;
    PhysicsSystem* physics = nullptr;
    // Counters the scene objects draw their version numbers from.
    std::uint64_t transformCounter = 1;
    std::uint64_t structureVersion = 1;

private:
    // One per type: its address is the key of the type's slot.
    template <class T>
    static constexpr char SlotKey = 0;
    template <class T>
    static void Delete(void* value) {
        delete static_cast<T*>(value);
    }
    struct Slot {
        const void* key;
        std::unique_ptr<void, void (*)(void*)> value;
    };

    // The one mutable global: which game this thread is running (the guard on top of its stack).
    static inline thread_local constinit Scope* t_top = nullptr;

    ObjectRegistry _objects;
    std::vector<Slot> _slots;
};

inline ObjectRegistry& ObjectRegistry::Instance() { return GameContext::Current().Objects(); }

}  // namespace platform
