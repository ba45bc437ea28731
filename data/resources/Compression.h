#pragma once
// The compressor interface of the resource library. A compressor is a small object that keeps
// no state between calls apart from the allocator it takes its working memory from; packed
// files look compressors up by their 16-bit identifier.
#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::ResourceMan {

class Compression {
public:
    virtual ~Compression();

    // Compresses sourceLength bytes into destination and returns the compressed length, or -1.
    // A null destination measures instead of writing; what the flags mean is up to the codec.
    virtual int32_t Compress(const void* source, int32_t sourceLength, void* destination,
                             int32_t destinationCapacity, uint32_t flags) = 0;
    // Returns the uncompressed length, or -1 when the source is not a valid stream of this
    // codec or does not fit the destination. A null destination only reads the length.
    virtual int32_t Decompress(const void* source, int32_t sourceLength, void* destination,
                               int32_t destinationCapacity) = 0;
    // Whether the first bytes of source look like a stream of this codec. The length is that of
    // the bytes the caller holds; fewer bytes than a header are never valid.
    virtual bool IsValid(const void* source, int32_t sourceLength) const = 0;
    virtual const char* GetName() const = 0;
    virtual Compression* SetAllocator(Zazi::Allocator::ICoreAllocator* allocator) = 0;

protected:
    Compression() = default;
    Compression(const Compression&) = default;
    Compression& operator=(const Compression&) = default;
};

// Identifiers recorded per record in packed files.
constexpr uint16_t kCompressionIdStored = 0;
constexpr uint16_t kCompressionIdRefpack = 0xFFFF;

} // namespace Zazi::ResourceMan
