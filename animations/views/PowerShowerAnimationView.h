#pragma once
// The power shower finisher's starfall: an aurora flickers along the matrix's lower edge, then
// twenty-five shooting stars cross the matrix at moments drawn from the board, a small burst
// plays wherever a mino the finisher dropped comes to rest, and once the drop is over a run of
// hit sounds plays while the board settles. The board signature seeds every draw, so a replay of
// the same board shows the same sky.
#include "animations/BasePowerUpAnimationView.h"
#include "board/CoBaseViewIrr.h"
#include "board/Quad.h"
#include "board/UrlQuad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class AlphaTweener;
class PositionTweener;
} // namespace UI::Easing

// One burst where a dropped mino landed: six frames, two ticks each.
class PowerShowerCollisionAnimationView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kLayer = 83;
    static constexpr int32_t kFrameMs = 35;
    static constexpr int32_t kLastFrame = 6;

    PowerShowerCollisionAnimationView() = default;
    ~PowerShowerCollisionAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "PowerShowerCollisionAnimationView"; }
    virtual void Start(int32_t column, int32_t row);
    virtual void Reset();
    virtual void Resume() { mQuad.Resume(); }
    virtual void Pause() { mQuad.Pause(mQuad.IsShown()); }

    bool IsIdle() const { return mIdle; }
    int32_t GetFrame() const { return mFrame; }
    UI::Quad& GetQuad() { return mQuad; }

private:
    int32_t mRow = -1;
    int32_t mColumn = -1;
    int32_t mElapsedMs = 0;
    int32_t mFrame = 0;
    bool mIdle = true;
    UI::Quad mQuad;
};

class PowerShowerAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 8;
    static constexpr int32_t kStarCount = 25;
    static constexpr int32_t kCollisionCount = 25;
    static constexpr int32_t kAuroraLayer = 83;
    static constexpr int32_t kStarLayer = 14;
    static constexpr int32_t kLaunchAtMs = 1500;
    static constexpr int32_t kDropEndsAfterMs = 2000;
    static constexpr int32_t kSettleAfterMs = 2000;
    static constexpr int32_t kHitSoundEveryMs = 91;
    static constexpr int32_t kHitSoundCount = 10;
    static constexpr int32_t kStarFlightMs = 1000;
    static constexpr uint32_t kGameMsgHit = 741;
    static constexpr const char* kSoundBank = "FINISHER_STARFALL_BANK";
    enum Stage : int32_t { kAurora = 0, kStars = 1, kSettling = 2 };

    PowerShowerAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~PowerShowerAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    void BuildView() override;
    bool HandleMessage(unsigned int id, void* data) override;
    bool Show() override;
    bool Hide() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "PowerShowerAnimationView"; }

    int32_t GetStage() const { return mStage; }
    int32_t GetNextCollision() const { return mNextCollision; }
    int32_t GetHitCount() const { return mHitCount; }
    bool HasHit() const { return mHit; }
    UI::Quad& GetAurora() { return mAurora; }
    UI::UrlQuad& GetStar(int32_t index) { return mStars[index]; }
    UI::UrlQuad& GetTrail(int32_t index) { return mTrails[index]; }
    int32_t GetStarDelay(int32_t index) const { return mStarDelays[index]; }
    PowerShowerCollisionAnimationView* GetCollision(int32_t index) const { return mCollisions[index]; }

private:
    void LayOutStars();
    void LaunchStars();
    void ListenForLandings(bool on);
    uint32_t BoardSeed() const;
    void SetComponentPhase(int32_t phase);

    int32_t mStageMs = 0;
    int32_t mNextCollision = 0;
    int32_t mStage = kAurora;
    bool mHit = false;
    int32_t mHitCount = 0;
    int32_t mHitSoundMs = 0;
    UI::Quad mAurora;
    UI::Easing::AlphaTweener* mAuroraFlicker = nullptr;
    UI::UrlQuad mTrails[kStarCount];
    UI::UrlQuad mStars[kStarCount];
    UI::Easing::AlphaTweener* mStarFades[kStarCount] = {};
    UI::Easing::AlphaTweener* mTrailFades[kStarCount] = {};
    UI::Easing::PositionTweener* mStarMoves[kStarCount] = {};
    UI::Easing::PositionTweener* mTrailMoves[kStarCount] = {};
    int32_t mStarDelays[kStarCount] = {};
    PowerShowerCollisionAnimationView* mCollisions[kCollisionCount] = {};
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
