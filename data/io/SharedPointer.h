#pragma once
// A reference-counted owner of one data block, shared by the memory streams over it.
#include "data/io/IoAllocator.h"

#include <cstdint>

namespace Zazi::IO {

class MemoryStream;

class SharedPointer : public Zazi::Allocator::ZaziIOZoneObject {
public:
    // Allocates size bytes from the allocator (null: the stream library's) under the tag (null:
    // "ZaziIO/ZaziStreamMemory/data"); GetData is null when that fails. The count starts at 0 and
    // the block is freed at the last release. Make it with the class's new, e.g.
    // new ("tag", 0) SharedPointer(1024, allocator, nullptr).
    SharedPointer(uint32_t size, Zazi::Allocator::ICoreAllocator* allocator = nullptr,
                  const char* allocationTag = nullptr);
    // Freeing the data is Release's work.
    virtual ~SharedPointer();

    SharedPointer(const SharedPointer&) = delete;
    SharedPointer& operator=(const SharedPointer&) = delete;

    // Below 2 the data is freed (when owned) and the object deleted; returns the count left.
    int32_t Release();

    void* GetData() const { return mData; }
    Zazi::Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }
    int32_t GetRefCount() const { return mRefCount; }

private:
    friend class MemoryStream;
    SharedPointer(void* data, Zazi::Allocator::ICoreAllocator* allocator, bool freeData);

    Zazi::Allocator::ICoreAllocator* mAllocator;
    void* mData;
    int32_t mRefCount;
    bool mFreeData;
};

} // namespace Zazi::IO
