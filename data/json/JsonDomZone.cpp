#include "data/json/JsonDomZone.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <typeinfo>
#include <vector>

namespace Zazi::Json {

namespace {
const char kZoneTag[] = "ZaziJSON/JsonDomDocument";

// Every block of every zone by its address, so that a carved node that holds no allocator of its
// own finds its zone. Blocks come and go a few hundred times in a document of megabytes, and
// the lookup is only made when such a node is copied or something is made from it.
struct ZoneRange {
    uintptr_t mBegin;
    uintptr_t mEnd;
    JsonDomZone* mZone;
};

class ZoneRanges {
public:
    // Never destroyed: a document in static storage may give its blocks back after any
    // destructor of static storage has run.
    static ZoneRanges& Get() {
        static ZoneRanges* const ranges = new ZoneRanges;
        return *ranges;
    }
    // False when the list cannot grow.
    bool Add(const void* block, size_t size, JsonDomZone* zone) {
        const auto begin = reinterpret_cast<uintptr_t>(block);
        std::lock_guard<std::mutex> lock(mMutex);
        try {
            mRanges.insert(Find(begin), ZoneRange{begin, begin + size, zone});
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    void Remove(const void* block) {
        const auto begin = reinterpret_cast<uintptr_t>(block);
        std::lock_guard<std::mutex> lock(mMutex);
        auto at = Find(begin);
        if (at != mRanges.end() && at->mBegin == begin) mRanges.erase(at);
    }
    JsonDomZone* Holding(const void* byte) {
        const auto at = reinterpret_cast<uintptr_t>(byte);
        std::lock_guard<std::mutex> lock(mMutex);
        auto after = std::upper_bound(mRanges.begin(), mRanges.end(), at,
                                      [](uintptr_t a, const ZoneRange& range) { return a < range.mBegin; });
        if (after == mRanges.begin()) return nullptr;
        --after;
        return at < after->mEnd ? after->mZone : nullptr;
    }

private:
    std::vector<ZoneRange>::iterator Find(uintptr_t begin) {
        return std::lower_bound(mRanges.begin(), mRanges.end(), begin,
                                [](const ZoneRange& range, uintptr_t b) { return range.mBegin < b; });
    }

    std::mutex mMutex;
    std::vector<ZoneRange> mRanges;
};
} // namespace

// Leads every block; the carved bytes follow it.
struct JsonDomZone::Block {
    Block* mPrevious;
    size_t mSize; // the whole block, header included
};

JsonDomZone::JsonDomZone(Zazi::Allocator::ICoreAllocator* backing)
    : mBacking(backing ? backing : Zazi::Allocator::GetDefaultAllocator()) {}

JsonDomZone::~JsonDomZone() { Release(); }

void JsonDomZone::Release() {
    while (mHead) {
        Block* previous = mHead->mPrevious;
        FreeBlock(mHead);
        mHead = previous;
    }
    mNext = mEnd = nullptr;
    mBlockBytes = 0;
    mBlockCount = 0;
    mNextBlock = kFirstBlock;
    mMixed = false;
}

void* JsonDomZone::CarveSlow(size_t size) {
    constexpr size_t kHeader = (sizeof(Block) + 7u) & ~size_t{7};
    if (size > UINT32_MAX - kHeader) return nullptr;
    const bool ownBlock = size + kHeader > mNextBlock;
    const size_t blockSize = ownBlock ? size + kHeader : mNextBlock;
    auto* block = static_cast<Block*>(mBacking->Alloc(static_cast<uint32_t>(blockSize), kZoneTag, 0));
    if (!block) return nullptr;
    if (!ZoneRanges::Get().Add(block, blockSize, this)) {
        mBacking->Free(block, 0);
        return nullptr;
    }
    block->mSize = blockSize;
    mBlockBytes += blockSize;
    ++mBlockCount;
    char* const data = reinterpret_cast<char*>(block) + kHeader;
    if (ownBlock && mHead && mEnd - mNext >= 256) {
        // A piece larger than a block gets one of its own, kept behind the current block so that
        // the room left there is still used.
        block->mPrevious = mHead->mPrevious;
        mHead->mPrevious = block;
        return data;
    }
    block->mPrevious = mHead;
    mHead = block;
    mNext = data + size;
    mEnd = reinterpret_cast<char*>(block) + blockSize;
    if (!ownBlock && mNextBlock < kLargestBlock) mNextBlock *= 2;
    return data;
}

void JsonDomZone::Rewind(const Mark& mark) {
    // Blocks taken since the mark lie in front of it; a piece that got a block of its own behind
    // the current one stays until the release.
    while (mHead && mHead != mark.mBlock) {
        Block* previous = mHead->mPrevious;
        mBlockBytes -= mHead->mSize;
        --mBlockCount;
        FreeBlock(mHead);
        mHead = previous;
    }
    if (mHead) {
        mNext = mark.mNext;
        mEnd = mark.mEnd;
    } else {
        mNext = mEnd = nullptr;
    }
}

size_t JsonDomZone::GetCarvedBytes() const {
    constexpr size_t kHeader = (sizeof(Block) + 7u) & ~size_t{7};
    return mBlockBytes - mBlockCount * kHeader - static_cast<size_t>(mEnd - mNext);
}

void JsonDomZone::FreeBlock(Block* block) {
    ZoneRanges::Get().Remove(block);
    mBacking->Free(block, 0);
}

JsonDomZone* JsonDomZone::Containing(const void* carved) { return ZoneRanges::Get().Holding(carved); }

JsonDomZone* JsonDomZone::Of(Zazi::Allocator::ICoreAllocator* allocator) {
    return allocator && typeid(*allocator) == typeid(JsonDomZone) ? static_cast<JsonDomZone*>(allocator) : nullptr;
}

void* JsonDomZone::Alloc(uint32_t size, const char*, uint32_t) { return Carve(size); }

void* JsonDomZone::Alloc(uint32_t size, const char*, uint32_t, uint32_t alignment, uint32_t alignmentOffset) {
    if (alignment <= 8 && alignmentOffset % 8 == 0) return Carve(size);
    if (alignment & (alignment - 1)) return nullptr;
    char* block = static_cast<char*>(Carve(size_t{size} + alignment));
    if (!block) return nullptr;
    const uintptr_t at = reinterpret_cast<uintptr_t>(block) + alignmentOffset;
    const uintptr_t aligned = (at + alignment - 1) & ~uintptr_t{alignment - 1u};
    return block + (aligned - at);
}

void JsonDomZone::Free(void*, uint32_t) {}

void* JsonDomZone::AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams&, uint32_t) { return Carve(size); }

void* JsonDomZone::AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams& debugParams, uint32_t flags,
                              uint32_t alignment, uint32_t alignmentOffset) {
    return Alloc(size, debugParams.mName, flags, alignment, alignmentOffset);
}

} // namespace Zazi::Json
