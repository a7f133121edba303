/*
 * Runs timed sequences from their start through each wait to their end, and owns their coroutine
 * frames meanwhile. Start and Advance both go through Resume, which runs the body to its next wait
 * and then deals with errors and stop requests. Stopping empties an entry's handle, and Prune
 * removes emptied entries later, since Advance walks the list by index while resumed code may
 * start or stop sequences.
 */
#include "platform/Coroutine.h"

#include <string>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace platform {

CoroutineScheduler::~CoroutineScheduler() {
    for (auto& running : _routines)
        if (running.handle) running.handle.destroy();
}

CoroutineScheduler::Running* CoroutineScheduler::Find(std::uint64_t id) {
    for (auto& running : _routines)
        if (running.id == id) return &running;
    return nullptr;
}

void CoroutineScheduler::Kill(Running& running) {
    if (!running.handle) return;
    // The body being resumed is still executing in this frame, so the stop is only noted; Resume
    // destroys the frame once the body has suspended.
    if (running.id == _resumingId) {
        running.stopRequested = true;
        return;
    }
    running.handle.destroy();
    running.handle = {};
}

RoutineHandle CoroutineScheduler::Start(ObjectId owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    const std::uint64_t id = ++_nextId;
    // The entry must be listed before the first resume, so that a body that stops its own
    // component's sequences is found.
    _routines.push_back({id, owner, handle});
    const bool alive = Resume(id, handle);
    if (!_advancing) Prune();
    return alive ? RoutineHandle{id} : RoutineHandle{};
}

bool CoroutineScheduler::Resume(std::uint64_t id, Routine::Handle handle) {
    auto& promise = handle.promise();
    promise.wait = WaitKind::None;
    // Resumes can nest, as a sequence may start another one; the outer id is put back afterwards.
    const std::uint64_t outer = _resumingId;
    _resumingId = id;
    handle.resume();
    _resumingId = outer;
    const bool timed = promise.wait == WaitKind::ScaledSeconds || promise.wait == WaitKind::RealSeconds;
    // With frames of 0.25 s, a 0.5 s wait begun before the frame's pass skips that pass, then
    // drops to 0.25 and 0 in the next two. Without the skip it would end one frame early.
    promise.skipPass = timed && !_advancing && !_passDone;

    // The final suspend keeps the frame alive after the body ends, so done() and the stored error
    // can still be read here.
    bool alive = !handle.done();
    if (promise.error) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& error) {
            what = error.what();
        } catch (...) {}
        promise.error = nullptr;
        if (Engine::HasCurrent()) Engine::Current().ReportError("timed sequence: " + what);
        alive = false;
    }
    // Looked up again by id, because the body may have started sequences and so moved the vector's
    // elements.
    Running* running = Find(id);
    if (running && (running->stopRequested || !alive)) {
        running->stopRequested = false;
        running->handle.destroy();
        running->handle = {};
        return false;
    }
    return alive;
}

void CoroutineScheduler::Stop(RoutineHandle handle) {
    if (Running* running = Find(handle.id)) Kill(*running);
    if (!_advancing) Prune();
}

void CoroutineScheduler::StopAll(ObjectId owner) {
    for (auto& running : _routines)
        if (running.owner == owner) Kill(running);
    if (!_advancing) Prune();
}

bool CoroutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const auto& running : _routines)
        if (running.id == handle.id && running.handle && !running.stopRequested) return true;
    return false;
}

void CoroutineScheduler::Advance(double scaledDelta, double realDelta) {
    _advancing = true;
    // Sequences started during this pass are appended and wait for the next frame.
    const std::size_t count = _routines.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!_routines[i].handle) continue;
        const std::uint64_t id = _routines[i].id;
        const Routine::Handle handle = _routines[i].handle;
        // The owner is resolved from its id on each pass, so a component that no longer exists
        // ends its sequence instead of leaving a dangling pointer.
        const auto* owner = dynamic_cast<Component*>(ObjectRegistry::Instance().Resolve(_routines[i].owner));
        if (!owner || owner->IsDestroyed()) {
            Kill(_routines[i]);
            continue;
        }
        auto& promise = handle.promise();
        bool ready = false;
        // A small tolerance keeps waits of whole frames from slipping a frame on rounding.
        constexpr double tolerance = 1e-7;
        if (promise.skipPass) {
            promise.skipPass = false;
            continue;
        }
        switch (promise.wait) {
            case WaitKind::ScaledSeconds:
                promise.remaining -= scaledDelta;
                // Ten steps of 0.1 taken from 1.0 leave about 1.4e-16, which the tolerance counts
                // as finished. Overshoot is not carried into the next wait.
                ready = promise.remaining <= tolerance;
                break;
            case WaitKind::RealSeconds:
                promise.remaining -= realDelta;
                ready = promise.remaining <= tolerance;
                break;
            case WaitKind::NextFrame:
            case WaitKind::None: ready = true; break;
            case WaitKind::Until: ready = !promise.until || promise.until(); break;
        }
        if (ready) Resume(id, handle);
    }
    // Cleared before later calls so that they prune again; with _passDone set, timed waits begun
    // from now until the next BeginFrame skip nothing.
    _advancing = false;
    _passDone = true;
    Prune();
}

void CoroutineScheduler::Prune() {
    std::erase_if(_routines, [](const Running& running) { return !running.handle; });
}

}  // namespace platform
