#include "engine3d/video/ImagePrefetch.h"

#include "engine3d/device/HelperDevice.h"
#include "engine3d/video/BoundedImageLoad.h"
#include "graphics/ImageFileBounds.h"

#include <IImage.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace Zazi::Engine3D {

namespace {

constexpr int kWorkerNice = 10;

struct Entry {
    std::string mFile;
    bool mTaken = false;
    bool mStarted = false;
    bool mDone = false;
    irr::video::IImage* mImage = nullptr;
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

// The whole file, or empty when it cannot be read or is larger than any image file can be.
std::vector<char> ReadWholeFile(const std::string& file) {
    std::vector<char> bytes;
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (!stream) return bytes;
    if (std::fseek(stream, 0, SEEK_END) == 0) {
        const long size = std::ftell(stream);
        if (size > 0 && size <= long(Graphics::kMaxImageFileBytes) && std::fseek(stream, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<size_t>(size));
            if (std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size()) bytes.clear();
        }
    }
    std::fclose(stream);
    return bytes;
}

irr::video::IImage* Decode(irr::video::IVideoDriver* decoder, const std::string& file) {
    const std::vector<char> bytes = ReadWholeFile(file);
    if (bytes.empty() || !decoder) return nullptr;
    return LoadBoundedImage(decoder, bytes.data(), bytes.size(), irr::io::path(file.c_str()));
}

void Work(irr::video::IVideoDriver* decoder) {
    // The main thread makes the window meanwhile and needs the images only later: on a busy
    // machine the workers give way to it.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kWorkerNice);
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
        irr::video::IImage* image = Decode(decoder, next->mFile);
        {
            std::lock_guard<std::mutex> lock(state.mLock);
            next->mImage = image;
            next->mDone = true;
        }
        state.mDoneSignal.notify_all();
    }
}

Entry* FindLocked(State& state, const char* file) {
    for (const std::unique_ptr<Entry>& entry : state.mEntries) {
        if (!entry->mTaken && entry->mFile == file) return entry.get();
    }
    return nullptr;
}

} // namespace

void ImagePrefetch::Start(const std::vector<std::string>& files, int threads) {
    // The stock device is made here, on the main thread; its loaders are only read afterwards.
    irr::video::IVideoDriver* decoder = HelperDevice::GetDriver();
    if (!decoder || files.empty()) return;
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mLock);
    size_t added = 0;
    for (const std::string& file : files) {
        if (file.empty() || FindLocked(state, file.c_str())) continue;
        auto entry = std::make_unique<Entry>();
        entry->mFile = file;
        state.mEntries.push_back(std::move(entry));
        ++added;
    }
    const size_t workers = std::min(added, static_cast<size_t>(std::max(threads, 1)));
    for (size_t i = 0; i < workers; ++i) state.mWorkers.emplace_back(&Work, decoder);
}

irr::video::IImage* ImagePrefetch::Take(const irr::io::path& file) {
    State& state = Shared();
    std::unique_lock<std::mutex> lock(state.mLock);
    Entry* entry = FindLocked(state, file.c_str());
    if (!entry) return nullptr;
    // The entry stays in the list, marked taken, so that a worker scanning it never sees it move.
    entry->mTaken = true;
    if (!entry->mStarted) {
        // No worker got to it yet: decoding it here is sooner than waiting for one.
        entry->mStarted = true;
        lock.unlock();
        irr::video::IImage* image = Decode(HelperDevice::GetDriver(), entry->mFile);
        lock.lock();
        entry->mDone = true;
        return image;
    }
    state.mDoneSignal.wait(lock, [entry] { return entry->mDone; });
    irr::video::IImage* image = entry->mImage;
    entry->mImage = nullptr;
    return image;
}

bool ImagePrefetch::IsPending(const irr::io::path& file) {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mLock);
    return FindLocked(state, file.c_str()) != nullptr;
}

bool ImagePrefetch::IsDecoded(const irr::io::path& file) {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mLock);
    const Entry* entry = FindLocked(state, file.c_str());
    return entry && entry->mDone;
}

int ImagePrefetch::CountPending() {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mLock);
    return static_cast<int>(std::count_if(state.mEntries.begin(), state.mEntries.end(),
                                          [](const std::unique_ptr<Entry>& entry) { return !entry->mTaken; }));
}

void ImagePrefetch::Clear() {
    State& state = Shared();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(state.mLock);
        workers.swap(state.mWorkers);
    }
    for (std::thread& worker : workers) worker.join();
    std::lock_guard<std::mutex> lock(state.mLock);
    for (const std::unique_ptr<Entry>& entry : state.mEntries) {
        if (entry->mImage) entry->mImage->drop();
    }
    state.mEntries.clear();
}

} // namespace Zazi::Engine3D
