#pragma once
// Where the certificate store takes its memory: the process-wide default allocator, as every
// allocation of the network library does. The library's memory hooks (tag 'pssl') take the
// place of these two calls once both halves of the library are joined.
#include <cstddef>
#include <cstdint>

namespace CertMemory {

// The module tag of TLS connections, the CA store and certificate buffers.
constexpr uint32_t kTag = 0x7073736C;  // 'pssl'
// The memory group every allocation of the library carries ('dflt', no user data).
constexpr int32_t kDefaultGroup = 0x64666C74;

// A block of at least size bytes, or null.
void* Alloc(size_t size);
void Free(void* block);

} // namespace CertMemory
