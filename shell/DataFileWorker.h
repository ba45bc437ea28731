#pragma once
// The hashing pass of the coefficient files. The main thread hands over a snapshot of each
// container's text; a worker thread computes the MD5s and nothing else, so the data store and
// the command queue stay main-thread objects. The pass can be cancelled, and waiting for it is
// bounded: a worker that does not end in time is left to finish on its own state.
#include "runtime/kelvstl/containers.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zazi::RivoriApp {

struct DataFileJob {
    kelvstl::string16 mName;
    kelvstl::string mVersion;
    kelvstl::string mText;
    // 32 lower-case hexadecimal digits once hashed.
    kelvstl::string mHash;
};

class DataFileWorker {
public:
    // What the thread computes for each job's text: HashText, or a test's own.
    using Hasher = kelvstl::string (*)(const kelvstl::string& text);

    explicit DataFileWorker(Hasher hasher = &HashText);
    ~DataFileWorker();
    DataFileWorker(const DataFileWorker&) = delete;
    DataFileWorker& operator=(const DataFileWorker&) = delete;

    // Starts a pass over the jobs unless one is under way or its results wait to be taken
    // (answers the pending count then); answers 0 when started.
    int32_t Start(std::vector<DataFileJob> jobs);
    // Jobs not yet hashed by the running pass; 0 when none runs.
    int32_t GetPendingCount() const;
    // True while a pass runs or its results wait to be taken.
    bool IsBusy() const;
    // True once a pass has ended and its results wait to be taken.
    bool HasResults() const;
    // The finished pass's jobs, in job order; false while it runs or when there is none.
    bool TakeResults(std::vector<DataFileJob>& results);
    // Cancels the pass and waits up to the time-out; true when no worker is left running.
    bool Stop(uint32_t timeoutMs);

    static kelvstl::string HashText(const kelvstl::string& text);

    // Shared with the thread, which may outlive the worker when it is abandoned.
    struct State;

private:
    std::shared_ptr<State> mState;
};

} // namespace Zazi::RivoriApp
