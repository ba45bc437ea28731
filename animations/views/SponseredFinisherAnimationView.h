#pragma once
// The sponsored finisher's animation: the matrix fills with single minos of random colours that
// pop in and spin, they pop out again to uncover the sponsor's background, and a cascade bar
// sweeps down the matrix, bringing the matrix lines back in a widening wave behind it and wiping
// the background away above that wave; the finisher's bonus shows as a score pop-up on the way.
// Every random choice comes from a source seeded with the board, so the same final board always
// plays the same animation.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "board/UrlQuad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class ScaleTweener;
class RotateTweener;
} // namespace UI::Easing

class SponseredFinisherAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 3;
    static constexpr int32_t kRows = 20;
    static constexpr int32_t kColumns = 10;
    static constexpr int32_t kLineRows = 21;
    static constexpr int32_t kFillAfterMs = 1030;
    static constexpr int32_t kPopOutAfterMs = 1600;
    static constexpr int32_t kCascadeAfterMs = 1200;
    static constexpr int32_t kEndAfterMs = 600;
    static constexpr int32_t kPopMs = 150;
    static constexpr int32_t kDelayStepMs = 90;
    static constexpr int32_t kFirstCascadeRow = 20;
    static constexpr int32_t kBonusRow = 15;
    static constexpr int32_t kBonusPopUpRow = 17;
    static constexpr int32_t kLastCascadeRow = -12;
    enum State : int32_t { kWaiting = 0, kFilled = 1, kPoppingOut = 2, kPause = 3, kCascade = 4, kFinalWait = 5 };

    SponseredFinisherAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~SponseredFinisherAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "SponseredFinisherAnimationView"; }
    virtual void SetCellMino(int32_t row, int32_t column, int32_t colour);

    int32_t GetState() const { return mState; }
    int32_t GetCascadeRow() const { return mCascadeRow; }
    bool IsPopUpShown() const { return mPopUpShown; }
    UI::Quad& GetCell(int32_t row, int32_t column) { return mCells[row][column]; }
    UI::Quad& GetLine(int32_t row, int32_t column) { return mLines[row][column]; }
    UI::UrlQuad& GetBackground() { return mBackground; }
    UI::Quad& GetCascadeBar() { return mCascadeBar; }
    UI::Easing::ScaleTweener* GetCellScale(int32_t row, int32_t column) const { return mScales[row][column]; }

private:
    void StepCascade();

    UI::Quad mCells[kRows][kColumns];
    UI::UrlQuad mBackground;
    UI::Quad mCascadeBar;
    // Owned by the cell quads.
    UI::Easing::ScaleTweener* mScales[kRows][kColumns] = {};
    UI::Easing::RotateTweener* mTurns[kRows][kColumns] = {};
    int32_t mState = kWaiting;
    int32_t mElapsedMs = 0;
    int32_t mCascadeRow = 0;
    bool mPopUpShown = false;
    UI::Quad mLines[kLineRows][kColumns];
};

} // namespace Zazi::RivoriApp
