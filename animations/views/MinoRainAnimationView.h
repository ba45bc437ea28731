#pragma once
// The mino rain finisher as a storm: a curtain of rain scrolls down the screen, a trail follows
// the lowest falling mino of each column, a splash plays where one lands, and once the rain has
// come to rest a lightning sequence closes the finisher. The view also paces the engine: it lets
// the rain fall 330 ms after the start and holds the engine while the lightning plays.
#include "animations/BasePowerUpAnimationView.h"
#include "board/CoBaseViewIrr.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

namespace UI::Easing {
class AlphaTweener;
class ScaleTweener;
} // namespace UI::Easing

// A splash where a falling mino came to rest.
class SingleMinoRainAnimationView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kLayer = 46;
    static constexpr int32_t kBeginMs = 30;
    static constexpr int32_t kEndMs = 165;

    explicit SingleMinoRainAnimationView(VududaDezor::FervoEngine* engine);
    ~SingleMinoRainAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "SingleMinoRainAnimationView"; }
    virtual void Start(int32_t column, int32_t row);
    virtual void Reset();
    virtual void Resume();
    virtual void Pause();

    bool IsIdle() const { return mIdle; }
    UI::Quad& GetBegin() { return mBegin; }
    UI::Quad& GetEnd() { return mEnd; }

private:
    VududaDezor::FervoEngine* mEngine;
    int32_t mRow = -1;
    int32_t mColumn = -1;
    bool mIdle = true;
    UI::Quad mBegin;
    UI::Quad mEnd;
    UI::Easing::ScaleTweener* mEndScale = nullptr;
    UI::Easing::AlphaTweener* mEndFade = nullptr;
};

class MinoRainAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 1;
    static constexpr int32_t kLightningAtlas = 5;
    static constexpr int32_t kRainAtlas = 6;
    static constexpr int32_t kColumns = 10;
    static constexpr int32_t kDropCount = 10;
    static constexpr int32_t kTrailLayer = 46;
    static constexpr int32_t kDropLayer = 13;
    static constexpr int32_t kLightningLayer = 90;
    static constexpr int32_t kReleaseAfterMs = 330;
    static constexpr int32_t kQuietSteps = 35;
    static constexpr int32_t kLastLightningStep = 55;
    static constexpr int32_t kLowestWatchedRow = 2;
    static constexpr const char* kSoundBank = "FINISHER_MINORAIN_BANK";

    MinoRainAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~MinoRainAnimationView() override;

    void BuildView() override;
    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "MinoRainAnimationView"; }
    virtual void StartLightning();

    bool HasSeenRain() const { return mRainSeen; }
    bool IsStartPending() const { return mStartPending; }
    int32_t GetLightningStep() const { return mLightning; }
    UI::Quad& GetTrail(int32_t column) { return mTrails[column]; }
    UI::Quad& GetDrop(int32_t index) { return mDrops[index]; }
    UI::Quad& GetFlash() { return mFlash; }
    UI::Quad& GetLightning() { return mBolt; }
    UI::Quad& GetLightningMiddle() { return mBoltMiddle; }
    SingleMinoRainAnimationView* GetSplash(int32_t column) const { return mSplashes[column]; }

private:
    void StepLightning();
    void ScrollCurtain();
    bool MoveTrails();
    bool IsRainOver() const;
    void Listen(bool on);

    bool mRainSeen = false;
    bool mStartPending = true;
    int32_t mLightning = 0;
    int32_t mElapsedMs = 0;
    UI::Quad mTrails[kColumns];
    SingleMinoRainAnimationView* mSplashes[kColumns] = {};
    UI::Quad mDrops[kDropCount];
    UI::Quad mBolt;
    UI::Quad mBoltMiddle;
    UI::Quad mFlash;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
