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
    virtual ~IFileHasher() = default;
    virtual uint32_t GetDigestSize() const = 0;
    // Null when out of memory.
    virtual void* CreateContext() = 0;
    virtual void Update(void* context, const void* bytes, uint32_t count) = 0;
    // The bytes fed, or -1 when a read failed (the context stays usable).
    virtual int32_t HashStream(void* context, IO::IStream* stream) = 0;
    // Writes the digest and frees the context.
    virtual void Finish(void* context, uint8_t* digest) = 0;
    virtual void FreeContext(void* context) = 0;
    // Create, HashStream, Finish in one; answers what HashStream answered.
    virtual int32_t HashWholeStream(IO::IStream* stream, uint8_t* digest) = 0;
    virtual void SaveContext(void* context, IO::IStream* stream) = 0;
    virtual bool LoadContext(void* context, IO::IStream* stream) = 0;
};

} // namespace Zazi::ContentManager
