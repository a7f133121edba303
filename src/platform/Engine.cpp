/*
 * Runs one game: holds its scenes, clones and destroys their objects, and drives each frame. Step
 * sets the order: starts, input, fixed physics steps, starts again, updates, coroutines, tweens,
 * deletions, scene loading, then drawing. One scene outlives loads, while the active one is
 * replaced by them. Callbacks may disable or destroy objects, so the work lists hold ids that are
 * resolved and checked again just before a call.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

namespace platform {

Engine::OwnContext::OwnContext() {
    if (GameContext::Active()) return;
    context = std::make_unique<GameContext>();
    scope = std::make_unique<GameContext::Scope>(*context);
}

// The engine found here is kept in _previous and put back by the destructor, so nested engines
// must be destroyed in reverse order of creation. Both scenes get index -1 because neither comes
// from the build list.
Engine::Engine(std::uint64_t seed) : _context(&GameContext::Current()), _random(seed), _previous(_context->engine) {
    _context->engine = this;
    _persistentScene = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    _persistentScene->_loaded = true;
    _activeScene = std::make_unique<Scene>("Untitled", -1);
    _activeScene->_loaded = true;
}

Engine::~Engine() {
    // Objects are deleted without lifecycle calls; this engine and its game stay current meanwhile, so
    // component destructors can still reach them, even where another game was made on this thread since.
    GameContext::Scope own(*_context);
    _pendingLoad.reset();
    _activeScene.reset();
    _persistentScene.reset();
    _tweens.KillAll();
    _context->engine = _previous;
}

Engine& Engine::Current() {
    GameContext* context = GameContext::Active();
    if (!context || !context->engine) throw std::logic_error("no engine is running");
    return *context->engine;
}

bool Engine::HasCurrent() {
    const GameContext* context = GameContext::Active();
    return context && context->engine;
}

void Engine::ReportError(const std::string& message) { Log("error: " + message); }

void Engine::Log(const std::string& message) {
    if (_logSink)
        _logSink(message);
    else
        std::cerr << message << '\n';
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    // A parent decides the scene. While a load is being built the active scene is still the old
    // one, so build stages are handed the new scene as their argument.
    Scene& scene = parent && parent->GetScene() ? *parent->GetScene() : *_activeScene;
    return scene.CreateObject(std::move(name), parent);
}

// Copies fields and links directly, without placing anything in a scene or calling a lifecycle
// method, and notes each original with its copy in the map. References may still point into the
// original until PlaceClone remaps them.
std::unique_ptr<GameObject> Engine::CloneTree(const GameObject& original, ReferenceMap& map) {
    auto copy = std::make_unique<GameObject>(original._name);
    copy->_layer = original._layer;
    copy->_localPosition = original._localPosition;
    copy->_localRotation = original._localRotation;
    copy->_localScale = original._localScale;
    copy->_activeSelf = original._activeSelf;
    map.Add(original.Id(), copy.get());
    for (const auto& component : original._components) {
        std::unique_ptr<Component> clone = component->CloneComponent();
        clone->_owner = copy.get();
        map.Add(component->Id(), clone.get());
        copy->_components.push_back(std::move(clone));
    }
    for (const auto& child : original._children) {
        std::unique_ptr<GameObject> childCopy = CloneTree(*child, map);
        childCopy->_parent = copy.get();
        copy->_children.push_back(std::move(childCopy));
    }
    return copy;
}

GameObject& Engine::PlaceClone(const GameObject& original, GameObject* parent) {
    ReferenceMap map;
    std::unique_ptr<GameObject> clone = CloneTree(original, map);
    // Remapping waits for the whole tree, since a component may refer to an object that is copied
    // after it.
    clone->ForEachInHierarchy([&](GameObject& object) {
        for (auto& component : object._components) component->RemapReferences(map);
    });
    GameObject* raw = clone.get();
    if (parent) {
        parent->AdoptChild(std::move(clone), parent->ChildCount());
    } else {
        raw->SetSceneRecursive(_activeScene.get());
        _activeScene->_roots.push_back(std::move(clone));
        GameObject::NoteStructureChanged();
    }
    return *raw;
}

GameObject& Engine::Instantiate(const GameObject& original, GameObject* parent, ParentMode mode) {
    GameObject& clone = PlaceClone(original, parent);
    // The clone starts with the original's local transform, which a parent would shift. For a
    // parentless original at x = 5 and a parent at x = 2, unrotated and unscaled, it would land at
    // 7; KeepWorld puts it back at 5.
    if (mode == ParentMode::KeepWorld) {
        clone.SetPosition(original.Position());
        clone.SetRotation(original.Rotation());
    }
    clone.MarkTransformChanged();
    // Activation comes after placing and remapping, so a component waking up here already sees its
    // final position and its own references.
    clone.RefreshActivation();
    return clone;
}

GameObject& Engine::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
    GameObject& clone = PlaceClone(original, parent);
    clone.SetPosition(position);
    clone.SetRotation(rotation);
    clone.RefreshActivation();
    return clone;
}

// Only marks and queues; ProcessDestroyed deletes at the end of the frame. The whole subtree is
// marked, so destroying the same object or a descendant again returns at once.
void Engine::Destroy(GameObject& object) {
    if (object._pendingDestroy) return;
    object.ForEachInHierarchy([](GameObject& o) { o._pendingDestroy = true; });
    // Lists walked from the scenes leave out what is being destroyed: they are walked again.
    GameObject::NoteStructureChanged();
    _destroyQueue.push_back(object.Id());
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->_parent) root = root->_parent;
    if (root->_scene == _persistentScene.get()) return;
    std::unique_ptr<GameObject> owned = root->DetachFromOwner();
    owned->SetSceneRecursive(_persistentScene.get());
    _persistentScene->_roots.push_back(std::move(owned));
    root->RefreshActivation();
}

void Engine::QueueStart(Component& component) {
    if (component._started || component._startQueued) return;
    component._startQueued = true;
    _startQueue.push_back(component.Id());
}

void Engine::RunStarts() {
    // Start may enable further components; those start in the same pass.
    for (int pass = 0; pass < 16 && !_startQueue.empty(); ++pass) {
        std::vector<ObjectId> queue;
        // Starts queued from within a Start land in the emptied queue for the next pass. After 16
        // passes the rest wait for the next RunStarts, so a chain of them cannot hang the frame.
        queue.swap(_startQueue);
        for (ObjectId id : queue) {
            auto* component = static_cast<Component*>(ObjectRegistry::Instance().Resolve(id));
            if (!component) continue;
            // Cleared before the checks: a component skipped for being disabled must be able to
            // queue again when it is enabled.
            component->_startQueued = false;
            if (component->_started || !component->IsActiveAndEnabled() || component->IsDestroyed()) continue;
            component->_started = true;
            Guard(*component, "Start", [&] { component->Start(); });
        }
    }
}

void Engine::RunUpdates() {
    // The components of active objects in scene order, walked for again only after the scenes changed shape.
    if (_updateCandidatesVersion != GameObject::StructureVersion()) {
        _updateCandidates.clear();
        // Below an object inactive in the hierarchy everything is inactive too: its subtree (the templates under
        // their inactive holder, a hidden screen) is not walked.
        const auto collect = [this](GameObject& object, const auto& self) -> void {
            if (!object._activeInHierarchy) return;
            for (const auto& component : object._components)
                if (component->_updates) _updateCandidates.push_back(component.get());
            for (std::size_t i = 0; i < object._children.size(); ++i) self(*object._children[i], self);
        };
        for (Scene* scene : {_persistentScene.get(), _activeScene.get()})
            for (std::size_t i = 0; i < scene->_roots.size(); ++i) collect(*scene->_roots[i], collect);
        _updateCandidatesVersion = GameObject::StructureVersion();
    }
    // Who updates this frame is settled before the first Update runs, as the walk settled it.
    _frameComponents.clear();
    // The raw pointers are read before the first Update; the calls below go through ids because an
    // Update may delete another component. One created during the updates waits for a later frame.
    for (const Component* component : _updateCandidates)
        if (component->_started && component->_enabled && component->_updates)
            _frameComponents.push_back(component->Id());
    for (ObjectId id : _frameComponents) {
        auto* component = static_cast<Component*>(ObjectRegistry::Instance().Resolve(id));
        if (!component || !component->_started || !component->IsActiveAndEnabled() || component->IsDestroyed())
            continue;
        Guard(*component, "Update", [&] { component->Update(); });
    }
}

// Deletes at once, in three steps: the OnDisable calls of the whole subtree, then the OnDestroy
// calls, then the memory. An OnDestroy thus runs after the subtree's OnDisable calls.
void Engine::DestroyNow(GameObject& object) {
    std::vector<ObjectId> subtree;
    object.ForEachInHierarchy([&](GameObject& o) {
        o._pendingDestroy = true;
        subtree.push_back(o.Id());
    });
    auto each = [&](auto&& call) {
        for (ObjectId id : subtree) {
            auto* o = static_cast<GameObject*>(ObjectRegistry::Instance().Resolve(id));
            if (!o) continue;
            for (std::size_t i = 0; i < o->_components.size(); ++i) call(*o->_components[i]);
        }
    };
    each([&](Component& component) {
        if (!component._enableCalled) return;
        component._enableCalled = false;
        Guard(component, "OnDisable", [&] { component.OnDisable(); });
    });
    each([&](Component& component) {
        if (component._awoken) Guard(component, "OnDestroy", [&] { component.OnDestroy(); });
        _coroutines.StopAll(component.Id());
    });
    if (ObjectRegistry::Instance().Resolve(object.Id()) == &object) object.DetachFromOwner().reset();
}

void Engine::ProcessDestroyed() {
    // An OnDestroy may destroy more objects; those go in the next pass, and what is left after 16
    // stays queued.
    for (int pass = 0; pass < 16 && !_destroyQueue.empty(); ++pass) {
        std::vector<ObjectId> queue;
        queue.swap(_destroyQueue);
        for (ObjectId id : queue)
            if (auto* object = static_cast<GameObject*>(ObjectRegistry::Instance().Resolve(id))) DestroyNow(*object);
    }
}

void Engine::UnloadScene(Scene& scene) {
    for (GameObject* root : scene.RootObjects())
        if (ObjectRegistry::Instance().Resolve(root->Id()) == root) DestroyNow(*root);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= int(_buildList.size()))
        throw std::out_of_range("no scene at build index " + std::to_string(buildIndex));
    // A new request replaces a load not yet activated. The index is checked first, so a bad one
    // leaves the pending load as it was.
    _pendingLoad = std::make_unique<PendingLoad>();
    _pendingLoad->buildIndex = buildIndex;
    _pendingLoad->operation = std::make_shared<AsyncOperation>();
    if (_sceneListener) _sceneListener(_buildList[buildIndex].name, "loading");
    return _pendingLoad->operation;
}

// Makes the whole switch inside the call, without the one-frame wait or the activation permission
// that ProcessSceneLoad observes.
void Engine::LoadScene(int buildIndex) {
    LoadSceneAsync(buildIndex);
    BuildPendingScene();
    ActivatePendingScene();
}

// Runs at most limit stages, or all that remain when it is zero or less. The first call creates
// the scene and appends the definition's own build as the last stage.
void Engine::BuildPendingScene(int limit) {
    PendingLoad& pending = *_pendingLoad;
    const SceneDefinition& definition = _buildList[pending.buildIndex];
    if (!pending.scene) {
        pending.scene = std::make_unique<Scene>(definition.name, pending.buildIndex);
        pending.stages = definition.stages;
        pending.stages.push_back({definition.name, 1.0f, definition.build});
        for (const LoadStage& stage : pending.stages) pending.totalWeight += std::max(stage.weight, 0.0f);
    }
    for (int ran = 0; pending.nextStage < pending.stages.size() && (limit <= 0 || ran < limit); ++ran) {
        const LoadStage& stage = pending.stages[pending.nextStage++];
        if (stage.run) Guard("scene build", [&] { stage.run(*pending.scene); });
        // Negative weights count as zero, so progress never falls within a load. With stages of
        // weight 1 and 2 plus the final build of 1, the total is 4 and progress reads 0.225,
        // 0.675, then 0.9.
        pending.doneWeight += std::max(stage.weight, 0.0f);
        // Built, a load reports 0.9 and waits for its activation.
        pending.operation->_progress =
            pending.totalWeight > 0 ? 0.9f * std::min(1.0f, pending.doneWeight / pending.totalWeight) : 0.9f;
    }
    if (pending.nextStage < pending.stages.size()) return;
    pending.operation->_progress = 0.9f;
    pending.built = true;
    pending.builtInFrame = _time.frameCount;
}

void Engine::ActivatePendingScene() {
    // Taken out of the member first, so a load requested by a callback during the switch is stored
    // as a new one and survives.
    std::unique_ptr<PendingLoad> load = std::move(_pendingLoad);
    UnloadScene(*_activeScene);
    std::unique_ptr<Scene> old = std::move(_activeScene);
    _activeScene = std::move(load->scene);
    _activeScene->_loaded = true;
    for (GameObject* root : _activeScene->RootObjects())
        if (ObjectRegistry::Instance().Resolve(root->Id()) == root) root->RefreshActivation();
    load->operation->_progress = 1;
    load->operation->_done = true;
    ++_sceneActivations;
    if (_sceneListener) _sceneListener(_activeScene->Name(), "activated");
}

// Returns true only in the frame that activates the scene. A build completed in frame 10 can
// activate in frame 11 at the earliest, and stays ready until activation is allowed.
bool Engine::ProcessSceneLoad() {
    if (!_pendingLoad) return false;
    if (!_pendingLoad->built) {
        BuildPendingScene(_loadStagesPerFrame);
        return false;
    }
    // The background load takes at least one frame; activation waits until it is allowed.
    if (_time.frameCount > _pendingLoad->builtInFrame && _pendingLoad->operation->_allowActivation) {
        ActivatePendingScene();
        return true;
    }
    return false;
}

// Receivers are fixed before the first call: objects created by a handler are not told, and those
// it disables or destroys are passed over.
void Engine::Broadcast(const std::function<void(Component&)>& call) {
    std::vector<ObjectId> targets;
    for (Scene* scene : {_persistentScene.get(), _activeScene.get()}) {
        scene->ForEachObject([&](GameObject& object) {
            if (!object._activeInHierarchy) return;
            for (const auto& component : object._components)
                if (component->_enabled) targets.push_back(component->Id());
        });
    }
    for (ObjectId id : targets) {
        auto* component = static_cast<Component*>(ObjectRegistry::Instance().Resolve(id));
        if (component && component->IsActiveAndEnabled() && !component->IsDestroyed())
            Guard(*component, "application notification", [&] { call(*component); });
    }
}

void Engine::NotifyPause(bool paused) {
    Broadcast([paused](Component& component) { component.OnApplicationPause(paused); });
}

void Engine::NotifyQuit() {
    Broadcast([](Component& component) { component.OnApplicationQuit(); });
}

void Engine::Step(double realDeltaSeconds) {
    _time.frameCount += 1;
    _coroutines.BeginFrame();
    _time.unscaledDeltaTime = realDeltaSeconds;
    _time.deltaTime = realDeltaSeconds * _time.timeScale;
    _time.unscaledTime += realDeltaSeconds;
    _time.time += _time.deltaTime;

    // Components enabled since the last frame start before anything of this frame reaches them,
    // input included, as they would in the common engines.
    RunStarts();
    if (_inputPhase) Guard("input", _inputPhase);

    // Fixed steps in scaled time, at most a few per frame so a slow frame cannot snowball.
    _fixedAccumulator += _time.deltaTime;
    int steps = 0;
    // With a fixed step of 0.02, a delta of 0.05 runs two steps and carries 0.01 into the next
    // frame. The 1e-9 lets a sum that rounding left just below a full step still count.
    while (_fixedAccumulator + 1e-9 >= _time.fixedDeltaTime && steps < 8) {
        if (_physics) Guard("physics", [&] { _physics->FixedStep(float(_time.fixedDeltaTime)); });
        _fixedAccumulator -= _time.fixedDeltaTime;
        ++steps;
    }
    // At the cap the backlog is dropped: with that step, a one-second frame simulates 0.16 seconds
    // and discards the other 0.84.
    if (steps == 8) _fixedAccumulator = 0;

    // Input and physics may have enabled components since the first call. Starting them here lets
    // them update in this frame, as RunUpdates passes over components not yet started.
    RunStarts();
    RunUpdates();
    _coroutines.Advance(_time.deltaTime, _time.unscaledDeltaTime);
    _tweens.Advance(_time.deltaTime, _time.unscaledDeltaTime);
    ProcessDestroyed();
    // A scene just activated has not started yet (its level is not spawned, its read-outs not
    // filled): its first frame is drawn in the next frame, after its components' Start.
    const bool activated = ProcessSceneLoad();
    if (_renderPhase && !activated) Guard("render", _renderPhase);
}

}  // namespace platform
