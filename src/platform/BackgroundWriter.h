#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Result.h"

namespace platform {

// Runs file writes on a thread of its own, so that no frame waits on the disk. Work handed in
// while a write is under way replaces the work still waiting, if any: each job writes a whole
// state, and only the latest one is worth the disk's time. Jobs run one at a time, in the order
// handed in. Their outcomes come back on the caller's thread through TakeOutcomes, in the same
// order; a job replaced before it ran has none.
//
// Without threads (the browser build) or when asked for `Mode::Inline`, Submit runs the job at
// once and its outcome waits for TakeOutcomes as it would otherwise.
class BackgroundWriter {
public:
    using Job = std::function<Result<void>()>;
    enum class Mode { Thread, Inline };

    explicit BackgroundWriter(Mode mode = DefaultMode());
    // Finishes the waiting work before the thread ends.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    static constexpr Mode DefaultMode() {
#if defined(__EMSCRIPTEN__)
        return Mode::Inline;
#else
        return Mode::Thread;
#endif
    }

    void Submit(Job job);
    // Blocks until nothing waits or runs: for the moments the process may end (pause, quit) and
    // before anyone reads or replaces what the jobs write.
    void Finish();
    // The outcomes of the jobs that ran since the last call, oldest first.
    std::vector<Result<void>> TakeOutcomes();
    // Jobs handed in and replaced before they ran; for tests and benchmarks.
    std::size_t Replaced() const;

private:
    void Run();

    const Mode _mode;
    mutable std::mutex _mutex;
    std::condition_variable _wake;  // work waits, or the writer is to stop
    std::condition_variable _idle;  // nothing waits or runs
    Job _waiting;
    bool _running = false;
    bool _stopping = false;
    std::size_t _replaced = 0;
    std::vector<Result<void>> _outcomes;
    std::thread _thread;
};

}  // namespace platform
