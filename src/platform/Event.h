#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Object.h"

namespace platform {

// Identifies a subscription made with a callable, for removal.
struct Connection {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// A multicast event. Handlers run in the order they were added; a handler added twice runs
// twice. Raising with no handler does nothing. While an event is raised, handlers added run
// from the next raise on and handlers removed do not run again, not even later in the same
// raise. A handler owned by an object never runs once that object is destroyed or marked for
// destruction. Copying an event gives an event with no handlers, as a cloned component starts
// with no subscribers.
template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    template <class C>
    void Add(C* owner, void (C::*method)(Args...)) {
        auto entry = std::make_shared<Entry>();
        entry->owner = static_cast<const Object*>(owner)->Id();
        entry->key = KeyOf(method);
        entry->call = [owner, method](Args... args) { (owner->*method)(args...); };
        _entries.push_back(std::move(entry));
    }

    // Removes the most recently added matching handler, if any.
    template <class C>
    void Remove(C* owner, void (C::*method)(Args...)) {
        const ObjectId ownerId = static_cast<const Object*>(owner)->Id();
        const Key key = KeyOf(method);
        for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
            if ((*it)->connection == 0 && (*it)->owner == ownerId && (*it)->key == key) {
                (*it)->removed = true;
                _entries.erase(std::next(it).base());
                return;
            }
        }
    }

    // A callable handler; `owner` (may be null) bounds its lifetime.
    Connection Add(const Object* owner, std::function<void(Args...)> call) {
        auto entry = std::make_shared<Entry>();
        entry->owner = owner ? owner->Id() : ObjectId{};
        entry->hasOwner = owner != nullptr;
        entry->connection = ++_nextConnection;
        entry->call = std::move(call);
        _entries.push_back(entry);
        return {entry->connection};
    }

    void Remove(Connection connection) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if ((*it)->connection == connection.id && connection.id != 0) {
                (*it)->removed = true;
                _entries.erase(it);
                return;
            }
        }
    }

    void Raise(Args... args) {
        if (_entries.empty()) return;
        const auto snapshot = _entries;
        bool sawDead = false;
        for (const auto& entry : snapshot) {
            if (entry->removed) continue;
            if (IsOwnerGone(*entry)) {
                sawDead = true;
                continue;
            }
            entry->call(args...);
        }
        if (sawDead) Prune();
    }

    // Handlers whose owner is still alive.
    std::size_t Count() const {
        std::size_t count = 0;
        for (const auto& entry : _entries)
            if (!IsOwnerGone(*entry)) ++count;
        return count;
    }

    void Clear() {
        for (auto& entry : _entries) entry->removed = true;
        _entries.clear();
    }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        ObjectId owner;
        bool hasOwner = true;
        Key key{};
        std::uint64_t connection = 0;
        bool removed = false;
        std::function<void(Args...)> call;
    };

    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    static bool IsOwnerGone(const Entry& entry) { return entry.hasOwner && !IsAlive(entry.owner); }

    // Handlers of destroyed owners are dropped lazily, so long-lived events (static ones)
    // do not grow with every scene reload.
    void Prune() {
        std::erase_if(_entries, [](const auto& entry) {
            if (!IsOwnerGone(*entry)) return false;
            // Keep handlers of owners only marked for destruction out of the list as well.
            entry->removed = true;
            return true;
        });
    }

    std::vector<std::shared_ptr<Entry>> _entries;
    std::uint64_t _nextConnection = 0;
};

}  // namespace platform
