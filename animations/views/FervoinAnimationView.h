#pragma once
// The seasonal sleigh's board animation. At the start the power-up lays its picture of minos
// onto the board; then the sleigh dashes in from the right, hovers over the matrix while its
// lights blink, and dashes off to the top left, after which the power-up is told it is over.
#include "animations/BasePowerUpAnimationView.h"
#include "board/UrlQuad.h"
#include "profile/player/MinoPatternData.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class PositionTweener;
class AlphaTweener;
} // namespace UI::Easing

class FervoinAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 24;
    static constexpr int32_t kLayer = 87;
    static constexpr int32_t kLightCount = 5;
    static constexpr int32_t kQuadCount = 3 + kLightCount;
    static constexpr int32_t kEntranceMs = 99;
    static constexpr int32_t kHoverMs = 1500;
    static constexpr int32_t kExitMs = 132;
    static constexpr int32_t kLightStaggerMs = 66;
    static constexpr int32_t kLightFadeMs = 133;
    static constexpr int32_t kSwayMs = 1000;
    static constexpr int32_t kBobMs = 500;

    enum Phase : int32_t { kPhaseEntering = 0, kPhaseHovering = 1, kPhaseLeaving = 2, kPhaseDone = 3 };

    FervoinAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~FervoinAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    void Finish() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnResume() override;
    void OnPause() override;
    bool Accepts(VududaDezor::MatrixAnimatorBase* animator) override;

    void Update(int64_t nowMs, int32_t tickMs) override { Step(nowMs, tickMs); }
    const char* GetName() const override { return "FervoinAnimationView"; }
    virtual void Step(int64_t nowMs, int32_t dtMs);

    int32_t GetPhase() const { return mPhase; }
    int32_t GetStartedLights() const { return mNextLight; }
    const MinoPatternData& GetPicture() const { return mPicture; }
    UI::UrlQuad& GetSanta() { return mSanta; }
    UI::UrlQuad& GetFlame() { return mFlame; }
    UI::UrlQuad& GetLight(int32_t index) { return mLights[index]; }
    UI::Easing::AlphaTweener* GetLightFade(int32_t index) const { return mLightFades[index]; }

private:
    void AdvanceFlame();
    void BeginHover();
    void BeginExit();
    void StopTweeners();
    void RegisterOnce();

    MinoPatternData mPicture;
    int32_t mPhaseMs = 0;
    int32_t mLightMs = 0;
    int32_t mFlameFrame = 1;
    int32_t mNextLight = 0;
    int32_t mPhase = kPhaseEntering;
    UI::UrlQuad mSanta;
    UI::UrlQuad mShadow;
    UI::UrlQuad mFlame;
    UI::UrlQuad mLights[kLightCount];
    // Every per-quad loop goes in this order: the sleigh first, so its children follow it.
    UI::UrlQuad* mQuads[kQuadCount];
    // Owned by the quads they are attached to.
    UI::Easing::PositionTweener* mEntrance = nullptr;
    UI::Easing::PositionTweener* mExit = nullptr;
    UI::Easing::PositionTweener* mSway = nullptr;
    UI::Easing::PositionTweener* mBob = nullptr;
    UI::Easing::AlphaTweener* mLightFades[kLightCount] = {};
};

} // namespace Zazi::RivoriApp
