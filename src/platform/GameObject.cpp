/*
 * Keeps a tree of objects that own their children and components through unique pointers and point
 * back to parent and scene without owning them. Transform setters stamp a new version and mark the
 * cached world values of the subtree stale; world getters rebuild what they need, starting from
 * the nearest fresh ancestor. Structural edits raise a counter in the game context, which callers
 * compare to notice changes. Activation works in two passes: the flags of the subtree are settled
 * first, then components get their lifecycle calls. Reparenting uses all of this: detach, adopt,
 * restore the pose, refresh activation.
 */
#include "platform/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/Scene.h"

namespace platform {

// One operation may raise the counter more than once, as SetParent does when it detaches and then
// adopts, so only a difference between two readings means something. With no active context the
// note is dropped.
void GameObject::NoteStructureChanged() {
    if (GameContext* context = GameContext::Active()) ++context->structureVersion;
}

std::uint64_t GameObject::StructureVersion() { return GameContext::Current().structureVersion; }

GameObject::GameObject(std::string name) : _name(std::move(name)) {}

GameObject::~GameObject() {
    // Components go before children, in reverse order of addition, like members of a class.
    while (!_components.empty()) _components.pop_back();
    _children.clear();
}

std::vector<GameObject*> GameObject::Children() const {
    std::vector<GameObject*> children;
    children.reserve(_children.size());
    for (const auto& child : _children) children.push_back(child.get());
    return children;
}

int GameObject::SiblingIndex() const {
    // An object with neither parent nor scene searches its own children, where it cannot be, and
    // so gets -1.
    const auto& siblings = _parent ? _parent->_children : (_scene ? _scene->_roots : _children);
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return int(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& siblings = _parent ? _parent->_children : (_scene ? _scene->_roots : _children);
    const int from = SiblingIndex();
    if (from < 0) return;
    // The index was found, so the list is not empty and the upper bound is at least 0.
    const int to = std::clamp(index, 0, int(siblings.size()) - 1);
    if (from == to) return;
    std::unique_ptr<GameObject> self = std::move(siblings[std::size_t(from)]);
    // The target counts positions after the removal: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D.
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(self));
    NoteStructureChanged();
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& child : _children)
        if (child->_name == name) return child.get();
    return nullptr;
}

GameObject* GameObject::FindInDescendants(std::string_view name) {
    if (_name == name) return this;
    for (const auto& child : _children)
        if (GameObject* found = child->FindInDescendants(name)) return found;
    return nullptr;
}

// Starts at the parent, so an object is not its own descendant; SetParent tests that case
// separately.
bool GameObject::IsDescendantOf(const GameObject& ancestor) const {
    for (const GameObject* object = _parent; object; object = object->_parent)
        if (object == &ancestor) return true;
    return false;
}

void GameObject::MarkTransformChanged() {
    _transformVersion = ++GameContext::Current().transformCounter;
    InvalidateWorld();
}

void GameObject::InvalidateWorld() {
    // Both flags must be stale to stop here. If only the rotation was read since the last change,
    // the matrix is stale but rotations further down may be fresh and still need marking.
    if (_worldStale && _worldRotationStale) return;
    _worldStale = true;
    _worldRotationStale = true;
    for (auto& child : _children) child->InvalidateWorld();
}

// The same products, in the same order, as walking up the chain at each call: the cached values are those the walk
// gave. The local matrix is written out rather than multiplied out of translate * rotate * scale: those products
// only add zeros and multiply by ones, so each entry is the same number (a zero's sign aside).
void GameObject::RefreshWorld() const {
    if (!_worldStale) return;
    const glm::mat3 rotation = glm::mat3_cast(_localRotation);
    const Mat4 local(Vec4(rotation[0] * _localScale.x, 0), Vec4(rotation[1] * _localScale.y, 0),
                     Vec4(rotation[2] * _localScale.z, 0), Vec4(_localPosition, 1));
    if (_parent) {
        // The parent goes first, so the recursion climbs to a fresh ancestor or the root and fills
        // the caches on the way down. Though const, this writes the mutable caches of the
        // ancestors too.
        _parent->RefreshWorld();
        _worldMatrix = _parent->_worldMatrix * local;
        // With the parent at 7 and this object at 5 the result is 7, so a change higher up shows
        // here as well.
        _worldVersion = std::max(_parent->_worldVersion, _transformVersion);
    } else {
        _worldMatrix = local;
        _worldVersion = _transformVersion;
    }
    _worldStale = false;
}

void GameObject::RefreshWorldRotation() const {
    if (!_worldRotationStale) return;
    if (_parent) {
        _parent->RefreshWorldRotation();
        _worldRotation = _parent->_worldRotation * _localRotation;
    } else {
        _worldRotation = _localRotation;
    }
    _worldRotationStale = false;
}

// The newest transform version up the chain, which is what a refreshed cache would hold, read without computing
// the world matrices: the physics asks this of every collider each step, and most of them (a target's pieces)
// only need to know that their target turned.
std::uint64_t GameObject::TransformVersion() const {
    std::uint64_t version = 0;
    const GameObject* object = this;
    // A fresh cache holds the newest version up its chain; above a stale object the chain is walked to the first
    // fresh one.
    for (; object && object->_worldStale; object = object->_parent)
        version = std::max(version, object->_transformVersion);
    // For example, with this object stale at 5, its parent stale at 9 and a fresh grandparent
    // holding 7, the answer is 9. If the whole chain is stale, the loop runs off the root and has
    // already seen every version.
    return object ? std::max(version, object->_worldVersion) : version;
}

void GameObject::SetLocalPosition(const Vec3& position) {
    _localPosition = position;
    MarkTransformChanged();
}

void GameObject::SetLocalRotation(const Quat& rotation) {
    // The matrix conversion in RefreshWorld expects a unit quaternion; another length would
    // distort the axes.
    _localRotation = glm::normalize(rotation);
    MarkTransformChanged();
}

void GameObject::SetLocalScale(const Vec3& scale) {
    _localScale = scale;
    MarkTransformChanged();
}

Mat4 GameObject::LocalToWorld() const {
    RefreshWorld();
    return _worldMatrix;
}

// The parent's cached matrix is read in place rather than copied out.
Vec3 GameObject::Position() const {
    // An object's own rotation and scale do not move its origin, so the parent's matrix is enough
    // and its own cache may stay stale.
    if (!_parent) return _localPosition;
    _parent->RefreshWorld();
    return Vec3(_parent->_worldMatrix * Vec4(_localPosition, 1));
}

void GameObject::SetPosition(const Vec3& position) {
    // Under an unrotated parent at x = 10 with scale 2, world x = 16 is stored as local x = 3.
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

Quat GameObject::Rotation() const {
    RefreshWorldRotation();
    return _worldRotation;
}

void GameObject::SetRotation(const Quat& rotation) {
    // World rotation is parent times local, so local is the parent's inverse times world: a yaw of
    // 120 under a parent yawed by 90 is stored as 30.
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * rotation : rotation);
}

// A per-axis product that ignores rotations, so under rotated parents with uneven scale it only
// approximates the size seen in the world.
Vec3 GameObject::LossyScale() const { return _parent ? _parent->LossyScale() * _localScale : _localScale; }

bool GameObject::ParentActive() const {
    if (_parent) return _parent->_activeInHierarchy;
    // For a root the scene stands in as the parent, so roots stay inactive until it is loaded.
    return _scene && _scene->IsLoaded();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActivation();
}

void GameObject::CollectActivationChanges(bool parentActive, std::vector<ObjectId>& changed) {
    const bool now = _activeSelf && parentActive;
    // A descendant's state depends only on its own flag and its parent's state, so an unchanged
    // object ends the descent. A child switched off by itself keeps its subtree out of the list
    // when its parent is activated.
    if (_activeInHierarchy == now) return;
    _activeInHierarchy = now;
    NoteStructureChanged();
    changed.push_back(Id());
    for (auto& child : _children) child->CollectActivationChanges(now, changed);
}

void GameObject::RefreshActivation() {
    // Ids are kept instead of pointers because a lifecycle call may destroy an object later in the
    // list; each is resolved again just before use.
    std::vector<ObjectId> changed;
    CollectActivationChanges(ParentActive(), changed);
    if (changed.empty() || !Engine::HasCurrent()) return;
    Engine& engine = Engine::Current();
    for (ObjectId id : changed) {
        auto* object = static_cast<GameObject*>(ObjectRegistry::Instance().Resolve(id));
        if (!object) continue;
        // Indexed because a callback may add a component to this object, which can reallocate the
        // vector and would invalidate iterators.
        for (std::size_t i = 0; i < object->_components.size(); ++i) {
            Component* component = object->_components[i].get();
            if (object->_activeInHierarchy) {
                if (!component->_awoken) {
                    // Set before the call, so a nested activation change from inside Awake does
                    // not run Awake again. The enable flags below follow the same order.
                    component->_awoken = true;
                    engine.Guard(*component, "Awake", [&] { component->Awake(); });
                }
                // Awake may have deactivated the object or disabled the component, so both are
                // tested again.
                if (object->_activeInHierarchy && component->_enabled && !component->_enableCalled) {
                    component->_enableCalled = true;
                    engine.Guard(*component, "OnEnable", [&] { component->OnEnable(); });
                    engine.QueueStart(*component);
                }
            } else if (component->_enableCalled) {
                component->_enableCalled = false;
                engine.Guard(*component, "OnDisable", [&] { component->OnDisable(); });
                engine.Coroutines().StopAll(component->Id());
            }
        }
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_owner = this;
    _components.push_back(std::move(component));
    NoteStructureChanged();
    // On an inactive object nothing runs yet; RefreshActivation finds the component not awoken
    // when the object becomes active.
    if (!_activeInHierarchy || !Engine::HasCurrent()) return;
    Engine& engine = Engine::Current();
    raw->_awoken = true;
    engine.Guard(*raw, "Awake", [&] { raw->Awake(); });
    if (_activeInHierarchy && raw->_enabled && !raw->_enableCalled) {
        raw->_enableCalled = true;
        engine.Guard(*raw, "OnEnable", [&] { raw->OnEnable(); });
        engine.QueueStart(*raw);
    }
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    auto& siblings = _parent ? _parent->_children : _scene->_roots;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == this) {
            // Ownership is taken out before the erase, which would otherwise delete this object.
            // The scene pointer is left as it was; the caller sets the new one.
            std::unique_ptr<GameObject> self = std::move(*it);
            siblings.erase(it);
            _parent = nullptr;
            InvalidateWorld();
            NoteStructureChanged();
            return self;
        }
    }
    throw std::logic_error("object not found under its owner");
}

void GameObject::AdoptChild(std::unique_ptr<GameObject> child, std::size_t index) {
    child->_parent = this;
    // A fresh child under a stale parent would break the rule that lets InvalidateWorld stop
    // early.
    child->InvalidateWorld();
    NoteStructureChanged();
    child->SetSceneRecursive(_scene);
    index = std::min(index, _children.size());
    _children.insert(_children.begin() + std::ptrdiff_t(index), std::move(child));
}

void GameObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (auto& child : _children) child->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* parent, ParentMode mode) {
    if (parent == _parent) return;
    if (parent == this || (parent && parent->IsDescendantOf(*this)))
        throw std::invalid_argument("cannot parent an object under itself");
    // The world pose must be read before detaching, which clears the parent and would leave only
    // local values.
    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();
    Scene* scene = _scene;
    std::unique_ptr<GameObject> self = DetachFromOwner();
    if (parent) {
        parent->AdoptChild(std::move(self), parent->_children.size());
    } else {
        self->SetSceneRecursive(scene);
        scene->_roots.push_back(std::move(self));
    }
    if (mode == ParentMode::KeepWorld) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vec3 parentScale = _parent ? _parent->LossyScale() : Vec3(1);
        // Undoes LossyScale per axis: a world scale of 6 under a parent scale of 2 becomes a local
        // 3.
        SetLocalScale(worldScale / parentScale);
    }
    // KeepLocal sets no transform value, yet the world pose may differ under the new parent, so a
    // new version is stamped in either mode.
    MarkTransformChanged();
    // Comes last so that lifecycle calls see the final parent and pose.
    RefreshActivation();
}

}  // namespace platform
