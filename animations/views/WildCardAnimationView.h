#pragma once
// The wild card turning into the power-up it stands for: its icon swells and settles on the
// card's cell, changes into the chosen power-up's icon, swells and settles again and goes. Up to
// three reveals overlap; the card's effect is let go at once, as the game does not wait for them.
#include "animations/BasePowerUpAnimationView.h"
#include "board/CoBaseViewIrr.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <irrString.h>

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class SizeTweener;
}

// One reveal, stepped by its parent.
class SingleWildCardClearAnimationView : public CoBaseViewIrr {
public:
    static constexpr int32_t kLayer = 154;
    static constexpr int32_t kPhaseMs = 100;
    static constexpr int32_t kTweenCount = 4;
    static constexpr float kSwell = 1.5f;
    static constexpr uint32_t kGameMsgSwell = 739;
    static constexpr const char* kCardImage = "helper_wildcard.tga";

    SingleWildCardClearAnimationView() = default;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    // The view's own step, beside the base's frame tick, which stays callable.
    using CoBaseViewIrr::Tick;
    virtual void Tick(int32_t tickMs);
    virtual void Reset();
    virtual void Resume() { mQuad.Resume(); }
    virtual void Pause() { mQuad.Pause(mQuad.IsShown()); }
    virtual void Start(int32_t column, int32_t row, int32_t type);

    bool IsIdle() const { return mIdle; }
    int32_t GetPhase() const { return mPhase; }
    UI::Quad& GetQuad() { return mQuad; }
    UI::Easing::SizeTweener* GetTween(int32_t index) const { return mTweens[index]; }

private:
    void Swell(int32_t tween, float width, float height);

    float mLargeWidth = 0.0f;
    float mLargeHeight = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    UI::Quad mQuad;
    // The four size changes of a reveal, made once and replayed by every reveal: a quad holds
    // only a few behaviours.
    UI::Easing::SizeTweener* mTweens[kTweenCount] = {};
    float mX = 0.0f;
    float mY = 0.0f;
    int32_t mType = -1;
    irr::core::stringc mIcon;
    int32_t mPhase = 0;
    int32_t mPhaseTimerMs = 0;
    bool mIdle = true;
};

class WildCardAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 26;
    static constexpr int32_t kRevealCount = 3;

    WildCardAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~WildCardAnimationView() override;

    void BuildView() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    bool Accepts(VududaDezor::MatrixAnimatorBase* animator) override;
    void OnStart() override;
    void Reset() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "WildCardAnimationView"; }

    SingleWildCardClearAnimationView* GetReveal(int32_t index) const { return mReveals[index]; }

private:
    SingleWildCardClearAnimationView* mReveals[kRevealCount] = {};
};

} // namespace Zazi::RivoriApp
