#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Coroutine.h"
#include "platform/Event.h"
#include "platform/FixedStepSystem.h"
#include "platform/GameContext.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Tween.h"

namespace platform {

// A background scene load. Its scene is built in the frame the load starts and activated at
// the end of a later frame once activation is allowed.
class AsyncOperation {
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    bool AllowSceneActivation() const { return _allowActivation; }
    void SetAllowSceneActivation(bool allow) { _allowActivation = allow; }

private:
    friend class Engine;
    float _progress = 0;
    bool _done = false;
    bool _allowActivation = true;
};

// A piece of a scene load's work, run in a frame of its own when the engine spreads loads out;
// `weight` is its share of the load's progress.
struct LoadStage {
    std::string name;
    float weight = 1;
    std::function<void(Scene&)> run;
};

// `stages` run in order before `build`, which is the last stage (of weight 1).
struct SceneDefinition {
    std::string name;
    std::function<void(Scene&)> build;
    std::vector<LoadStage> stages = {};
};

// The engine: scenes and their objects, the frame loop, time, random numbers, timed sequences
// and tweens. One engine is current in each running game (GameContext); game code reaches it
// through Engine::Current() and the small static facades (Time, Random, Tween). An engine made
// where no game is running on the thread brings a context of its own for its lifetime, as a
// test of the engine layer alone wants.
//
// Frame order: pending Start calls; input; fixed steps (physics, with contacts and trigger
// entries); Start calls of components enabled meanwhile, then Update in scene order; timed sequences; tweens;
// end-of-frame destruction; scene activation; rendering.
class Engine {
public:
    explicit Engine(std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Scenes.
    void SetBuildList(std::vector<SceneDefinition> scenes) { _buildList = std::move(scenes); }
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // The background load not yet activated, or null; for a loading screen.
    std::shared_ptr<const AsyncOperation> PendingSceneLoad() const {
        return _pendingLoad ? _pendingLoad->operation : nullptr;
    }
    // Builds and activates a scene at once, replacing the active one; for the first scene.
    void LoadScene(int buildIndex);
    // How many stages of a background load run a frame; 0 (the default) runs them all in the
    // frame the load starts. A window runs one a frame so its loading bar follows the work.
    void SetLoadStagesPerFrame(int stages) { _loadStagesPerFrame = stages; }
    // Scenes activated so far; a new value tells a window that the picture changed wholesale.
    std::uint64_t SceneActivations() const { return _sceneActivations; }
    Scene& ActiveScene() { return *_activeScene; }
    Scene& PersistentScene() { return *_persistentScene; }
    // Moves the object's root to the scene that survives loads.
    void DontDestroyOnLoad(GameObject& object);
    // Called with (scene name, "loading" or "activated").
    void SetSceneListener(std::function<void(const std::string&, const char*)> listener) {
        _sceneListener = std::move(listener);
    }

    // Objects.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // A copy of `original` with its descendants and components (fields copied), under
    // `parent` or as a root of the active scene, keeping the original's local pose (KeepLocal)
    // or its world pose (KeepWorld). Its lifecycle runs at once if it is active.
    GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr,
                            ParentMode mode = ParentMode::KeepLocal);
    // The same, placed at a world position and rotation.
    GameObject& Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    // Clones the object of a component and answers the matching component of the copy.
    template <class T>
    T& Instantiate(const T& component, GameObject* parent = nullptr, ParentMode mode = ParentMode::KeepLocal) {
        GameObject& copy = Instantiate(component.Owner(), parent, mode);
        return MatchingComponent(component, copy);
    }
    template <class T>
    T& Instantiate(const T& component, const Vec3& position, const Quat& rotation, GameObject* parent = nullptr) {
        GameObject& copy = Instantiate(component.Owner(), position, rotation, parent);
        return MatchingComponent(component, copy);
    }
    // Marks the object and its descendants; they are deleted at the end of the frame and until
    // then still answer, but their handlers and timed work no longer run.
    void Destroy(GameObject& object);
    static void Destroy(const Component& componentOnObject) { Current().Destroy(componentOnObject.Owner()); }

    // Frame loop.
    void Step(double realDeltaSeconds);
    void NotifyPause(bool paused);
    void NotifyQuit();
    void SetInputPhase(std::function<void()> phase) { _inputPhase = std::move(phase); }
    void SetRenderPhase(std::function<void()> phase) { _renderPhase = std::move(phase); }
    void SetPhysics(FixedStepSystem* physics) { _physics = physics; }
    FixedStepSystem* Physics() const { return _physics; }

    TimeState& GetTime() { return _time; }
    Rng& GetRandom() { return _random; }
    TweenService& Tweens() { return _tweens; }
    CoroutineScheduler& Coroutines() { return _coroutines; }

    // Errors thrown by game code are reported here and the frame goes on.
    void ReportError(const std::string& message);
    void Log(const std::string& message);
    void SetLogSink(std::function<void(const std::string&)> sink) { _logSink = std::move(sink); }

    // Runs a component hook, reporting what it throws.
    template <class F>
    void Guard(const char* where, F&& call) {
        try {
            call();
        } catch (const std::exception& error) {
            ReportError(std::string(where) + ": " + error.what());
        }
    }
    // The same for a call of a component's own step, naming the component in the report.
    template <class F>
    void Guard(const Component& component, const char* where, F&& call) {
        try {
            call();
        } catch (const std::exception& error) {
            // A message that already names the component (a missing scene reference) is not prefixed twice.
            const std::string who = component.Describe();
            const std::string what = error.what();
            ReportError(std::string(where) + (what.rfind(who, 0) == 0 ? " of " + what : " of " + who + ": " + what));
        }
    }

private:
    friend class GameObject;
    friend class Component;

    // The context this engine made for itself, active while it lives; first, so it goes last.
    struct OwnContext {
        OwnContext();
        std::unique_ptr<GameContext> context;
        std::unique_ptr<GameContext::Scope> scope;
    };
    OwnContext _ownContext;
    // The game this engine belongs to, active again while the engine is taken down.
    GameContext* _context;

    template <class T>
    static T& MatchingComponent(const T& component, GameObject& copy) {
        const auto& originals = component.Owner().Components();
        for (std::size_t i = 0; i < originals.size(); ++i)
            if (originals[i].get() == &component) return static_cast<T&>(*copy.Components()[i]);
        throw std::logic_error("component not on its object");
    }
    std::unique_ptr<GameObject> CloneTree(const GameObject& original, ReferenceMap& map);
    // The copy with its references remapped, under `parent` or as a root; no lifecycle yet.
    GameObject& PlaceClone(const GameObject& original, GameObject* parent);
    void QueueStart(Component& component);
    void RunStarts();
    void RunUpdates();
    void ProcessDestroyed();
    void DestroyNow(GameObject& object);
    void UnloadScene(Scene& scene);
    // True when a scene was activated: its components have not started, so nothing is drawn.
    bool ProcessSceneLoad();
    // Runs up to `limit` stages of the pending load (all for 0).
    void BuildPendingScene(int limit = 0);
    void ActivatePendingScene();
    void Broadcast(const std::function<void(Component&)>& call);

    TimeState _time;
    Rng _random;
    TweenService _tweens;
    CoroutineScheduler _coroutines;
    std::unique_ptr<Scene> _activeScene;
    std::unique_ptr<Scene> _persistentScene;
    std::vector<SceneDefinition> _buildList;
    struct PendingLoad {
        int buildIndex = -1;
        std::shared_ptr<AsyncOperation> operation;
        std::unique_ptr<Scene> scene;
        std::vector<LoadStage> stages;
        std::size_t nextStage = 0;
        float doneWeight = 0;
        float totalWeight = 0;
        bool built = false;
        std::uint64_t builtInFrame = 0;
    };
    std::unique_ptr<PendingLoad> _pendingLoad;
    int _loadStagesPerFrame = 0;
    std::uint64_t _sceneActivations = 0;
    std::function<void(const std::string&, const char*)> _sceneListener;
    std::vector<ObjectId> _startQueue;
    std::vector<ObjectId> _destroyQueue;
    std::vector<ObjectId> _frameComponents;
    // Every component of an object active in the hierarchy, in scene order, as of GameObject::StructureVersion
    // `_updateCandidatesVersion`; rebuilt before use once that moves on, so no pointer outlives its component.
    std::vector<const Component*> _updateCandidates;
    std::uint64_t _updateCandidatesVersion = 0;
    double _fixedAccumulator = 0;
    FixedStepSystem* _physics = nullptr;
    std::function<void()> _inputPhase;
    std::function<void()> _renderPhase;
    std::function<void(const std::string&)> _logSink;
    Engine* _previous = nullptr;
};

}  // namespace platform
