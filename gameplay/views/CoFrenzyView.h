#pragma once
// The static scene around the matrix and its frenzy look: the backdrop (backgrounds by game
// mode, holiday trees, the bottom strip and the power-up strip), the board frame (borders, the
// timer panel and a grid of cell lines over the matrix) and, while the engine's frenzy is on,
// frenzy backgrounds, a glowing frame, frenzy grid lines, a black matrix backdrop, thunder on
// both sides of the matrix and sparks. It ticks only while the frenzy look animates.
#include "board/CoBaseViewIrr.h"
#include "board/NineSlice.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriCore {
class Rules;
}
namespace Zazi::VududaDezor {
class FervoFrenzy;
}

namespace Zazi::RivoriApp {

class ParticlesSystem;

class CoFrenzyView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kGridRows = 21;
    static constexpr int32_t kGridColumns = 10;
    static constexpr int32_t kThunderInOutFrames = 7;
    static constexpr int32_t kThunderLoopFrames = 10;
    // The atlases the view loads at its Init: the frenzy look's, and the holiday look's.
    static constexpr int32_t kFrenzyAtlas = 30;
    static constexpr int32_t kHolidayAtlas = 32;
    enum Piece : int32_t {
        kCentre = 0,
        kLeft,
        kRight,
        kTreeLeft,
        kTreeRight,
        kTreeMiddle,
        kFrenzyCentre,
        kFrenzyCentreLower,
        kFrenzyCentreLeftSide,
        kFrenzyCentreRightSide,
        kFrenzyLeft,
        kFrenzyRight,
        kBottomStrip,
        kTimerPanelCentre,
        kTimerPanelBottom,
        kBorderBottom,
        kBorderTop,
        kFullGlowBottom,
        kFullGlowTop,
        kFullGlowCentre,
        kBorderGlowLeft,
        kBorderGlowRight,
        kBorderGlowBottom,
        kBorderGlowTop,
        kMatrixBackdrop,
        kThunderLeft1,
        kThunderLeft2,
        kThunderRight1,
        kThunderRight2,
        kFullGlowCentreRight,
        kPieceCount
    };

    // Neither is owned; the frenzy may be null (never active).
    CoFrenzyView(VududaDezor::FervoFrenzy* frenzy, RivoriCore::Rules* rules);
    ~CoFrenzyView() override;

    void OnNotify(int32_t changeCode) override;
    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool Show() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "CoFrenzyView"; }

    // The grey of a grid row: 192 at the ends, 255 in the middle row.
    static int32_t GridShade(int32_t row);

    UI::Quad& GetPiece(int32_t piece) { return mPieces[piece]; }
    UI::Quad& GetGridLine(int32_t row, int32_t column) { return mGrid[row][column]; }
    int32_t GetThunderInOutFrame() const { return mInOutFrame; }
    int32_t GetThunderLoopFrame() const { return mLoopFrame; }
    bool IsPaused() const { return mPaused; }
    bool IsHolidayTheme() const { return mHoliday; }
    int32_t GetParticleSystemCount() const { return mSystemCount; }
    ParticlesSystem* GetParticleSystem(int32_t index) const { return index >= 0 && index < mSystemCount ? mSystems[index] : nullptr; }

private:
    // Draws the frenzy backdrop as four parts round the black behind the matrix.
    void CutFrenzyBackdrop();
    bool FrenzyActive() const;
    void ApplyFrenzyState();
    void SetFrenzyEffects(bool on);
    void StepThunder();
    void ShowThunder(const char* pattern, int32_t frame);
    void Subscribe(bool on);
    void LayOutGrid();
    // Each of the grid's quads with its row.
    template <typename Visit>
    void VisitGridLines(Visit visit) {
        for (int32_t row = 0; row < kGridRows; ++row) {
            for (int32_t column = 0; column < kGridColumns; ++column) {
                visit(mGrid[row][column], row);
                if (!mHoliday) visit(mGridSides[row][column], row);
            }
        }
    }
    // The holiday look's backgrounds, named by the current tournament (mode 1) or daily challenge.
    void ShowHolidayImages(int32_t mode);

    VududaDezor::FervoFrenzy* mFrenzy;
    [[maybe_unused]] RivoriCore::Rules* mRules;
    bool mLastActive = false;
    bool mPaused = false;
    bool mHoliday = false;
    bool mSnow = false;
    bool mRetro = false;
    int32_t mInOutFrame = 0;
    int32_t mLoopFrame = 0;
    UI::Quad mPieces[kPieceCount];
    UI::Quad mGrid[kGridRows][kGridColumns];
    // Each cell's line picture lights its top row and left column: the cell above draws the top
    // row's strip, and this one, laid out as the same cell, the left column's (not in the
    // holiday look, whose downloaded line may light more).
    UI::Quad mGridSides[kGridRows][kGridColumns];
    UI::ThreeSlice mPowerUpStrip;
    ParticlesSystem* mSystems[4] = {};
    int32_t mSystemCount = 0;
    bool mSubscribed = false;
};

} // namespace Zazi::RivoriApp
