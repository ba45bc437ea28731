#pragma once
// A resource that holds a record's bytes as one opaque block. The resource and its block live
// on the general heap.
#include "data/resources/Resource.h"

#include <cstddef>
#include <cstdint>

namespace Zazi::ResourceMan {

class ResourceBinary : public Resource {
public:
    // From the general heap; null when it is out.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* object) noexcept;

    ResourceBinary() = default;
    ~ResourceBinary() override;

    const void* GetData() const { return mData; }
    uint32_t GetSize() const { return mSize; }

    // A block of the general heap for the data; null when it is out.
    static void* AllocateData(uint32_t size);
    static void FreeData(void* data);
    // Frees the old block and takes this one (from AllocateData, or null).
    void AdoptData(void* data, uint32_t size);

private:
    void* mData = nullptr;
    uint32_t mSize = 0;
};

} // namespace Zazi::ResourceMan
