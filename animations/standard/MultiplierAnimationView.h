#pragma once
// Every change of the score multiplier: the new value rises from the matrix's top edge to the
// height of the multiplier display, slides sideways into it with a burst of particles, and a glow
// flashes there. The multiplier power-ups have no view of their own: one attaches itself here and
// is finished when the next announcement is over.
#include "animations/BasePowerUpAnimationView.h"
#include "board/BitmapNumberText.h"
#include "game/core/BoardParticles.h"
#include "board/IQuadBehavior.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class ParticlesSystemAttractRepulse;

namespace UI::Easing {
class AlphaTweener;
class PositionTweener;
class ScaleTweener;
} // namespace UI::Easing

class MultiplierAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTotalMs = 1330;
    static constexpr int32_t kRiseMs = RivoriCore::BoardParticles::kMultiplierRiseMs;
    static constexpr int32_t kSlideMs = 270;
    static constexpr int32_t kSlideDelayMs = kTotalMs - 550;
    static constexpr int32_t kGlowMs = 280;
    static constexpr int32_t kGlowDelayMs = kTotalMs - kGlowMs;

    MultiplierAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~MultiplierAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    int32_t GetCategory() override { return 3; }
    int32_t GetTypeId() override { return 0; }
    // The multiplier power-ups (types 9 and 22), as power-ups or as the board's own effects.
    bool Accepts(VududaDezor::MatrixAnimatorBase* animator) override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "MultiplierAnimationView"; }
    virtual void ShowMultiplier(int32_t value);

    UI::BitmapNumberText& GetNumber() { return mNumber; }
    UI::Quad& GetGlow() { return mGlow; }
    int32_t GetElapsedMs() const { return mElapsedMs; }
    bool IsArrivalSent() const { return mArrivalSent; }
    // Where the last value's burst is born: what a headless board needs to emit it.
    const RivoriCore::ParticleSpot& GetBurstSpot() const { return mBurstSpot; }
    ParticlesSystemAttractRepulse* GetParticles() const { return mParticles; }

private:
    // Hears a tweener's end without ending the view (the view's own listener entry finishes it).
    struct EndFlag : UI::IQuadBehaviorListener {
        void OnBehaviorFrame(int32_t) override {}
        void OnBehaviorFinished() override { mEnded = true; }
        bool mEnded = false;
    };

    void Listen(bool on);
    void HideNumberAndGlow();
    void LeaveGameTime();

    int32_t mElapsedMs = 0;
    UI::BitmapNumberText mNumber;
    UI::Quad mGlow;
    UI::Easing::ScaleTweener* mScaleIn = nullptr;
    UI::Easing::ScaleTweener* mSquash = nullptr;
    UI::Easing::AlphaTweener* mFadeIn = nullptr;
    UI::Easing::AlphaTweener* mFadeOut = nullptr;
    UI::Easing::PositionTweener* mRise = nullptr;
    UI::Easing::PositionTweener* mSlide = nullptr;
    UI::Easing::AlphaTweener* mGlowFadeIn = nullptr;
    UI::Easing::ScaleTweener* mGlowGrow = nullptr;
    EndFlag mSlideEnd;
    EndFlag mGlowEnd;
    ParticlesSystemAttractRepulse* mParticles = nullptr;
    RivoriCore::ParticleSpot mBurstSpot;
    bool mParticlesStarted = false;
    bool mArrivalSent = false;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
