#pragma once
// Meteors falling into the matrix: a flame with a glowing tip follows the lowest falling meteor
// of each column smoothly between the one-row steps, and when a column's meteors have landed its
// flame goes out and a burst plays on top of the column's stack. The July Fourth view plays the
// same fall with its own layers, a banner and fireworks.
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

// One impact burst: three pictures shown one after the other for their times.
class SingleMeteorAnimationView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kQuadCount = 3;
    static constexpr int32_t kLayer = 35;

    explicit SingleMeteorAnimationView(VududaDezor::FervoEngine* engine, int32_t layer = kLayer);
    ~SingleMeteorAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "SingleMeteorAnimationView"; }
    virtual void Start(int32_t column, int32_t row);
    virtual void Reset();
    virtual void Resume();
    virtual void Pause();

    bool IsIdle() const { return mIdle; }
    int32_t GetColumn() const { return mColumn; }
    int32_t GetRow() const { return mRow; }
    UI::Quad& GetQuad(int32_t index) { return mQuads[index]; }

private:
    VududaDezor::FervoEngine* mEngine;
    int32_t mRow = -1;
    int32_t mColumn = -1;
    bool mIdle = true;
    UI::Quad mQuads[kQuadCount];
    UI::Easing::ScaleTweener* mScales[kQuadCount] = {};
    UI::Easing::AlphaTweener* mFades[kQuadCount] = {};
    int32_t mLayer;
};

// The July Fourth view's bursts: the meteor's, drawn above its flames.
class SingleJulyFourthAnimationView : public SingleMeteorAnimationView {
public:
    static constexpr int32_t kLayer = 36;
    explicit SingleJulyFourthAnimationView(VududaDezor::FervoEngine* engine)
        : SingleMeteorAnimationView(engine, kLayer) {}
};

// The flames of one run and the bursts they hand over to, as both meteor views step them.
class MeteorFall {
public:
    static constexpr int32_t kColumns = 10;
    static constexpr int32_t kBurstCount = 12;
    static constexpr int32_t kLowestWatchedRow = 2;
    // What a step did.
    enum StepResult : int32_t { kFalling = 0, kFirstImpact = 1, kOver = 2 };

    void Init(int32_t layer);
    void Activate();
    void Release();
    // Before the first step of a run.
    void Begin() { mImpactSoundPlayed = false; }
    // Back to clean idle: no flame shown, no impact counted, every burst stopped.
    void Reset(SingleMeteorAnimationView* const* bursts);
    void Pause();
    void Resume();
    // One step of the run: the flames follow their meteors, landings start bursts. kOver once
    // every flame is out and the bursts are done.
    int32_t Step(VududaDezor::FervoEngine* engine, SingleMeteorAnimationView* const* bursts);

    bool AreFlamesShown() const { return mFlamesShown; }
    int32_t GetImpacts() const { return mImpacts; }
    UI::Quad& GetFlame(int32_t column) { return mFlames[column]; }
    UI::Quad& GetTip(int32_t column) { return mTips[column]; }

private:
    bool mFlamesShown = false;
    // Whether the run's first step found any meteor: a run without one ends by itself.
    bool mFlameSeen = false;
    int32_t mImpacts = 0;
    bool mImpactSoundPlayed = false;
    UI::Quad mFlames[kColumns];
    UI::Quad mTips[kColumns];
};

class MeteorAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 5;
    static constexpr int32_t kAtlas = 8;
    static constexpr int32_t kFlameLayer = 25;
    static constexpr const char* kSoundBank = "POWERUP_METEOR_STORM_BANK";

    MeteorAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~MeteorAnimationView() override;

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
    const char* GetName() const override { return "MeteorAnimationView"; }

    MeteorFall& GetFall() { return mFall; }
    SingleMeteorAnimationView* GetBurst(int32_t index) const { return mBursts[index]; }

private:
    MeteorFall mFall;
    SingleMeteorAnimationView* mBursts[MeteorFall::kBurstCount] = {};
};

} // namespace Zazi::RivoriApp
