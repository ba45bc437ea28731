/*
 * Hashes a list of texts on a detached thread and lets the owner poll for the outcome. Start moves
 * the jobs into the shared State, RunPass writes each hash there, and TakeResults moves the list
 * out, which frees the worker for another Start. The flags and the pending count are read and
 * written under mLock.
 */
#include "shell/DataFileWorker.h"

#include "data/io/Md5.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace Zazi::RivoriApp {

struct DataFileWorker::State {
    explicit State(Hasher hasher) : mHasher(hasher) {}
    const Hasher mHasher;
    std::mutex mLock;
    std::condition_variable mEnded;
    std::vector<DataFileJob> mJobs;
    int32_t mPending = 0;
    // Running and finished are never both set: the first covers the pass, the second the wait for
    // TakeResults. Both clear means idle.
    bool mRunning = false;
    bool mFinished = false;
    bool mCancel = false;
};

namespace {

void RunPass(const std::shared_ptr<DataFileWorker::State>& state);

} // namespace

DataFileWorker::DataFileWorker(Hasher hasher) : mState(std::make_shared<State>(hasher ? hasher : &HashText)) {}

// A zero time-out cancels without waiting for a hash in progress.
DataFileWorker::~DataFileWorker() { Stop(0); }

int32_t DataFileWorker::Start(std::vector<DataFileJob> jobs) {
    std::shared_ptr<State> state = mState;
    std::lock_guard<std::mutex> lock(state->mLock);
    // A pass under way, or one whose results are not taken yet, is never replaced.
    if (state->mRunning || state->mFinished) return state->mPending;
    state->mJobs = std::move(jobs);
    state->mPending = static_cast<int32_t>(state->mJobs.size());
    state->mRunning = true;
    state->mFinished = false;
    state->mCancel = false;
    // The thread holds the state, so a worker left behind at shutdown never touches freed memory.
    std::thread([state] { RunPass(state); }).detach();
    return 0;
}

int32_t DataFileWorker::GetPendingCount() const {
    std::lock_guard<std::mutex> lock(mState->mLock);
    return mState->mRunning ? mState->mPending : 0;
}

bool DataFileWorker::IsBusy() const {
    std::lock_guard<std::mutex> lock(mState->mLock);
    return mState->mRunning || mState->mFinished;
}

bool DataFileWorker::HasResults() const {
    std::lock_guard<std::mutex> lock(mState->mLock);
    return !mState->mRunning && mState->mFinished;
}

bool DataFileWorker::TakeResults(std::vector<DataFileJob>& results) {
    std::lock_guard<std::mutex> lock(mState->mLock);
    if (mState->mRunning || !mState->mFinished) return false;
    results = std::move(mState->mJobs);
    mState->mJobs.clear();
    mState->mFinished = false;
    return true;
}

bool DataFileWorker::Stop(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(mState->mLock);
    mState->mCancel = true;
    // The wait releases the lock, which RunPass needs to finish. The condition is tested before
    // waiting, so with no pass running this answers true at once, even for a time-out of 0.
    const bool ended = mState->mEnded.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                                [this] { return !mState->mRunning; });
    if (ended) {
        // Results nobody has taken are dropped as well, so the worker can start afresh.
        mState->mFinished = false;
        mState->mJobs.clear();
    }
    return ended;
}

kelvstl::string DataFileWorker::HashText(const kelvstl::string& text) {
    // The data store hashes a container's text without its line feeds.
    kelvstl::string flat;
    flat.reserve(text.size());
    for (char c : text) {
        // Only the line feed is dropped: "a\r\nb" is hashed as "a\rb".
        if (c != '\n') flat.push_back(c);
    }
    uint8_t digest[Md5DigestSize];
    ComputeMd5Digest(flat.data(), flat.size(), digest);
    char hex[Md5DigestSize * 2 + 1];
    // Each byte fills two characters at i * 2, and its terminator is overwritten by the next byte.
    // The size 3 covers both digits and the terminator; the last terminator lands in the extra
    // element of hex.
    for (size_t i = 0; i < Md5DigestSize; ++i) std::snprintf(hex + i * 2, 3, "%02x", digest[i]);
    return kelvstl::string(hex);
}

namespace {

void RunPass(const std::shared_ptr<DataFileWorker::State>& state) {
    size_t index = 0;
    for (;;) {
        const kelvstl::string* text = nullptr;
        {
            // The lock covers only the checks and the choice of job. Hashing runs without it, so
            // the getters and Stop need not wait for a long text; a cancel therefore takes effect
            // between jobs.
            std::lock_guard<std::mutex> lock(state->mLock);
            if (state->mCancel || index >= state->mJobs.size()) break;
            text = &state->mJobs[index].mText;
        }
        // The job list is not resized while the pass runs; only this thread writes the hashes.
        kelvstl::string hash = state->mHasher(*text);
        std::lock_guard<std::mutex> lock(state->mLock);
        state->mJobs[index].mHash = std::move(hash);
        --state->mPending;
        ++index;
    }
    std::lock_guard<std::mutex> lock(state->mLock);
    state->mRunning = false;
    // A cancelled pass offers no results, even when its last job was already hashed. An empty job
    // list, not cancelled, still finishes and can be taken.
    state->mFinished = !state->mCancel;
    state->mPending = 0;
    state->mEnded.notify_all();
}

} // namespace

} // namespace Zazi::RivoriApp
