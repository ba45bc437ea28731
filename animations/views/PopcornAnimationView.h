#pragma once
// The popcorn finisher's animation. The finisher turns minos of the matrix into kernels; the view
// asks for eight batches of them, one after the other, and pops each kernel of a batch on screen,
// one per game tick: a popcorn image at the kernel's cell jumps through a short run of sizes, and
// when its run ends the finisher pops its oldest kernel in the matrix. At the start of each batch
// one or two popcorn bags are tossed off the board from cells of the batch.
//
// Every quad, pop sequence and bag tween is made when the view is built and reused, so a pop or a
// throw allocates nothing.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "board/QuadBehaviors.h"
#include "game/powerups/MatrixAnimatorDetails.h"
#include "runtime/GameTimeControlled.h"
#include "runtime/kelvstl/allocator.h"

#include <cstdint>
#include <vector>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class Tweener;
} // namespace UI::Easing

class PopcornAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 6;
    static constexpr int32_t kPopCount = 200;
    static constexpr int32_t kBatchCount = 8;
    // Game message: a pop's run of sizes has ended.
    static constexpr uint32_t kGameMsgPopEnded = 897;
    static constexpr int32_t kBatchGapMs = 999;
    static constexpr int32_t kClosingMs = 799;
    static constexpr int32_t kPopKeyCount = 11;
    static constexpr UI::ScaleStep kPopKeys[kPopKeyCount] = {
        {0.1f, 0.1f, 60},   {0.5f, 0.5f, 60},  {0.25f, 0.25f, 60}, {0.35f, 0.35f, 60},
        {0.25f, 0.25f, 60}, {0.35f, 0.35f, 60}, {0.5f, 0.5f, 60},  {0.35f, 0.35f, 60},
        {0.5f, 0.5f, 60},   {0.1f, 0.1f, 300}, {0.5f, 0.5f, 20}};
    // The tweens of one bag throw: rise and fall, each with a move, a fade, a turn and a scale.
    static constexpr int32_t kBagTweens = 8;

    using Cell = VududaDezor::MatrixAnimatorDetails::Cell;

    PopcornAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~PopcornAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "PopcornAnimationView"; }

    void LaunchPop(float x, float y);
    void ThrowBags();
    void ThrowBag(int32_t bag, const Cell& cell);

    int32_t GetBatchCount() const { return mBatchCount; }
    int32_t GetPopsInUse() const { return static_cast<int32_t>(mPopsInUse.size()); }
    int32_t GetFreePops() const { return static_cast<int32_t>(mPopPool.size()); }
    int32_t GetCellsLeft() const { return static_cast<int32_t>(mBatchCells.size() - mNextCell); }
    UI::Quad& GetBag(int32_t bag) { return mBags[bag]; }
    int32_t GetBagThrows(int32_t bag) const { return mBagThrows[bag]; }

private:
    void Subscribe(bool on);
    void MakeBagTweens(int32_t bag);

    int32_t mElapsedMs = 0;
    int32_t mBatchCount = 0;
    UI::Quad mPops[kPopCount];
    // Each pop quad's run of sizes, owned by its quad.
    UI::SetScaleQuadBehavior* mPopRuns[kPopCount] = {};
    std::vector<UI::Quad*, kelvstl::allocator<UI::Quad*>> mPopPool;
    std::vector<UI::Quad*, kelvstl::allocator<UI::Quad*>> mPopsInUse;
    UI::Quad mBags[2];
    // Owned by their bag.
    UI::Easing::Tweener* mBagTweens[2][kBagTweens] = {};
    int32_t mBagThrows[2] = {};
    std::vector<Cell, kelvstl::allocator<Cell>> mBatchCells;
    size_t mNextCell = 0;
    bool mSubscribed = false;
};

} // namespace Zazi::RivoriApp
