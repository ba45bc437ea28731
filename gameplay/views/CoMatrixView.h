#pragma once
// The playfield: every visible mino of the engine's matrix, the falling piece and its ghost,
// written straight into the board's merged meshes through the mino view base. A cache of what
// each slot shows lets a still board cost one comparison per cell: a slot is rewritten only
// when its position or look changed. Engine messages and the matrix's notifications only
// invalidate parts of the cache.
//
// Slot layout (both runs): slots 0-3 the ghost; then per column the drawn rows 0-21 (the 20
// visible rows and the 2 above them, which scroll into view), drawn row i showing engine row
// top visible row + 2 - i.
#include "board/CoBaseViewIrr.h"
#include "gameplay/views/CoBaseMinoView.h"
#include "runtime/kelvstl/containers.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class Mino;
}
namespace Zazi::VududaDezor {
class FervoEngine;
class IMatrixModifier;
} // namespace Zazi::VududaDezor

namespace Zazi::RivoriApp {

class MatrixViewManager;

class CoMatrixView : public CoBaseViewIrr, public CoBaseMinoView {
public:
    static constexpr int32_t kGhostSlots = 4;
    static constexpr int32_t kHiddenX = -1;
    static constexpr int32_t kStaleX = -2;
    // Display kinds of the mino tables.
    static constexpr int32_t kKindWhite = 7;
    static constexpr int32_t kKindGhost = 9;
    // The draw layers of the two runs.
    static constexpr int32_t kFaceLayer = 23;
    static constexpr int32_t kGlowLayer = 24;
    // Game message: payload byte, whether the ghost is shown.
    static constexpr uint32_t kGameMsgShowGhost = 508;

    struct CellRecord {
        int32_t mX = kStaleX;
        int32_t mY = 0;
        int32_t mKind = 0;
    };

    CoMatrixView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager, bool showGhost);
    ~CoMatrixView() override;

    void OnNotify(int32_t changeCode) override;
    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    // Marked by its parent's mark, not on its own opening.
    bool WantsOpenedHook() override { return false; }
    void OnClosingHook() override { ClearAll(); }
    // The drawing pass, every frame while active.
    void Refresh(uint32_t nowMs, int32_t tickMs) override;
    void Clear() override { ClearAll(); }

    virtual int32_t GetPieceKind();
    virtual int32_t GetMinoKind(const RivoriCore::Mino& mino);
    virtual void OnMatrixDrawn(int32_t /*leftX*/, int32_t /*topY*/, int32_t /*gravityOffset*/) {}
    virtual void ClearAll();

    int32_t SlotOf(int32_t column, int32_t drawnRow) const { return kGhostSlots + column * (mVisibleRows + 2) + drawnRow; }
    const CellRecord& GetCell(int32_t slot) const { return mCache[static_cast<size_t>(slot)]; }
    int32_t GetPieceSlot(int32_t mino) const { return mPieceSlots[mino]; }
    bool IsGhostShown() const { return mShowGhost; }
    bool IsPieceShown() const { return mPieceShown; }
    // Face quads written since construction (ghost, piece and matrix cells alike).
    uint64_t GetSlotWriteCount() const { return mSlotWrites; }
    VududaDezor::FervoEngine* GetEngine() const { return mEngine; }
    MatrixViewManager* GetMatrixViewManager() const { return mManager; }

protected:
    // Binds again after a rebuild of the merged meshes, or on the finisher's end; every slot is
    // rewritten on the next pass.
    void Rebind();
    void WriteFaceIndices();
    void ForgetPiece();
    void MarkAllStale();
    void WriteSlot(int32_t slot, const RivoriCore::Mino& mino, int32_t x, int32_t y, int32_t kind);
    void HideSlot(int32_t slot);

private:
    void Subscribe(bool on);

    VududaDezor::FervoEngine* mEngine;
    MatrixViewManager* mManager;
    int32_t mColumns = 10;
    int32_t mVisibleRows = 20;
    bool mShowGhost;
    bool mPieceShown = true;
    bool mSubscribed = false;
    kelvstl::vector<CellRecord> mCache;
    int32_t mPieceSlots[4] = {-1, -1, -1, -1};
    kelvstl::vector<int32_t> mRowY;
    kelvstl::vector<int32_t> mGravityRowY;
    VududaDezor::IMatrixModifier* mOffsetProvider = nullptr;
    uint64_t mSlotWrites = 0;
};

} // namespace Zazi::RivoriApp
