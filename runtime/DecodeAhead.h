#pragma once
// Files decoded ahead on worker threads and taken by name on the thread that needs them: each
// file is decoded once, by the first free worker or, when none has got to it yet, by the thread
// that takes it (sooner than waiting), and handed out once. What a decode makes and how is the
// user's: an optional slot made on the starting thread (some results must be made there), the
// decode that fills it on a worker, and the release of whatever was never handed out.
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace Zazi::Thread {

template <class Result, class Context>
class DecodeAhead {
public:
    struct Calls {
        // Decodes the file into the slot (made by `prepare`, else null); false when it does not
        // decode. Runs on a worker, or on the taker's thread.
        bool (*decode)(const std::string& file, Context context, Result*& slot) = nullptr;
        // The releases of results never handed out (a failed decode's slot among them).
        void (*release)(Result* result) = nullptr;
        // Makes a file's slot on the thread that starts the decodes; null leaves it empty.
        Result* (*prepare)() = nullptr;
        // Runs first on each worker (its priority, for one).
        void (*onWorkerStart)() = nullptr;
    };

    explicit DecodeAhead(const Calls& calls) : mCalls(calls) {}
    // Workers still running at the process's end are waited for; their results are left to it.
    ~DecodeAhead() {
        for (std::thread& worker : mWorkers) {
            if (worker.joinable()) worker.join();
        }
    }
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Starts decoding the files, in that order, on up to `threads` workers; files asked for and
    // not taken yet are skipped. Where no thread can be made, the files are decoded when taken.
    void Start(const std::vector<std::string>& files, int threads, Context context) {
        std::lock_guard<std::mutex> lock(mLock);
        size_t added = 0;
        for (const std::string& file : files) {
            if (file.empty() || FindLocked(file)) continue;
            auto entry = std::make_unique<Entry>();
            entry->mFile = file;
            entry->mContext = context;
            if (mCalls.prepare) entry->mResult = mCalls.prepare();
            mEntries.push_back(std::move(entry));
            ++added;
        }
        const size_t workers = std::min(added, static_cast<size_t>(std::max(threads, 1)));
        for (size_t i = 0; i < workers; ++i) {
            try {
                mWorkers.emplace_back(&DecodeAhead::Work, this);
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    // The file's result, which the caller then owns, after waiting for its decode; null when the
    // file was not asked for, was taken already or did not decode.
    Result* Take(const std::string& file) {
        std::unique_lock<std::mutex> lock(mLock);
        Entry* entry = FindLocked(file);
        if (!entry) return nullptr;
        // The entry stays in the list, marked taken, so that a worker scanning it never sees it
        // move.
        entry->mTaken = true;
        if (!entry->mStarted) {
            entry->mStarted = true;
            lock.unlock();
            Decode(*entry);
            lock.lock();
        }
        mDoneSignal.wait(lock, [entry] { return entry->mDone; });
        if (!entry->mDecoded) return nullptr;
        Result* result = entry->mResult;
        entry->mResult = nullptr;
        return result;
    }

    // Whether the file was asked for and not taken yet.
    bool IsPending(const std::string& file) {
        std::lock_guard<std::mutex> lock(mLock);
        return FindLocked(file) != nullptr;
    }
    // Whether the file was asked for, is not taken yet and its decode has ended: a Take now does
    // not wait.
    bool IsDecoded(const std::string& file) {
        std::lock_guard<std::mutex> lock(mLock);
        const Entry* entry = FindLocked(file);
        return entry && entry->mDone;
    }
    // How many files were asked for and not taken yet.
    int CountPending() {
        std::lock_guard<std::mutex> lock(mLock);
        return static_cast<int>(std::count_if(mEntries.begin(), mEntries.end(), [](const std::unique_ptr<Entry>& entry) { return !entry->mTaken; }));
    }
    // Waits for the workers and releases every result not handed out.
    void Clear() {
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(mLock);
            workers.swap(mWorkers);
        }
        for (std::thread& worker : workers) worker.join();
        std::lock_guard<std::mutex> lock(mLock);
        for (const std::unique_ptr<Entry>& entry : mEntries) {
            if (entry->mResult && mCalls.release) mCalls.release(entry->mResult);
        }
        mEntries.clear();
    }

private:
    struct Entry {
        std::string mFile;
        Context mContext{};
        // Filled by the one thread that decodes it, handed back under the lock.
        Result* mResult = nullptr;
        bool mTaken = false;
        bool mStarted = false;
        bool mDone = false;
        bool mDecoded = false;
    };

    // The entry's decode, outside the lock: only the thread that marked it started touches it.
    void Decode(Entry& entry) {
        Result* slot = entry.mResult;
        const bool decoded = mCalls.decode(entry.mFile, entry.mContext, slot);
        {
            std::lock_guard<std::mutex> lock(mLock);
            entry.mResult = slot;
            entry.mDecoded = decoded;
            entry.mDone = true;
        }
        mDoneSignal.notify_all();
    }

    void Work() {
        if (mCalls.onWorkerStart) mCalls.onWorkerStart();
        for (;;) {
            Entry* next = nullptr;
            {
                std::lock_guard<std::mutex> lock(mLock);
                for (const std::unique_ptr<Entry>& entry : mEntries) {
                    if (!entry->mStarted) {
                        entry->mStarted = true;
                        next = entry.get();
                        break;
                    }
                }
            }
            if (!next) return;
            Decode(*next);
        }
    }

    Entry* FindLocked(const std::string& file) const {
        for (const std::unique_ptr<Entry>& entry : mEntries) {
            if (!entry->mTaken && entry->mFile == file) return entry.get();
        }
        return nullptr;
    }

    const Calls mCalls;
    std::mutex mLock;
    std::condition_variable mDoneSignal;
    // Entries stay put while workers hold them: they are only erased with no worker running.
    std::vector<std::unique_ptr<Entry>> mEntries;
    std::vector<std::thread> mWorkers;
};

} // namespace Zazi::Thread
