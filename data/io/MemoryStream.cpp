#include "data/io/MemoryStream.h"

#include "data/io/IoAllocator.h"
#include "data/io/SharedPointer.h"
#include "runtime/ICoreAllocator.h"

#include <cstring>
#include <new>

namespace Zazi::IO {
namespace {

constexpr const char* kDataTag = "ZaziIO/ZaziStreamMemory/data";
constexpr const char* kPointerTag = "ZaziIO/ZaziStreamMemory/ptr";

// The largest size or position a stream takes: one below the error value, so that a size never
// reads as a failure and position + 1 still fits.
constexpr uint64_t kMaxExtent = StreamErrorValue - 1u;

} // namespace

MemoryStream::MemoryStream(SharedPointer* sharedPointer, uint32_t size, const char* allocationTag)
    : mSharedPointer(nullptr),
      mAllocator(sharedPointer ? sharedPointer->GetAllocator() : nullptr),
      mAllocationTag(allocationTag),
      mRefCount(0),
      mSize(0),
      mCapacity(0),
      mPosition(0),
      mResizeEnabled(false),
      mGrowthFactor(1.5f),
      mGrowthIncrement(0) {
    if (sharedPointer && size != 0) {
        ++sharedPointer->mRefCount;
        mSharedPointer = sharedPointer;
        // A pointer whose allocation failed is still taken (and given back at the end), but it
        // holds no bytes to read or write.
        if (sharedPointer->GetData()) mSize = mCapacity = size;
    }
}

MemoryStream::MemoryStream(const void* data, uint32_t size, bool usePointer, bool freeData,
                           Zazi::Allocator::ICoreAllocator* allocator, const char* allocationTag)
    : mSharedPointer(nullptr),
      mAllocator(allocator),
      mAllocationTag(allocationTag),
      mRefCount(0),
      mSize(0),
      mCapacity(0),
      mPosition(0),
      mResizeEnabled(false),
      mGrowthFactor(1.5f),
      mGrowthIncrement(0) {
    if (data || size != 0) SetData(data, size, usePointer, freeData, allocator);
}

MemoryStream::MemoryStream(const MemoryStream& other)
    : IStream(other),
      mSharedPointer(other.mSharedPointer),
      mAllocator(other.mAllocator),
      mAllocationTag(other.mAllocationTag),
      mRefCount(0),
      mSize(other.mSize),
      // Only the bytes both streams see are shared; growing past them gives the copy its own block.
      mCapacity(other.mSize),
      mPosition(other.mPosition),
      mResizeEnabled(other.mResizeEnabled),
      mGrowthFactor(other.mGrowthFactor),
      mGrowthIncrement(other.mGrowthIncrement) {
    if (mSharedPointer) ++mSharedPointer->mRefCount;
}

MemoryStream::~MemoryStream() { ReleaseBlock(); }

char* MemoryStream::Bytes() const {
    return mSharedPointer ? static_cast<char*>(mSharedPointer->mData) : nullptr;
}

void MemoryStream::ReleaseBlock() {
    if (mSharedPointer) mSharedPointer->Release();
    mSharedPointer = nullptr;
    mSize = 0;
    mCapacity = 0;
    mPosition = 0;
}

SharedPointer* MemoryStream::NewOwner(void* data, Zazi::Allocator::ICoreAllocator* allocator, bool freeData) const {
    void* place = Zazi::Allocator::ZaziIOZoneObject::AllocateIn(
        allocator, sizeof(SharedPointer), alignof(SharedPointer), mAllocationTag ? mAllocationTag : kPointerTag, 0);
    if (!place) return nullptr;
    auto* owner = ::new (place) SharedPointer(data, allocator, freeData);
    owner->mRefCount = 1;
    return owner;
}

bool MemoryStream::SetData(const void* data, uint32_t size, bool usePointer, bool freeData,
                           Zazi::Allocator::ICoreAllocator* allocator) {
    if (!data && size == 0) {
        ReleaseBlock();
        return true;
    }
    Zazi::Allocator::ICoreAllocator* chosen = allocator ? allocator : mAllocator ? mAllocator : GetIoAllocator();

    void* block = nullptr;
    if (usePointer) {
        // There is nothing to use in place: a size over a null buffer would be read through.
        if (!data) return false;
        block = const_cast<void*>(data);
    } else {
        if (size == 0) {
            ReleaseBlock();
            return true;
        }
        block = chosen->Alloc(size, mAllocationTag ? mAllocationTag : kDataTag, 0);
        if (!block) return false;
    }

    // A block the stream made itself is always its own to free, whatever the caller's flag says.
    SharedPointer* owner = NewOwner(block, chosen, usePointer ? freeData : true);
    if (!owner) {
        if (!usePointer) chosen->Free(block, 0);
        return false;
    }
    // Fill before letting go of the old block: the caller's bytes may lie inside it.
    if (!usePointer) {
        if (data) std::memcpy(block, data, size);
        else std::memset(block, 0, size);
    }

    ReleaseBlock();
    mSharedPointer = owner;
    mSize = size;
    mCapacity = size;
    mPosition = 0;
    return true;
}

void MemoryStream::SetOption(int32_t option, float value) {
    switch (option) {
    case OptionResizeEnabled: mResizeEnabled = value != 0.0f; break;
    case OptionGrowthFactor: mGrowthFactor = value > 1.0f ? value : 1.0f; break;
    case OptionGrowthIncrement:
        // Written so that NaN gives 0 and a value past the int range stays in it.
        mGrowthIncrement = value > 0.0f ? (value < 2147483520.0f ? static_cast<int32_t>(value) : 2147483520) : 0;
        break;
    default: break;
    }
}

bool MemoryStream::Realloc(uint32_t newCapacity) {
    Zazi::Allocator::ICoreAllocator* chosen = mSharedPointer ? mSharedPointer->mAllocator
                                              : mAllocator     ? mAllocator
                                                               : GetIoAllocator();
    SharedPointer* owner = nullptr;
    if (newCapacity != 0) {
        void* block = chosen->Alloc(newCapacity, mAllocationTag ? mAllocationTag : kDataTag, 0);
        if (!block) return false;
        owner = NewOwner(block, chosen, true);
        if (!owner) {
            chosen->Free(block, 0);
            return false;
        }
        const char* old = Bytes();
        uint32_t kept = newCapacity < mCapacity ? newCapacity : mCapacity;
        if (!old) kept = 0;
        if (kept) std::memcpy(block, old, kept);
        // Grown room reads as zeros, never as stale heap bytes, once a seek and a write take it
        // into the size.
        std::memset(static_cast<char*>(block) + kept, 0, newCapacity - kept);
    }
    if (mSharedPointer) mSharedPointer->Release();
    mSharedPointer = owner;
    mCapacity = newCapacity;
    if (mSize > newCapacity) mSize = newCapacity;
    return true;
}

int32_t MemoryStream::AddRef() { return ++mRefCount; }

int32_t MemoryStream::Release() {
    if (--mRefCount != 0) return mRefCount;
    // Keeps a nested AddRef/Release from the destructor from coming back here.
    mRefCount = 1;
    delete this;
    return 0;
}

uint32_t MemoryStream::GetType() const { return MemoryStreamTypeId; }

int32_t MemoryStream::GetAccess() const { return AccessRead | AccessWrite; }

int32_t MemoryStream::GetLastError() const { return 0; }

bool MemoryStream::Close() { return SetData(nullptr, 0); }

uint32_t MemoryStream::GetSize() { return mSize; }

bool MemoryStream::SetSize(uint32_t size) {
    if (size == mSize) return true;
    // Shrinking only moves the end, so a fixed stream can do it too.
    if (size < mSize) {
        mSize = size;
        if (mPosition > size) mPosition = size;
        return true;
    }
    if (!mResizeEnabled || size > kMaxExtent) return false;
    if (!Realloc(size)) return false;
    mSize = size;
    return true;
}

int32_t MemoryStream::GetPosition(int32_t positionType) {
    if (positionType == PositionBegin) return static_cast<int32_t>(mPosition);
    if (positionType == PositionEnd) return static_cast<int32_t>(static_cast<int64_t>(mPosition) - mSize);
    return 0;
}

bool MemoryStream::SetPosition(int32_t offset, int32_t positionType) {
    int64_t target = mPosition;
    if (positionType == PositionBegin) target = offset;
    else if (positionType == PositionCurrent) target = static_cast<int64_t>(mPosition) + offset;
    else if (positionType == PositionEnd) target = static_cast<int64_t>(mSize) + offset;
    // Before the start, or past what a 32-bit size can reach: refused, the position stays.
    if (target < 0 || target > static_cast<int64_t>(kMaxExtent)) return false;

    const uint32_t previous = mPosition;
    mPosition = static_cast<uint32_t>(target);
    if (mPosition <= mSize) return true;
    if (!mResizeEnabled) {
        mPosition = mSize;
        return false;
    }
    if (target + 1 > static_cast<int64_t>(mCapacity) && !Realloc(static_cast<uint32_t>(target + 1))) {
        mPosition = previous;
        return false;
    }
    return true;
}

uint32_t MemoryStream::GetRemaining() { return mPosition < mSize ? mSize - mPosition : 0; }

uint32_t MemoryStream::Read(void* buffer, uint32_t count) {
    if (count == 0 || mPosition >= mSize || !buffer) return 0;
    const uint32_t left = mSize - mPosition;
    const uint32_t n = count < left ? count : left;
    std::memcpy(buffer, Bytes() + mPosition, n);
    mPosition += n;
    return n;
}

bool MemoryStream::Flush() { return true; }

bool MemoryStream::Write(const void* buffer, uint32_t count) {
    if (count == 0) return true;
    const uint64_t end = static_cast<uint64_t>(mPosition) + count;
    if (end <= mCapacity) {
        std::memcpy(Bytes() + mPosition, buffer, count);
        if (mSize < end) mSize = static_cast<uint32_t>(end);
        mPosition = static_cast<uint32_t>(end);
        return true;
    }
    if (mResizeEnabled) {
        if (end > kMaxExtent) return false;
        const float grown = static_cast<float>(mCapacity) * mGrowthFactor + static_cast<float>(mGrowthIncrement);
        uint64_t capacity = grown >= static_cast<float>(kMaxExtent) ? kMaxExtent : static_cast<uint64_t>(grown);
        if (capacity < end) capacity = end;
        // When the generous size cannot be had, the exact one may still be.
        if (!Realloc(static_cast<uint32_t>(capacity)) && (capacity == end || !Realloc(static_cast<uint32_t>(end))))
            return false;
        std::memcpy(Bytes() + mPosition, buffer, count);
        mSize = static_cast<uint32_t>(end);
        mPosition = static_cast<uint32_t>(end);
        return true;
    }
    const uint32_t fit = mPosition < mSize ? mSize - mPosition : 0;
    if (fit) std::memcpy(Bytes() + mPosition, buffer, fit);
    mPosition += fit;
    return false;
}

} // namespace Zazi::IO
