#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

class Scene;

namespace detail {
// dynamic_cast's answer for one dynamic type and one target type never changes, so it is remembered, by the type's
// address in a small table a target type and thread: a miss walks the type's bases comparing names, and the engine
// and screens ask it of most objects every frame. A slot taken by another type is only a cast done again.
template <class T>
T* CastComponent(Component* component) {
    constexpr std::intptr_t NotA = std::numeric_limits<std::intptr_t>::min();
    struct Slot {
        const std::type_info* type = nullptr;
        std::intptr_t offset = NotA;
    };
    thread_local Slot slots[64];
    const std::type_info* type = &typeid(*component);
    Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63];
    if (slot.type != type) {
        T* typed = dynamic_cast<T*>(component);
        slot.type = type;
        slot.offset =
            typed ? reinterpret_cast<std::intptr_t>(typed) - reinterpret_cast<std::intptr_t>(component) : NotA;
    }
    if (slot.offset == NotA) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<std::intptr_t>(component) + slot.offset);
}
}  // namespace detail

enum class Inactive { Exclude, Include };
enum class ParentMode { KeepWorld, KeepLocal };

// A scene object: a name, a place in a hierarchy, a transform, an active flag, a layer and
// components. Objects are created through a Scene or the Engine and deleted by the engine at
// the end of the frame in which they were destroyed.
class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int Layer() const { return _layer; }
    void SetLayer(int layer) {
        _layer = layer;
        ++_layerVersion;
    }
    // Changes on every SetLayer, so systems that cache the layer can notice.
    std::uint32_t LayerVersion() const { return _layerVersion; }

    // Hierarchy.
    GameObject* Parent() const { return _parent; }
    std::vector<GameObject*> Children() const;
    std::size_t ChildCount() const { return _children.size(); }
    GameObject* Child(std::size_t index) const { return _children.at(index).get(); }
    int SiblingIndex() const;
    // Moves the object to that position among its siblings (clamped to the last), keeping its pose; later siblings
    // are drawn on top.
    void SetSiblingIndex(int index);
    void SetParent(GameObject* parent, ParentMode mode = ParentMode::KeepWorld);
    // The first direct child with that name, or null.
    GameObject* FindChild(std::string_view name) const;
    // The first object with that name below this one, depth-first, this one included.
    GameObject* FindInDescendants(std::string_view name);
    bool IsDescendantOf(const GameObject& ancestor) const;
    Scene* GetScene() const { return _scene; }

    // Transform. Local values are relative to the parent; world values are derived.
    Vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vec3& position);
    Quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quat& rotation);
    Vec3 LocalEuler() const { return QuatToEuler(_localRotation); }
    void SetLocalEuler(const Vec3& euler) { SetLocalRotation(EulerToQuat(euler)); }
    Vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(const Vec3& scale);

    Vec3 Position() const;
    void SetPosition(const Vec3& position);
    Quat Rotation() const;
    void SetRotation(const Quat& rotation);
    Vec3 Euler() const { return QuatToEuler(Rotation()); }
    void SetEuler(const Vec3& euler) { SetRotation(EulerToQuat(euler)); }
    Vec3 LossyScale() const;
    Mat4 LocalToWorld() const;
    Vec3 TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }
    Vec3 InverseTransformPoint(const Vec3& world) const { return Vec3(glm::inverse(LocalToWorld()) * Vec4(world, 1)); }
    // Changes whenever this object's or an ancestor's transform may have changed.
    std::uint64_t TransformVersion() const;

    // Changes whenever any object is added, removed, moved in a hierarchy, activated or deactivated, or gains a
    // component, so that lists built by walking the scenes can tell they are out of date.
    static std::uint64_t StructureVersion();

    // Activation.
    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyed() const override { return _pendingDestroy; }

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& component : _components)
            if (auto* typed = detail::CastComponent<T>(component.get())) return typed;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : _components)
            if (auto* typed = detail::CastComponent<T>(component.get())) found.push_back(typed);
        return found;
    }
    // This object first, then its children depth-first in sibling order.
    template <class T>
    T* GetComponentInChildren(Inactive inactive = Inactive::Exclude) const {
        if (inactive == Inactive::Exclude && !_activeInHierarchy) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (const auto& child : _children)
            if (T* found = child->GetComponentInChildren<T>(inactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(Inactive inactive = Inactive::Exclude) const {
        std::vector<T*> found;
        CollectInChildren(found, inactive);
        return found;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* object = this; object; object = object->_parent)
            if (T* found = object->GetComponent<T>()) return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Visits this object and every descendant in hierarchy order.
    template <class F>
    void ForEachInHierarchy(F&& visit) {
        visit(*this);
        for (std::size_t i = 0; i < _children.size(); ++i) _children[i]->ForEachInHierarchy(visit);
    }
    // The first object, in the order above, that `match` accepts, or null; stops there.
    template <class F>
    GameObject* FindInHierarchy(F&& match) {
        if (match(*this)) return this;
        for (const auto& child : _children)
            if (GameObject* found = child->FindInHierarchy(match)) return found;
        return nullptr;
    }

private:
    friend class Scene;
    friend class Engine;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, Inactive inactive) const {
        if (inactive == Inactive::Exclude && !_activeInHierarchy) return;
        for (const auto& component : _components)
            if (auto* typed = detail::CastComponent<T>(component.get())) found.push_back(typed);
        for (const auto& child : _children) child->CollectInChildren(found, inactive);
    }

    void Attach(std::unique_ptr<Component> component);
    static void NoteStructureChanged();
    void MarkTransformChanged();
    // The world values are cached and recomputed, from the parent's, only after this object's or an ancestor's
    // transform or parent changed. Invariant: an object whose cache is stale has only stale descendants, so
    // making an object stale stops at one that already is. The world rotation has a cache and a flag of its own
    // (same invariant), so asking only for it, as the physics does of every body each step, builds no matrix.
    void InvalidateWorld();
    void RefreshWorld() const;
    void RefreshWorldRotation() const;
    // Recomputes active-in-hierarchy below and including this object and runs the lifecycle
    // of every component whose state changed.
    void RefreshActivation();
    void CollectActivationChanges(bool parentActive, std::vector<ObjectId>& changed);
    bool ParentActive() const;
    std::unique_ptr<GameObject> DetachFromOwner();
    void AdoptChild(std::unique_ptr<GameObject> child, std::size_t index);
    void SetSceneRecursive(Scene* scene);

    std::string _name;
    int _layer = 0;
    std::uint32_t _layerVersion = 0;
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Vec3 _localPosition{0, 0, 0};
    Quat _localRotation{1, 0, 0, 0};
    Vec3 _localScale{1, 1, 1};
    std::uint64_t _transformVersion = 1;
    mutable Mat4 _worldMatrix{1};
    mutable Quat _worldRotation{1, 0, 0, 0};
    mutable std::uint64_t _worldVersion = 1;
    mutable bool _worldStale = true;
    mutable bool _worldRotationStale = true;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _pendingDestroy = false;
};

}  // namespace platform
