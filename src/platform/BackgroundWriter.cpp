/*
 * Passes jobs from callers to one writer thread through a single slot guarded by the mutex. Submit
 * fills the slot and wakes Run, which takes the job out, runs it unlocked and appends its outcome
 * for TakeOutcomes; in Inline mode Submit does all of this itself.
 */
#include "platform/BackgroundWriter.h"

#include <exception>
#include <utility>

namespace platform {

namespace {

// A job that throws must not take the writer down with it: its exception becomes its outcome.
Result<void> RunGuarded(const BackgroundWriter::Job& job) {
    try {
        return job();
    } catch (const std::exception& error) {
        return Error{0, error.what()};
    } catch (...) {
        return Error{0, "the write failed"};
    }
}

}  // namespace

BackgroundWriter::BackgroundWriter(Mode mode) : _mode(mode) {
    if (_mode == Mode::Thread) _thread = std::thread([this] { Run(); });
}

BackgroundWriter::~BackgroundWriter() {
    if (_mode != Mode::Thread) return;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

void BackgroundWriter::Submit(Job job) {
    if (_mode == Mode::Inline) {
        Result<void> outcome = RunGuarded(job);
        std::lock_guard lock(_mutex);
        _outcomes.push_back(std::move(outcome));
        return;
    }
    {
        std::lock_guard lock(_mutex);
        // Only a job still in the slot counts as replaced; the one running was already taken out
        // by Run.
        if (_waiting) ++_replaced;
        _waiting = std::move(job);
    }
    _wake.notify_one();
}

void BackgroundWriter::Finish() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return !_waiting && !_running; });
}

std::vector<Result<void>> BackgroundWriter::TakeOutcomes() {
    std::lock_guard lock(_mutex);
    return std::exchange(_outcomes, {});
}

std::size_t BackgroundWriter::Replaced() const {
    std::lock_guard lock(_mutex);
    return _replaced;
}

void BackgroundWriter::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _waiting || _stopping; });
        // Stopping still writes what waits: the last state handed in must reach the disk.
        if (!_waiting) return;
        // The slot is emptied and _running set under one lock, so Finish cannot find both clear
        // while a job is about to run.
        Job job = std::exchange(_waiting, nullptr);
        _running = true;
        lock.unlock();
        Result<void> outcome = RunGuarded(job);
        lock.lock();
        _running = false;
        _outcomes.push_back(std::move(outcome));
        if (!_waiting) _idle.notify_all();
    }
}

}  // namespace platform
