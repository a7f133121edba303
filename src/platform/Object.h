#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/GameContext.h"
#include "platform/ObjectRegistry.h"

namespace platform {

// Base of scene objects and components. Copying an Object gives the copy its own identity.
class Object {
public:
    Object() : _id(ObjectRegistry::Instance().Register(this)) {}
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    // Leaves the table of the game running now; there is none only while a game's last objects
    // are dropped after it ended, and then there is no table left to leave.
    virtual ~Object() {
        if (GameContext* context = GameContext::Active()) context->Objects().Unregister(_id);
    }

    ObjectId Id() const { return _id; }

    // True once the object is destroyed or marked for destruction at the end of the frame.
    // Handlers and timed work owned by such an object no longer run.
    virtual bool IsDestroyed() const { return false; }

private:
    ObjectId _id;
};

// Whether an object named by id still exists and is not marked for destruction.
inline bool IsAlive(ObjectId id) {
    const Object* object = ObjectRegistry::Instance().Resolve(id);
    return object && !object->IsDestroyed();
}

// The readable name of a type, for messages.
std::string TypeName(const std::type_info& type);

// Thrown when an empty or stale handle is used as if it named an object; the engine's guard
// around every component call reports it, and the frame goes on.
class MissingReference : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A handle to an object of type T that reads as empty once the object is destroyed. Never
// keep a raw pointer to a scene object or component across frames; keep a Ref.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // From a pointer to a mutable object only: the handle hands out a mutable one.
    Ref(T* object) : _id(object ? static_cast<const Object*>(object)->Id() : ObjectId{}) {}
    Ref(T& object) : Ref(&object) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return static_cast<T*>(ObjectRegistry::Instance().Resolve(_id)); }
    // Use as an object: throws MissingReference when the handle is empty or its object gone.
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* object = Get();
        if (!object) throw MissingReference("an empty reference to " + TypeName(typeid(T)) + " was used");
        return *object;
    }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return _id; }
    void Reset() { _id = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    ObjectId _id;
};

}  // namespace platform
