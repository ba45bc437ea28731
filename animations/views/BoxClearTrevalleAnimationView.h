#pragma once
// The sponsored box sweep's board animation. Over a darkened matrix two text banners slide in
// from its sides and the sponsor's car rises into it; then the banners fade and slide out, the
// car dips and leaves the way it came, and on the way out the view tells the power-up to start
// rewriting its rows. The view itself changes nothing on the board.
#include "animations/BasePowerUpAnimationView.h"
#include "board/UrlQuad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class BoxClearTrevalleAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 33;
    static constexpr int32_t kLayer = 87;
    static constexpr int32_t kOverlayLayer = 50;
    static constexpr int32_t kCarInMs = 2500;
    static constexpr int32_t kBannersInMs = 500;
    static constexpr int32_t kHoldMs = 1500;
    static constexpr int32_t kOverwriteAtMs = 800;
    static constexpr int32_t kFadeOutMs = 750;
    static constexpr int32_t kOutDelayMs = 500;
    static constexpr int32_t kCarSegmentMs = 333;

    enum Phase : int32_t { kPhaseIdle = 0, kPhaseStarted = 1, kPhaseBannersIn = 2, kPhaseLeaving = 3, kPhaseDone = 4 };

    BoxClearTrevalleAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~BoxClearTrevalleAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Hide() override;
    void Finish() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnResume() override;
    void OnPause() override;

    void Update(int64_t nowMs, int32_t tickMs) override { Step(nowMs, tickMs); }
    const char* GetName() const override { return "BoxClearTrevalleAnimationView"; }
    virtual void Step(int64_t nowMs, int32_t dtMs);

    int32_t GetPhase() const { return mPhase; }
    int32_t GetPhaseMs() const { return mPhaseMs; }
    bool HasBoardChangeStarted() const { return mBoardChangeStarted; }
    int32_t GetIconOffsetY() const { return mIconOffsetY; }
    UI::UrlQuad& GetCar() { return mCar; }
    UI::UrlQuad& GetOverlay() { return mOverlay; }
    UI::UrlQuad& GetTopBanner() { return mTopBanner; }

private:
    void BannersIn();
    void BannersOut();
    void CarOut();

    int32_t mPhaseMs = 0;
    UI::UrlQuad mCar;
    UI::UrlQuad mTopBanner;
    UI::UrlQuad mCentreText;
    UI::UrlQuad mLogoBanner;
    UI::UrlQuad mStretch;
    UI::UrlQuad mOverlay;
    int32_t mIconOffsetY = 0;
    int32_t mPhase = kPhaseIdle;
    bool mBoardChangeStarted = false;
};

} // namespace Zazi::RivoriApp
