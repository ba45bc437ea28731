#pragma once
// An ICoreAllocator over the C library that counts what passes through it and can be told
// to fail, so that tests can check who allocates, how much stays live and how failures are
// handled. Safe to share between threads.
#include "runtime/ICoreAllocator.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace TestSupport {

class CountingAllocator : public Zazi::Allocator::ICoreAllocator {
public:
    struct Request {
        std::string mName; // empty for a null tag
        bool mNamed;
        uint32_t mSize;
        uint32_t mFlags;
        uint32_t mAlignment;
    };

    void* Alloc(uint32_t size, const char* name, uint32_t flags) override {
        return Allocate(size, name, flags, 0, 0);
    }
    void* Alloc(uint32_t size, const char* name, uint32_t flags, uint32_t alignment,
                uint32_t alignmentOffset) override {
        return Allocate(size, name, flags, alignment, alignmentOffset);
    }
    void Free(void* block, uint32_t) override {
        if (!block) return;
        void* raw;
        std::memcpy(&raw, static_cast<char*>(block) - sizeof(void*), sizeof(void*));
        std::free(raw);
        mFrees.fetch_add(1);
    }
    void* AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams& params, uint32_t flags) override {
        return Alloc(size, params.mName, flags);
    }
    void* AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams& params, uint32_t flags,
                     uint32_t alignment, uint32_t alignmentOffset) override {
        return Alloc(size, params.mName, flags, alignment, alignmentOffset);
    }

    uint64_t GetAllocCount() const { return mAllocs.load(); }
    uint64_t GetFreeCount() const { return mFrees.load(); }
    int64_t GetLiveCount() const { return static_cast<int64_t>(mAllocs.load()) - static_cast<int64_t>(mFrees.load()); }
    // Requests from now on fail after `successes` more have been served; -1 never fails.
    void FailAfter(int64_t successes) { mSuccessesLeft.store(successes); }
    std::vector<Request> GetRequests() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mRequests;
    }

private:
    void* Allocate(uint32_t size, const char* name, uint32_t flags, uint32_t alignment, uint32_t offset) {
        int64_t left = mSuccessesLeft.load();
        while (left >= 0) {
            if (left == 0) return nullptr;
            if (mSuccessesLeft.compare_exchange_weak(left, left - 1)) break;
        }
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mRequests.push_back(Request{name ? name : "", name != nullptr, size, flags, alignment});
        }
        // The original pointer sits just before the block, so Free needs no size.
        const uintptr_t align = alignment > 16 ? alignment : 16;
        char* raw = static_cast<char*>(std::malloc(size + offset + align + sizeof(void*) + 16));
        if (!raw) return nullptr;
        uintptr_t p = reinterpret_cast<uintptr_t>(raw) + sizeof(void*) + offset;
        p = (p + align - 1) / align * align - offset;
        std::memcpy(reinterpret_cast<char*>(p) - sizeof(void*), &raw, sizeof(void*));
        mAllocs.fetch_add(1);
        return reinterpret_cast<void*>(p);
    }

    std::atomic<uint64_t> mAllocs{0};
    std::atomic<uint64_t> mFrees{0};
    std::atomic<int64_t> mSuccessesLeft{-1};
    mutable std::mutex mMutex;
    std::vector<Request> mRequests;
};

} // namespace TestSupport
