#pragma once
// The sponsored vortex power-up's animation. Two sponsor texts slide in from both sides of the
// matrix, a sponsor box drops into a pool and throws up a splash, and seven single minos spiral
// out of the pool towards the middle of the screen, then into the cells the power-up chose; as
// each lands, the real mino shows in the matrix under a sparkle. The power-up chooses the cells
// and colours and makes the minos; the view paces their showing.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "board/UrlQuad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class TrevalleVortexAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 35;
    static constexpr int32_t kMinoCount = 7;
    enum State : int32_t { kSlideIn = 1, kBeforeDrop = 2, kDropping = 3, kFlying = 4, kLanded = 5, kClosing = 6 };
    enum MinoState : int32_t { kMinoIdle = 0, kMinoOut = 1, kMinoIn = 2, kMinoDone = 3 };
    enum Picture : int32_t { kTopText = 0, kBottomText = 1, kBox = 2, kPoolBase = 3, kPoolTop = 4, kSplash = 5 };
    static constexpr int32_t kPictureCount = 6;

    TrevalleVortexAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~TrevalleVortexAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "TrevalleVortexAnimationView"; }

    int32_t GetState() const { return mState; }
    int32_t GetMinoState(int32_t mino) const { return mMinoStates[mino]; }
    int32_t GetTotalMinoCount() const { return mTotalMinoCount; }
    UI::UrlQuad& GetPicture(int32_t picture) { return mPictures[picture]; }
    UI::Quad& GetMino(int32_t mino) { return mMinos[mino]; }
    UI::Quad& GetSparkle(int32_t mino) { return mSparkles[mino]; }

private:
    void AdvanceMino(int32_t mino);
    void SplashDown();
    int32_t DrawType();

    UI::UrlQuad mPictures[kPictureCount];
    UI::Quad mMinos[kMinoCount];
    UI::Quad mSparkles[kMinoCount];
    int32_t mTextInTime = 800;
    int32_t mTextOutTime = 400;
    int32_t mMinoAnimTime = 1500;
    int32_t mTextDistFromMatrix = 30;
    int32_t mGapBetweenTexts = 0;
    int32_t mSplashDistFromText = 100;
    int32_t mTimeBetweenMinoAnim = 100;
    int32_t mIconDownTime = 450;
    int32_t mTextRetreatDelay = 250;
    int32_t mYOffsetForMinoTop = 200;
    int32_t mTotalMinoCount = kMinoCount;
    int32_t mSplashTime = 100;
    int32_t mTimerMs = 0;
    int32_t mState = kSlideIn;
    int32_t mMinoStates[kMinoCount] = {};
    int32_t mMinoTypes[kMinoCount] = {};
};

} // namespace Zazi::RivoriApp
