#pragma once
// The July Fourth power-up: the meteor fall with flames and bursts of its own colours, a banner
// that pops up over the matrix and drifts away, and fireworks at the first impact.
#include "animations/BasePowerUpAnimationView.h"
#include "animations/views/MeteorAnimationView.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class AlphaTweener;
class PositionTweener;
class ScaleTweener;
} // namespace UI::Easing

class JulyFourthAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 32;
    static constexpr int32_t kAtlas = 14;
    static constexpr int32_t kAdditiveAtlas = 15;
    static constexpr int32_t kFlameLayer = 20;
    static constexpr int32_t kBannerLayer = 36;
    static constexpr int32_t kFireworks = 5;
    static constexpr const char* kSoundBank = "POWERUP_METEOR_STORM_BANK";
    static constexpr const char* kBannerImage = "july_fourth.tga";

    JulyFourthAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~JulyFourthAnimationView() override;

    void BuildView() override;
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
    const char* GetName() const override { return "JulyFourthAnimationView"; }

    MeteorFall& GetFall() { return mFall; }
    UI::Quad& GetBanner() { return mBanner; }
    CoBaseView* GetFireworks() const { return mFireworks; }
    SingleJulyFourthAnimationView* GetBurst(int32_t index) const { return mBursts[index]; }
    bool IsBannerTweenRunning() const;

private:
    void PlayBanner();
    void PutBannerAway();

    CoBaseView* mFireworks = nullptr;
    UI::Quad mBanner;
    // The banner's three tweens, made once and replayed by every run.
    UI::Easing::ScaleTweener* mBannerPop = nullptr;
    UI::Easing::AlphaTweener* mBannerFade = nullptr;
    UI::Easing::PositionTweener* mBannerDrift = nullptr;
    MeteorFall mFall;
    SingleJulyFourthAnimationView* mBursts[MeteorFall::kBurstCount] = {};
};

} // namespace Zazi::RivoriApp
