#include "palo/renderer/ImageDecodeAhead.h"

#include "palo/renderer/PLImage.h"
#include "palo/runtime/FileUtils.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace palo2d {

namespace {

struct Entry {
    kelvstl::string mFile;
    // Made on the main thread, filled by one worker, handed back under the lock.
    Image* mImage = nullptr;
    bool mTaken = false;
    bool mStarted = false;
    bool mDone = false;
    bool mDecoded = false;
};

struct State {
    // Workers still running at the process's end are waited for; their images are left to it.
    ~State() {
        for (std::thread& worker : mWorkers) {
            if (worker.joinable()) worker.join();
        }
    }
    std::mutex mLock;
    std::condition_variable mDoneSignal;
    // Entries stay put while workers hold them: they are only erased with no worker running.
    std::vector<std::unique_ptr<Entry>> mEntries;
    std::vector<std::thread> mWorkers;
};

State& Shared() {
    static State state;
    return state;
}

void Work() {
    State& state = Shared();
    for (;;) {
        Entry* next = nullptr;
        {
            std::lock_guard<std::mutex> lock(state.mLock);
            for (const std::unique_ptr<Entry>& entry : state.mEntries) {
                if (!entry->mStarted) {
                    entry->mStarted = true;
                    next = entry.get();
                    break;
                }
            }
        }
        if (!next) return;
        const bool decoded = next->mImage->initWithImageFileThreadSafe(next->mFile);
        {
            std::lock_guard<std::mutex> lock(state.mLock);
            next->mDecoded = decoded;
            next->mDone = true;
        }
        state.mDoneSignal.notify_all();
    }
}

Entry* FindLocked(State& state, const kelvstl::string& file) {
    for (const std::unique_ptr<Entry>& entry : state.mEntries) {
        if (!entry->mTaken && entry->mFile == file) return entry.get();
    }
    return nullptr;
}

} // namespace

void ImageDecodeAhead::start(const std::vector<kelvstl::string>& fullPaths, int threads) {
    // The workers read through the file utilities: they are made here, on the main thread.
    if (!FileUtils::getInstance()) return;
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mLock);
    size_t added = 0;
    for (const kelvstl::string& file : fullPaths) {
        if (file.empty() || FindLocked(state, file)) continue;
        auto entry = std::make_unique<Entry>();
        entry->mFile = file;
        entry->mImage = new Image;
        state.mEntries.push_back(std::move(entry));
        ++added;
    }
    const size_t workers = std::min(added, static_cast<size_t>(std::max(threads, 1)));
    for (size_t i = 0; i < workers; ++i) {
        try {
            state.mWorkers.emplace_back(&Work);
        } catch (const std::system_error&) {
            // No thread to decode on: the files are decoded where they are asked for.
            break;
        }
    }
}

Image* ImageDecodeAhead::take(const kelvstl::string& fullPath) {
    State& state = Shared();
    std::unique_lock<std::mutex> lock(state.mLock);
    Entry* entry = FindLocked(state, fullPath);
    if (!entry) return nullptr;
    // The entry stays in the list, marked taken, so that a worker scanning it never sees it move.
    entry->mTaken = true;
    if (!entry->mStarted) {
        // No worker got to it yet: decoding it here is sooner than waiting for one.
        entry->mStarted = true;
        lock.unlock();
        const bool decoded = entry->mImage->initWithImageFileThreadSafe(entry->mFile);
        lock.lock();
        entry->mDecoded = decoded;
        entry->mDone = true;
    }
    state.mDoneSignal.wait(lock, [entry] { return entry->mDone; });
    Image* image = entry->mDecoded ? entry->mImage : nullptr;
    if (image) entry->mImage = nullptr;
    return image;
}

int ImageDecodeAhead::countPending() {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mLock);
    return static_cast<int>(std::count_if(state.mEntries.begin(), state.mEntries.end(),
                                          [](const std::unique_ptr<Entry>& entry) { return !entry->mTaken; }));
}

void ImageDecodeAhead::clear() {
    State& state = Shared();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(state.mLock);
        workers.swap(state.mWorkers);
    }
    for (std::thread& worker : workers) worker.join();
    std::lock_guard<std::mutex> lock(state.mLock);
    for (const std::unique_ptr<Entry>& entry : state.mEntries) {
        if (entry->mImage) entry->mImage->release();
    }
    state.mEntries.clear();
}

} // namespace palo2d
