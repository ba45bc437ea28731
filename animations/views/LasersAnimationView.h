#pragma once
// The lasers' board animation: one beam per laser row, each a sparks line that grows across the
// matrix with a spinning star on its head (left to right on odd rows, right to left on even
// ones) and a flash line over the row once it is across. The view clears each row's minos as
// the head passes them, and ends when the last beam's flash has gone.
#include "animations/BasePowerUpAnimationView.h"
#include "board/CoBaseViewIrr.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class AlphaTweener;
class RotateTweener;
class ScaleTweener;
} // namespace UI::Easing

class SingleLaserAnimationView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kLayer = 37;
    static constexpr int32_t kSweepMs = 330;
    static constexpr int32_t kFlashMs = 165;

    explicit SingleLaserAnimationView(MatrixViewManager* manager);
    ~SingleLaserAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;

    // The parent steps the beam; it never keeps game time of its own.
    void Update(int64_t nowMs, int32_t tickMs) override;
    virtual void Start(int32_t row);
    virtual void Reset();
    virtual void Resume();
    virtual void Pause(uint8_t interruption);

    int32_t GetRow() const { return mRow; }
    int32_t GetHeadX() const { return mHeadX; }
    bool IsActive() const { return mActive; }
    bool IsFinished() const { return mFinished; }
    bool IsLeftToRight() const { return mLeftToRight; }
    UI::Quad& GetStar() { return mStar; }
    UI::Quad& GetFlashLine() { return mFlashLine; }
    UI::Quad& GetSparks() { return mLeftToRight ? mSparksLeft : mSparksRight; }

private:
    void Place();

    int32_t mRow = -1;
    int32_t mHeadX = 0;
    bool mActive = false;
    bool mFinished = true;
    bool mLeftToRight = false;
    UI::Quad mSparksRight;
    UI::Quad mSparksLeft;
    UI::Quad mStar;
    UI::Quad mFlashLine;
    UI::Easing::AlphaTweener* mFlashIn = nullptr;
    UI::Easing::AlphaTweener* mFlashOut = nullptr;
    UI::Easing::RotateTweener* mStarTurn = nullptr;
    UI::Easing::ScaleTweener* mSparksLeftStretch = nullptr;
    UI::Easing::ScaleTweener* mSparksRightStretch = nullptr;
    MatrixViewManager* mMatrixViewManager;
};

class LasersAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 3;
    static constexpr int32_t kBeamCount = 3;
    static constexpr int32_t kAtlas = 4;
    static constexpr const char* kSoundBank = "POWERUP_LASERS_BANK";
    static constexpr const char* kSound = "SFX_Lasers";

    LasersAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~LasersAnimationView() override;

    void BuildView() override;
    bool Init() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    virtual void Step(int64_t nowMs, int32_t tickMs);
    void Update(int64_t nowMs, int32_t tickMs) override { Step(nowMs, tickMs); }

    int32_t GetBeamsStarted() const { return mBeamsStarted; }
    int32_t GetBeamsFinished() const { return mBeamsFinished; }
    SingleLaserAnimationView* GetBeam(int32_t index) const { return mBeams[index]; }

private:
    int32_t mBeamsStarted = 0;
    int32_t mBeamsFinished = 0;
    // Children of the view, which owns them.
    SingleLaserAnimationView* mBeams[kBeamCount] = {};
};

} // namespace Zazi::RivoriApp
