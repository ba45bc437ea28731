#pragma once
// The inversion finisher's animation: the visible matrix turned inside out, column by column
// from the left, twice over. First each column's holes light up green, its particles burst and
// the holes are filled with green minos; then each column's old minos flash in their colours and
// vanish while the new ones glow. Every column goes a little faster than the one before. The
// finisher makes the cell changes on the view's call.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class ParticlesSystemAttractRepulse;

class InversionAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 0;
    static constexpr int32_t kRows = 20;
    static constexpr int32_t kColumns = 10;
    static constexpr int32_t kFirstWaitMs = 99;
    static constexpr int32_t kSpeedUpMs = 12;
    // The colour of the minos the inversion adds.
    static constexpr int32_t kFillColour = 5;
    enum State : int32_t { kFillMark = 0, kFillCommit = 1, kSwapShow = 2, kSwapClear = 3 };

    InversionAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~InversionAnimationView() override;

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
    const char* GetName() const override { return "InversionAnimationView"; }
    // Cell quad `row` shows a mino of the colour half a block wide at the current column's cell.
    virtual void ShowCellQuad(int32_t row, int32_t colour);
    virtual void SpeedUp();

    int32_t GetColumn() const { return mColumn; }
    int32_t GetState() const { return mState; }
    int32_t GetWaitA() const { return mWaitA; }
    bool IsHole(int32_t column, int32_t row) const { return mHoles[column][row] != 0; }
    UI::Quad& GetCellQuad(int32_t row) { return mCellQuads[row]; }
    UI::Quad& GetGlowQuad(int32_t row) { return mGlowQuads[row]; }
    ParticlesSystemAttractRepulse* GetParticles(int32_t column) const { return mParticles[column]; }

private:
    void PlaceAtCell(UI::Quad& quad, int32_t column, int32_t row);
    void EndOfColumn();

    UI::Quad mCellQuads[kRows];
    UI::Quad mGlowQuads[kRows];
    uint8_t mHoles[kColumns][kRows] = {};
    int32_t mColumn = 0;
    int32_t mTimerMs = 0;
    int32_t mState = kFillMark;
    int32_t mWaitA = 0;
    int32_t mWaitB = 0;
    ParticlesSystemAttractRepulse* mParticles[kColumns] = {};
};

} // namespace Zazi::RivoriApp
