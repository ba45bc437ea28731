#pragma once
// One burst of debris where a mino is crushed or pushed: two crumbling pieces that grow, fall
// and fade over particle bursts of dust, sparks and stars. Its parent makes one per place it
// needs, starts it on a cell with a side and a kind, and polls its done flag; the view keeps
// game time only while a burst plays.
#include "board/CoBaseViewIrr.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>
#include <memory>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class AlphaTweener;
class PositionTweener;
class ScaleTweener;
} // namespace UI::Easing
class ParticlesSystemAttractRepulse;

class SingleDestroyerAnimationView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    enum Piece : int32_t { kPieceA = 0, kPieceB = 1, kPieceC = 2, kPieceD = 3, kPieceCount = 4 };
    enum System : int32_t { kDust = 0, kSparks = 1, kStars = 2, kSystemCount = 3 };
    // Kinds drawn their own way; every other kind is drawn as the last of these was.
    static constexpr int32_t kKindRed = 4;
    static constexpr int32_t kKindBlue = 6;
    static constexpr int32_t kKindNoStars = 28;
    static constexpr int32_t kKindGrey = 29;
    static constexpr int32_t kLayer = 43;

    SingleDestroyerAnimationView();
    ~SingleDestroyerAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;

    // Side: 1 or 4 half a block to the left of the cell's corner, 2 or 3 half a block to the
    // right, 5 one cell up. Debris on the bottom row stays on the matrix, clear of the timer panel.
    virtual void Start(int32_t column, int32_t row, int32_t side, int32_t kind);
    // Hides the pieces and leaves game time; the done flag stays as it is.
    virtual void Stop();
    virtual void Resume();
    virtual void Pause();
    void Update(int64_t nowMs, int32_t tickMs) override;

    bool IsDone() const { return mDone; }
    int32_t GetColumn() const { return mColumn; }
    int32_t GetRow() const { return mRow; }
    int32_t GetSide() const { return mSide; }
    int32_t GetKind() const { return mKind; }
    UI::Quad& GetPiece(int32_t piece) { return mPieces[piece]; }
    ParticlesSystemAttractRepulse* GetSystem(int32_t system) const { return mSystems[system].get(); }

private:
    void StartPieces(int32_t first, float x, float y);

    int32_t mRow = -1;
    int32_t mColumn = -1;
    int32_t mSide = 0;
    int32_t mKind = 0;
    bool mDone = true;
    std::unique_ptr<ParticlesSystemAttractRepulse> mSystems[kSystemCount];
    UI::Easing::ScaleTweener* mScales[kPieceCount] = {};
    UI::Easing::AlphaTweener* mAlphas[kPieceCount] = {};
    UI::Easing::PositionTweener* mMoves[kPieceCount] = {};
    UI::Quad mPieces[kPieceCount];
};

} // namespace Zazi::RivoriApp
