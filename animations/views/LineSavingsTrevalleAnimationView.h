#pragma once
// The sponsored line-savings board animation. The power-up has filled the empty cells of the
// bottom rows with minos not drawn yet: the mascot flies in from the left with its flickering
// boost flame and laser, lays a row of bricks along the bottom of the matrix, circles once and
// flies off while the sponsor's logo grows and shrinks; the filled cells get white copies, and at
// the end the power-up shows its minos.
#include "animations/BasePowerUpAnimationView.h"
#include "animations/views/QuadStackPool.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class SizeTweener;
}

class LineSavingsTrevalleAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 28;
    static constexpr int32_t kBrickCount = 10;
    static constexpr int32_t kWhiteQuadCount = 200;
    static constexpr int32_t kWhiteLayer = 74;
    static constexpr int32_t kLowLayer = 81;
    static constexpr int32_t kHighLayer = 82;
    static constexpr int32_t kFlickerMs = 100;
    static constexpr int32_t kBrickMs = 35;
    // After this brick the rest of the row is laid at once.
    static constexpr int32_t kLastSingleBrick = 5;
    static constexpr int32_t kLogoGrowMs = 600;
    static constexpr int32_t kLogoDelayMs = 200;
    static constexpr int32_t kLogoShrinkDelayMs = 100;
    static constexpr int32_t kCopyGrowMs = 150;
    static constexpr float kAngleStep = 0.182f;
    static constexpr float kCircleRadius = 25.0f;
    static constexpr float kFlightStep = 18.0f;
    static constexpr const char* kSoundBank = "POWERUP_LINE_SAVINGS_BANK";
    static constexpr const char* kSound = "SFX_LineSavings";
    enum Phase : int32_t { kIdle = 0, kFlyIn = 1, kCircle = 2, kFlyOff = 3, kEnd = 4 };

    LineSavingsTrevalleAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~LineSavingsTrevalleAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Hide() override;
    void Finish() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "LineSavingsTrevalleAnimationView"; }

    int32_t GetPhase() const { return mPhase; }
    int32_t GetBrickCount() const { return mBrickCount; }
    bool AreBricksDone() const { return mBricksDone; }
    int32_t GetFrame() const { return mFrame; }
    const QuadStackPool& GetWhitePool() const { return mWhite; }
    UI::Quad& GetMascot() { return mMascot; }
    UI::Quad& GetBrick(int32_t index) { return mBricks[index]; }
    UI::Quad& GetLogo() { return mLogo; }
    UI::Quad& GetBoost() { return mBoost; }
    UI::Quad& GetLaser() { return mLaser; }

private:
    void ShowWhiteCopies();
    void HideAll();
    void Flicker(int32_t tickMs);
    void LayBricks(int32_t tickMs);
    void MoveMascot();

    UI::Quad mMascot;
    UI::Quad mBricks[kBrickCount];
    UI::Quad mLaser;
    UI::Quad mBoost;
    UI::Quad mLogo;
    bool mBricksDone = false;
    int32_t mElapsedMs = 0;
    int32_t mFrameMs = 0;
    int32_t mFrame = 1;
    int32_t mBrickMs = 0;
    int32_t mBrickCount = 0;
    float mAngle = 0.0f;
    float mSpeed = 0.0f;
    int32_t mCircleX = 0;
    int32_t mCircleY = 0;
    float mLogoWidth = 0.0f;
    float mLogoHeight = 0.0f;
    int32_t mPhase = kIdle;
    QuadStackPool mWhite{kWhiteQuadCount};
    // Owned by the logo.
    UI::Easing::SizeTweener* mLogoTween = nullptr;
};

} // namespace Zazi::RivoriApp
