#pragma once
// A whole file mapped read-only, for readers that reach only some of a large file: the system's
// file cache serves the pages read, and nothing of the file is copied into the heap.

#include <cstddef>
#include <cstdint>

namespace Zazi {

struct MappedFile {
    void* mData = nullptr;
    size_t mSize = 0;
};

// The regular file at that path mapped whole, or an empty mapping: the file missing, empty, not
// regular, or (expectedSize above 0) no longer of the size the caller found for it.
MappedFile MapWholeFile(const char* path, uint64_t expectedSize = 0);

// Gives back a mapping MapWholeFile made; an empty one is left alone.
void UnmapFile(const MappedFile& file);

} // namespace Zazi
