#pragma once
// The clearing of one cell of a cleared row. Either a gold mino spins, shrinks and throws two
// bursts of sparks (a row opened from the middle), or a copy of the cell's own mino shrinks away
// after a short random pause (a row cleared at the end of the game). Either way the view asks the
// engine once, one step after it began, to take the cell's mino away, and reports itself done
// after its length in steps.
#include "board/CoBaseViewIrr.h"
#include "board/IQuadBehavior.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::VududaDezor {
class FervoEngine;
}

namespace Zazi::RivoriApp {

class ParticlesSystemAttractRepulse;

namespace UI::Easing {
class RotateTweener;
class ScaleTweener;
} // namespace UI::Easing

class SingleMinoClearAnimationView : public CoBaseViewIrr,
                                     public GameFoundation::GameTimeControlled,
                                     public UI::IQuadBehaviorListener {
public:
    // The burst key names the cell's spark stream, which the headless board's cell draws from too.
    explicit SingleMinoClearAnimationView(VududaDezor::FervoEngine* engine, uint32_t burstKey = 0);
    ~SingleMinoClearAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "SingleMinoClearAnimationView"; }
    void OnBehaviorFrame(int32_t) override {}
    void OnBehaviorFinished() override {}

    // The spin lasts max(3, 8 - speed) steps of 30 ms.
    virtual void StartSpin(int32_t row, int32_t column, int32_t speed);
    // An empty cell is only marked done.
    virtual void StartFade(int32_t row, int32_t column, int32_t baseDelay);
    virtual void Reset();
    virtual void Finish();
    virtual void Resume();
    virtual void Pause();

    bool IsDone() const { return mDone; }
    bool IsAnnounced() const { return mAnnounced; }
    bool IsCopyMode() const { return mCopyMode; }
    int32_t GetLength() const { return mLength; }
    UI::Quad& GetGoldMino() { return mGoldMino; }
    UI::Quad& GetCopy() { return mCopy; }

    // The full-cell texture of a mino colour.
    static const char* GetFullMinoTextureName(int32_t colour);

private:
    // One step of 30 ms; also run at once by the starts.
    void Step();
    void PlaceAtCell(UI::Quad& quad);

    VududaDezor::FervoEngine* mEngine;
    uint32_t mBurstKey;
    bool mDone = false;
    UI::Quad mCopy;
    UI::Quad mGoldMino;
    UI::Easing::RotateTweener* mGoldSpin = nullptr;
    UI::Easing::ScaleTweener* mGoldShrink = nullptr;
    UI::Easing::ScaleTweener* mCopyShrink = nullptr;
    int32_t mRow = 0;
    int32_t mColumn = 0;
    bool mAnnounced = false;
    bool mCopyMode = false;
    int32_t mTick = -1;
    int32_t mLength = 0;
    ParticlesSystemAttractRepulse* mEmitter = nullptr;
};

} // namespace Zazi::RivoriApp
