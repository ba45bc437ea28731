#pragma once
// A chain of blocks that hands out memory and frees it only all at once: the many small arrays
// of a font's layout tables live and die together with the font.
#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Text {

class StackAllocator {
public:
    static constexpr uint32_t kFirstBlockSize = 512;
    static constexpr uint32_t kMinBlockSize = 8192;
    static constexpr uint32_t kHeadroom = 32;

    StackAllocator() = default;
    ~StackAllocator() { Release(); }
    StackAllocator(const StackAllocator&) = delete;
    StackAllocator& operator=(const StackAllocator&) = delete;

    // Takes the allocator the blocks come from (the default one when null) and makes the first
    // block.
    void Init(Allocator::ICoreAllocator* allocator);
    // Rounded up to 8 bytes; null when a new block cannot be had.
    void* Alloc(uint32_t size);
    // Returns every block.
    void Release();

    uint32_t GetBlockCount() const;

private:
    struct Block {
        Block* mNext;
        uint32_t mSize;  // usable bytes after the header
        uint32_t mUsed;
    };
    bool AddBlock(uint32_t size);

    Allocator::ICoreAllocator* mAllocator = nullptr;
    Block* mHead = nullptr;
};

}  // namespace Zazi::Text
