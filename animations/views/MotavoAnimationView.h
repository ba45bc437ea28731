#pragma once
// The sponsored band power-up's animation. While the power-up rewrites its band of rows the view
// waits; once the power-up is done, a laser beam opens across the band, the sponsor's car slides
// in from the left over it and the sponsor's text slides down at the top of the matrix; after a
// stay both slide out, the beam closes, the power-up is finished and the text shrinks away.
#include "animations/BasePowerUpAnimationView.h"
#include "board/UrlQuad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class MotavoAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 13;
    static constexpr int32_t kSecondTypeId = 21;
    static constexpr int32_t kLastPhase = 5;

    MotavoAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~MotavoAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    void Finish() override;
    int32_t GetCategory() override;
    // The type that started the view, 13 while idle.
    int32_t GetTypeId() override;
    bool Accepts(VududaDezor::MatrixAnimatorBase* animator) override;
    void OnStart() override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "MotavoAnimationView"; }
    virtual void AdvancePhase(int32_t tickMs);

    int32_t GetPhase() const { return mPhase; }
    bool IsWaiting() const { return mWaiting; }
    float GetBandY() const { return mBandY; }
    float GetBeamHeight() const { return mBeamHeight; }
    UI::UrlQuad& GetText() { return mText; }
    UI::UrlQuad& GetCar() { return mCar; }
    UI::UrlQuad& GetBeam() { return mBeam; }

private:
    UI::UrlQuad mText;
    UI::UrlQuad mCar;
    UI::UrlQuad mBeam;
    int32_t mTotalNumRows = 3;
    int32_t mNumRowsToOverwrite = 2;
    int32_t mStayMs = 1500;
    int32_t mPhase = 0;
    int32_t mPhaseTimerMs = 0;
    bool mHasText = false;
    bool mHasCar = false;
    bool mWaiting = false;
    float mBandY = 0.0f;
    float mTextWidth = 0.0f;
    float mTextHeight = 0.0f;
    float mBeamHeight = 0.0f;
    float mCarWidth = 0.0f;
    float mImagePercent = 100.0f;
};

} // namespace Zazi::RivoriApp
