#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "platform/Object.h"

namespace platform {

enum class WaitKind { None, ScaledSeconds, RealSeconds, NextFrame, Until };

// A timed sequence written as a C++20 coroutine returning Routine:
//   Routine SendMetricks() { co_await WaitForSeconds(0.5f); MetricaManager::SendEvent(...); }
// Start it with Component::StartCoroutine; it runs at once up to its first wait and then
// resumes from the frame loop. Its frame is destroyed when it ends or its owner goes away.
class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double remaining = 0;
        std::function<bool()> until;
        std::exception_ptr error;
        // Set for a timed wait begun inside a frame before that frame's sequence pass: the pass
        // must not count the frame the wait began in, or the wait ends a frame early.
        bool skipPass = false;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : _handle(handle) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    Handle Release() { return std::exchange(_handle, {}); }

private:
    Handle _handle;
};

// Waits that many seconds of scaled game time (halved speed in slow motion).
struct WaitForSeconds {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept {
        handle.promise().wait = WaitKind::ScaledSeconds;
        handle.promise().remaining = seconds;
    }
    void await_resume() const noexcept {}
};

// Waits that many seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    double seconds;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept {
        handle.promise().wait = WaitKind::RealSeconds;
        handle.promise().remaining = seconds;
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept { handle.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};

// Resumes in the first frame in which the condition holds (checked once a frame).
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle handle) {
        handle.promise().wait = WaitKind::Until;
        handle.promise().until = std::move(condition);
    }
    void await_resume() const noexcept {}
};

struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Owns every running sequence, each bound to the component that started it.
class CoroutineScheduler {
public:
    ~CoroutineScheduler();

    RoutineHandle Start(ObjectId owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(ObjectId owner);
    // Called when a frame begins, before anything of it runs.
    void BeginFrame() { _passDone = false; }
    // Resumes the sequences whose wait is over; sequences started during this call wait for
    // the next frame.
    void Advance(double scaledDelta, double realDelta);
    std::size_t RunningCount() const { return _routines.size(); }
    bool IsRunning(RoutineHandle handle) const;

private:
    struct Running {
        std::uint64_t id;
        ObjectId owner;
        Routine::Handle handle;
        bool stopRequested = false;
    };
    // Runs the sequence until it waits or ends; false when it has ended or was stopped.
    bool Resume(std::uint64_t id, Routine::Handle handle);
    Running* Find(std::uint64_t id);
    void Kill(Running& running);
    void Prune();

    std::vector<Running> _routines;
    std::uint64_t _nextId = 0;
    bool _advancing = false;
    // False from the start of a frame until its sequence pass; outside frames (tests driving the
    // scheduler between frames) it stays true, so nothing is skipped there.
    bool _passDone = true;
    std::uint64_t _resumingId = 0;  // a sequence cannot destroy its own frame while it runs
};

}  // namespace platform
