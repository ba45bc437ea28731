#include "data/resources/ResourceBinary.h"

#include "runtime/ICoreAllocator.h"

namespace Zazi::ResourceMan {
namespace {
constexpr const char* kResourceTag = "ResourceMan/ResourceBinary";
constexpr const char* kDataTag = "ResourceMan/ResourceBinary/data";
}

// The default allocator is the general heap's interface (and the C library's in sanitizer
// builds, so those see every block).
void* ResourceBinary::operator new(std::size_t size) noexcept {
    return Allocator::GetDefaultAllocator()->Alloc(static_cast<uint32_t>(size), kResourceTag, 0);
}

void ResourceBinary::operator delete(void* object) noexcept {
    if (object) Allocator::GetDefaultAllocator()->Free(object, 0);
}

ResourceBinary::~ResourceBinary() { AdoptData(nullptr, 0); }

void* ResourceBinary::AllocateData(uint32_t size) {
    return Allocator::GetDefaultAllocator()->Alloc(size == 0 ? 1 : size, kDataTag, 0);
}

void ResourceBinary::FreeData(void* data) {
    if (data) Allocator::GetDefaultAllocator()->Free(data, 0);
}

void ResourceBinary::AdoptData(void* data, uint32_t size) {
    FreeData(mData);
    mData = data;
    mSize = data ? size : 0;
}

} // namespace Zazi::ResourceMan
