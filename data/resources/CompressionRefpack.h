#pragma once
// RefPack: the byte-oriented LZ77 codec of packed resource records. The encoder keeps hash
// chains over a 16 KiB or 128 KiB window and searches them exhaustively; the decoder treats
// its input as untrusted and checks every command against the bytes it holds.
#include "data/resources/Compression.h"

namespace Zazi::ResourceMan {

class CompressionRefpack : public Compression {
public:
    // Compress flags. Level 1 searches the 128 KiB window; level 2 indexes only the first
    // position of each copy, which is faster and compresses a little worse; level 0 is the rest.
    static constexpr uint32_t kFlagBoundOnly = 0x1;  // with a null destination: the bound only
    static constexpr uint32_t kFlagLevel1 = 0x2;
    static constexpr uint32_t kFlagLevel2 = 0x10000;

    // A null allocator means the default one.
    explicit CompressionRefpack(Zazi::Allocator::ICoreAllocator* allocator = nullptr);
    ~CompressionRefpack() override;

    // Returns the compressed length, header included. With a null destination: the bound
    // (n * 20) / 16 + 32 when kFlagBoundOnly is set, else the exact length a real call would
    // produce. A real call never writes past destinationCapacity; a destination of the bound
    // is always large enough. -1 when the tables cannot be had, the arguments are unusable
    // or the output would not fit.
    int32_t Compress(const void* source, int32_t sourceLength, void* destination, int32_t destinationCapacity,
                     uint32_t flags) override;
    // Returns the uncompressed length the header declares, or -1 when the header is refused,
    // the length exceeds destinationCapacity, or the commands are corrupt (they read past the
    // source, reach back before the start of the output, overrun the declared length, or stop
    // short of it). After a failure the destination content is unspecified.
    int32_t Decompress(const void* source, int32_t sourceLength, void* destination,
                       int32_t destinationCapacity) override;
    // True when at least two bytes are held, (byte 0 & 0x1F) is 0x10 and byte 1 is 0xFB.
    bool IsValid(const void* source, int32_t sourceLength) const override;
    const char* GetName() const override;
    CompressionRefpack* SetAllocator(Zazi::Allocator::ICoreAllocator* allocator) override;

private:
    Zazi::Allocator::ICoreAllocator* mAllocator;
};

} // namespace Zazi::ResourceMan
