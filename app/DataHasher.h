#pragma once
// SHA-256 behind the content manager's hasher interface, for the fingerprints the game sends
// with its game data and backend requests. Made on its user's stack with the allocator its
// contexts come from; the stream operations are the interface's.
#include "data/io/IFileHasher.h"

#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::RivoriApp {

class DataHasher : public ContentManager::IFileHasher {
public:
    static constexpr uint32_t kDigestSize = 32;
    // Bit count (low word first), eight state words, the 64-byte block: as saved and loaded.
    static constexpr uint32_t kContextSize = 104;

    explicit DataHasher(Allocator::ICoreAllocator* allocator) : mAllocator(allocator) {}
    ~DataHasher() override = default;

    uint32_t GetDigestSize() const override { return kDigestSize; }
    void* CreateContext() override;
    void Update(void* context, const void* bytes, uint32_t count) override;
    void Finish(void* context, uint8_t* digest) override;
    void FreeContext(void* context) override;
    void SaveContext(void* context, IO::IStream* stream) override;
    bool LoadContext(void* context, IO::IStream* stream) override;

private:
    Allocator::ICoreAllocator* mAllocator;
};

} // namespace Zazi::RivoriApp
