#pragma once
// A fixed pool of quads, each with a size tween of its own, taken as a stack: a run takes quads
// from the free end and gives every one back when it ends or is reset, so that no number of runs
// or resets can empty it. A take from an empty pool answers null instead of reading past its end.
#include "board/Quad.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class SizeTweener;
}

class QuadStackPool {
public:
    struct Entry {
        UI::Quad* mQuad = nullptr;
        // Owned by the quad; set up and started by the taker.
        UI::Easing::SizeTweener* mGrow = nullptr;
    };

    explicit QuadStackPool(int32_t size);
    ~QuadStackPool();
    QuadStackPool(const QuadStackPool&) = delete;
    QuadStackPool& operator=(const QuadStackPool&) = delete;

    // Every quad from the mesh with its tween, on the free stack.
    void InitFromMesh(int32_t meshAnchor, int32_t layer);
    // Every quad takes the image and is hidden.
    void Init(const char* image);
    void Release();

    // The last free entry, moved to the used list; an entry without a quad when none is free.
    Entry Take();
    // Every used quad back on the free stack, hidden, its tween stopped.
    void ReturnAll();
    void HideUsed();
    void PauseAll();
    void ResumeAll();

    int32_t GetSize() const { return static_cast<int32_t>(mEntries.size()); }
    int32_t GetFreeCount() const { return static_cast<int32_t>(mFree.size()); }
    int32_t GetUsedCount() const { return static_cast<int32_t>(mUsed.size()); }
    const Entry& GetUsed(int32_t index) const { return mEntries[mUsed[static_cast<size_t>(index)]]; }

private:
    std::vector<std::unique_ptr<UI::Quad>> mQuads;
    std::vector<Entry> mEntries;
    std::vector<size_t> mFree;
    std::vector<size_t> mUsed;
};

} // namespace Zazi::RivoriApp
