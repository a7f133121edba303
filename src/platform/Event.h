#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Object.h"

namespace platform {

namespace detail {
// What a subscription needs to know of its handler, whatever the event's arguments.
struct EventEntry {
    ObjectId owner;
    bool hasOwner = true;
    bool removed = false;
};
}  // namespace detail

// A handler added with Subscribe: it runs until this ends (destroyed, assigned over, or End). Move-only. It may
// outlive its event, and ending it then does nothing.
class Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : _entry(std::move(other._entry)) { other._entry.reset(); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            End();
            _entry = std::move(other._entry);
            other._entry.reset();
        }
        return *this;
    }
    ~Subscription() { End(); }

    // The handler does not run again, not even later in a raise under way.
    void End() {
        if (const auto entry = _entry.lock()) entry->removed = true;
        _entry.reset();
    }
    // Whether the handler may still run: not ended, its event alive and its bound object too.
    bool IsActive() const {
        const auto entry = _entry.lock();
        return entry && !entry->removed && (!entry->hasOwner || IsAlive(entry->owner));
    }

private:
    template <class, class...>
    friend class Event;
    explicit Subscription(std::weak_ptr<detail::EventEntry> entry) : _entry(std::move(entry)) {}

    std::weak_ptr<detail::EventEntry> _entry;
};

// A subscription a component keeps in a field: as Subscription, but a cloned component's copy holds none, as the
// clone's own events start with no handlers.
class HeldSubscription {
public:
    HeldSubscription() = default;
    HeldSubscription(Subscription subscription) : _subscription(std::move(subscription)) {}
    HeldSubscription(const HeldSubscription&) {}
    HeldSubscription(HeldSubscription&&) noexcept = default;
    HeldSubscription& operator=(const HeldSubscription&) = delete;
    HeldSubscription& operator=(HeldSubscription&&) noexcept = default;

    void End() { _subscription.End(); }
    bool IsActive() const { return _subscription.IsActive(); }

private:
    Subscription _subscription;
};

// A multicast event that only `Owner` raises (and clears); everyone else adds handlers. Handlers run in the order
// they were added; a handler added twice runs twice. Raising with no handler does nothing. While an event is
// raised, handlers added run from the next raise on and handlers removed do not run again, not even later in the
// same raise. A handler owned by an object never runs once that object is destroyed or marked for destruction.
// Copying an event gives an event with no handlers, as a cloned component starts with no subscribers.
//
// Three ways to add a handler, by how long it should run:
// - Add(object, &Type::Method): while the object lives, or until Remove(object, &Type::Method);
// - Add(object, callable): while the object lives; it cannot be removed before that;
// - Subscribe(callable), Subscribe(object, callable): while the returned Subscription lives (and the object).
template <class Owner, class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    template <class C>
    void Add(C* owner, void (C::*method)(Args...)) {
        auto entry = std::make_shared<Entry>();
        entry->owner = RequireOwner(owner)->Id();
        entry->isMethod = true;
        entry->key = KeyOf(method);
        entry->call = [owner, method](Args... args) { (owner->*method)(args...); };
        Append(std::move(entry));
    }

    // Removes the most recently added matching method handler, if any.
    template <class C>
    void Remove(C* owner, void (C::*method)(Args...)) {
        const ObjectId ownerId = static_cast<const Object*>(owner)->Id();
        const Key key = KeyOf(method);
        for (auto it = _entries.rbegin(); it != _entries.rend(); ++it) {
            if (!(*it)->removed && (*it)->isMethod && (*it)->owner == ownerId && (*it)->key == key) {
                (*it)->removed = true;
                _entries.erase(std::next(it).base());
                return;
            }
        }
    }

    // A callable that runs for as long as `owner` lives.
    void Add(const Object* owner, std::function<void(Args...)> call) {
        auto entry = std::make_shared<Entry>();
        entry->owner = RequireOwner(owner)->Id();
        entry->call = std::move(call);
        Append(std::move(entry));
    }
    // A handler with no object to end it is a subscription: Subscribe.
    void Add(std::nullptr_t, std::function<void(Args...)>) = delete;

    // A callable that runs for as long as the subscription returned lives.
    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> call) {
        auto entry = std::make_shared<Entry>();
        entry->hasOwner = false;
        entry->call = std::move(call);
        return Subscription(Append(std::move(entry)));
    }
    // A callable that runs for as long as both the subscription returned and `owner` live.
    [[nodiscard]] Subscription Subscribe(const Object& owner, std::function<void(Args...)> call) {
        auto entry = std::make_shared<Entry>();
        entry->owner = owner.Id();
        entry->call = std::move(call);
        return Subscription(Append(std::move(entry)));
    }

    // Handlers that may still run: not removed or ended, their owner still alive.
    std::size_t Count() const {
        std::size_t count = 0;
        for (const auto& entry : _entries)
            if (!IsGone(*entry)) ++count;
        return count;
    }

private:
    friend Owner;

    void Raise(Args... args) {
        if (_entries.empty()) return;
        const auto snapshot = _entries;
        bool sawGone = false;
        for (const auto& entry : snapshot) {
            if (IsGone(*entry)) {
                sawGone = true;
                continue;
            }
            entry->call(args...);
        }
        if (sawGone) Prune();
    }

    // Drops every handler; their subscriptions end.
    void Clear() {
        for (auto& entry : _entries) entry->removed = true;
        _entries.clear();
    }

    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry : detail::EventEntry {
        bool isMethod = false;
        Key key{};
        std::function<void(Args...)> call;
    };

    template <class M>
    static Key KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    template <class C>
    static const Object* RequireOwner(const C* owner) {
        if (!owner) throw std::invalid_argument("an event handler's owner is null");
        return static_cast<const Object*>(owner);
    }

    static bool IsGone(const Entry& entry) { return entry.removed || (entry.hasOwner && !IsAlive(entry.owner)); }

    std::shared_ptr<Entry> Append(std::shared_ptr<Entry> entry) {
        // Ended subscriptions only mark their handler; they leave the list here or at the next raise.
        std::erase_if(_entries, [](const auto& existing) { return existing->removed; });
        _entries.push_back(entry);
        return entry;
    }

    // Handlers of destroyed owners are dropped lazily, so long-lived events (static ones)
    // do not grow with every scene reload.
    void Prune() {
        std::erase_if(_entries, [](const auto& entry) {
            if (!IsGone(*entry)) return false;
            // Keep handlers of owners only marked for destruction out of the list as well.
            entry->removed = true;
            return true;
        });
    }

    std::vector<std::shared_ptr<Entry>> _entries;
};

}  // namespace platform
