#pragma once

#include <memory>
#include <unordered_map>

#include "platform/Object.h"

namespace platform {

class GameObject;
class Collider;
struct Collision;
class Routine;
struct RoutineHandle;

// Maps objects and components of a cloned original to their copies, so a clone's references
// into its own hierarchy point at its own parts.
class ReferenceMap {
public:
    void Add(ObjectId original, Object* copy) { _map[original.Key()] = copy; }
    template <class T>
    void Remap(Ref<T>& ref) const {
        auto it = _map.find(ref.Id().Key());
        if (it != _map.end()) ref = Ref<T>(static_cast<T*>(it->second));
    }

private:
    std::unordered_map<std::uint64_t, Object*> _map;
};

// Base of everything that lives on a scene object. Lifecycle, in order: Awake once when the
// object first becomes active in the hierarchy; OnEnable after it and on every re-activation;
// Start once before the first Update it gets; OnDisable on deactivation and before
// destruction; OnDestroy once when the object is deleted at the end of the frame (only for
// components that were awake). Among components, calls follow scene order: objects in
// hierarchy order (roots in order, then children depth-first in sibling order), components in
// the order they were added.
class Component : public Object {
public:
    Component() = default;
    // A copy starts its own life: not awake, not started, on no object.
    Component(const Component& other) : Object(other), _enabled(other._enabled) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& Owner() const { return *_owner; }
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base does nothing and says so: a component that does not override Update is left out of the frame's
    // updates after its first one.
    virtual void Update() { _updates = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Timed sequences run on this component: they resume from the frame loop and end when the
    // component is destroyed or its object is deactivated.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // "KnifeHandler on 'Handlers'", for messages.
    std::string Describe() const;

    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    // Override to point references into the original's hierarchy at the clone's own parts.
    virtual void RemapReferences(const ReferenceMap&) {}

protected:
    // The object a scene reference names; throws MissingReference naming this component and the
    // field when it is unset or its object is gone. Used where a component cannot do its job
    // without the reference, so the engine reports exactly what the scene is missing.
    template <class T>
    T& Need(const Ref<T>& reference, const char* field) const {
        if (T* object = reference.Get()) return *object;
        throw MissingReference(Describe() + ": " + field + " is not set or its object is gone");
    }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* _owner = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false;
    bool _started = false;
    bool _updates = true;
    bool _startQueued = false;
};

// Gives a component type its clone operation: `class Knife : public Cloneable<Knife>`, or
// `class Mark : public Cloneable<Mark, Target>` below an abstract base.
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace platform
