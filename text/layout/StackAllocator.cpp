/*
 * Carves small requests off the newest block by moving its used mark, and adds a block when the
 * rest is too small. Older blocks stay chained behind it until Release, and what is left free in
 * them goes unused.
 */
#include "text/layout/StackAllocator.h"

#include "runtime/ICoreAllocator.h"

namespace Zazi::Text {

namespace {
constexpr uint32_t kHeaderSize = 16;  // Block rounded to 8 bytes on every target
constexpr char kBlockName[] = "ZaziText/Stack";
}  // namespace

void StackAllocator::Init(Allocator::ICoreAllocator* allocator) {
    // Old blocks go back first, while mAllocator is still the one they came from.
    Release();
    mAllocator = allocator ? allocator : Allocator::GetDefaultAllocator();
    AddBlock(kFirstBlockSize);
}

bool StackAllocator::AddBlock(uint32_t size) {
    static_assert(sizeof(Block) <= kHeaderSize);
    void* mem = mAllocator->Alloc(kHeaderSize + size, kBlockName, 0);
    if (!mem)
        return false;
    auto* block = static_cast<Block*>(mem);
    block->mNext = mHead;
    block->mSize = size;
    block->mUsed = 0;
    mHead = block;
    return true;
}

void* StackAllocator::Alloc(uint32_t size) {
    // The cap keeps the rounding and the headroom below from wrapping 32 bits.
    if (!mAllocator || size > 0x7FFFFFF0u)
        return nullptr;
    size = (size + 7u) & ~7u;
    // The first block's 512 bytes thus serve up to 480; a request of 481 is rounded to 488 and
    // needs a new block.
    if (!mHead || mHead->mUsed + size + kHeadroom > mHead->mSize) {
        const uint32_t want = size + kHeadroom;
        if (!AddBlock(want > kMinBlockSize ? want : kMinBlockSize))
            return nullptr;
    }
    char* p = reinterpret_cast<char*>(mHead) + kHeaderSize + mHead->mUsed;
    mHead->mUsed += size;
    return p;
}

void StackAllocator::Release() {
    while (mHead) {
        Block* next = mHead->mNext;
        mAllocator->Free(mHead);
        mHead = next;
    }
}

uint32_t StackAllocator::GetBlockCount() const {
    uint32_t n = 0;
    for (const Block* b = mHead; b; b = b->mNext)
        ++n;
    return n;
}

}  // namespace Zazi::Text
