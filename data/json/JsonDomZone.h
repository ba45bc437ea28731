#pragma once
// The block a document carves the tree it reads from text out of: nodes, their member and element
// lists and their texts come from a chain of large blocks taken from the document's allocator,
// handed out front to back and given back all at once when the document is cleared or destroyed.
//
// As an allocator it gives memory that is never given back one piece at a time: Free does
// nothing, so an edit that replaces a text or grows a list inside the tree leaves the old bytes
// behind until the release.
#include "runtime/ICoreAllocator.h"

#include <cstddef>
#include <cstdint>

namespace Zazi::Json {

class JsonDomZone final : public Zazi::Allocator::ICoreAllocator {
public:
    // Blocks come from the backing allocator (null means the default one).
    explicit JsonDomZone(Zazi::Allocator::ICoreAllocator* backing);
    ~JsonDomZone() override;
    JsonDomZone(const JsonDomZone&) = delete;
    JsonDomZone& operator=(const JsonDomZone&) = delete;

    Zazi::Allocator::ICoreAllocator* GetBacking() const { return mBacking; }

    // size bytes on an 8-byte boundary; null when the backing allocator is out.
    void* Carve(size_t size) {
        size = (size + 7u) & ~size_t{7};
        if (size <= static_cast<size_t>(mEnd - mNext)) {
            void* block = mNext;
            mNext += size;
            return block;
        }
        return CarveSlow(size);
    }

    // Where carving stands; Rewind gives back everything carved since, blocks included.
    struct Mark {
        void* mBlock;
        char* mNext;
        char* mEnd;
    };
    Mark GetMark() const { return Mark{mHead, mNext, mEnd}; }
    void Rewind(const Mark& mark);

    // Gives every block back.
    void Release();

    // A tree carved here may hold nodes, names or lists made elsewhere only once something was
    // added to it after reading; then it has to be taken down node by node before the release.
    bool IsMixed() const { return mMixed; }
    void MarkMixed() { mMixed = true; }

    // Bytes taken from the backing allocator, block headers included.
    size_t GetBlockBytes() const { return mBlockBytes; }
    // Bytes handed out, up to the current position.
    size_t GetCarvedBytes() const;

    // The zone when the allocator is one, else null.
    static JsonDomZone* Of(Zazi::Allocator::ICoreAllocator* allocator);
    // The zone whose blocks hold the byte, else null. For what was carved and holds nothing that
    // names its allocator; it takes a lock, so it is not for every step of a walk.
    static JsonDomZone* Containing(const void* carved);
    // What a copy of something held in a zone is made from: its backing allocator; any other
    // allocator stands for itself.
    static Zazi::Allocator::ICoreAllocator* Outside(Zazi::Allocator::ICoreAllocator* allocator) {
        JsonDomZone* zone = Of(allocator);
        return zone ? zone->mBacking : allocator;
    }

    void* Alloc(uint32_t size, const char* name, uint32_t flags) override;
    void* Alloc(uint32_t size, const char* name, uint32_t flags, uint32_t alignment,
                uint32_t alignmentOffset) override;
    void Free(void* block, uint32_t size) override;
    void* AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams& debugParams, uint32_t flags) override;
    void* AllocDebug(uint32_t size, const Zazi::Allocator::DebugParams& debugParams, uint32_t flags,
                     uint32_t alignment, uint32_t alignmentOffset) override;

    // The first block's size; each next one doubles up to the largest.
    static constexpr size_t kFirstBlock = 1024;
    static constexpr size_t kLargestBlock = 64u * 1024u;

private:
    struct Block;

    void* CarveSlow(size_t size);
    // Gives a block back to the backing allocator, and its bytes back to no zone.
    void FreeBlock(Block* block);

    Zazi::Allocator::ICoreAllocator* mBacking;
    Block* mHead = nullptr;
    char* mNext = nullptr;
    char* mEnd = nullptr;
    size_t mBlockBytes = 0;
    size_t mBlockCount = 0;
    size_t mNextBlock = kFirstBlock;
    bool mMixed = false;
};

} // namespace Zazi::Json
