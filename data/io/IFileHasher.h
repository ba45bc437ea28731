#pragma once
// What the content manager asks of a hasher: digests of byte runs and streams through an
// opaque context that can be parked in a stream and picked up again.
#include <cstdint>

namespace Zazi::IO {
class IStream;
}

namespace Zazi::ContentManager {

class IFileHasher {
public:
    static constexpr uint32_t kStreamPiece = 128;

    virtual ~IFileHasher() = default;
    virtual uint32_t GetDigestSize() const = 0;
    // Null when out of memory.
    virtual void* CreateContext() = 0;
    virtual void Update(void* context, const void* bytes, uint32_t count) = 0;
    // Feeds everything the stream delivers, in reads of up to kStreamPiece bytes (the end's empty
    // read too); the bytes fed, or -1 when a read failed (what was fed stays in the context).
    virtual int32_t HashStream(void* context, IO::IStream* stream);
    // Writes the digest and frees the context.
    virtual void Finish(void* context, uint8_t* digest) = 0;
    virtual void FreeContext(void* context) = 0;
    // Create, HashStream, Finish in one (the digest is written after a failed read too); answers
    // what HashStream answered, or -1 without a context.
    virtual int32_t HashWholeStream(IO::IStream* stream, uint8_t* digest);
    virtual void SaveContext(void* context, IO::IStream* stream) = 0;
    virtual bool LoadContext(void* context, IO::IStream* stream) = 0;
};

} // namespace Zazi::ContentManager
