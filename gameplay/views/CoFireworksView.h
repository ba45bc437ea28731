#pragma once
// Fireworks over the board: one firework (a flash that grows and fades, and a spray of orange
// sparks flying outwards) and a launcher of ten of them that fires a requested number at
// random places of the screen at random intervals.
#include "animations/FireworksLauncher.h"
#include "board/CoBaseViewIrr.h"
#include "board/Quad.h"
#include "game/core/RivoriRand.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class ParticlesSystemAttractRepulse;

class CoFireworksSingleView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kFlashMs = 420;
    static constexpr int32_t kEmitAfterMs = 100;
    static constexpr int32_t kFlashLayer = 36;
    static constexpr int32_t kSparkLayer = 260;

    CoFireworksSingleView() = default;
    ~CoFireworksSingleView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override { Step(nowMs, tickMs); }
    const char* GetName() const override { return "CoFireworksSingleView"; }

    void Launch(float x, float y);
    void Step(int64_t nowMs, int32_t tickMs);

    bool IsDone() const { return mDone; }
    bool IsEmitting() const { return mEmitting; }
    UI::Quad& GetFlash() { return mFlash; }
    ParticlesSystemAttractRepulse* GetEmitter() const { return mEmitter; }

private:
    int32_t mElapsedMs = 0;
    bool mDone = true;
    UI::Quad mFlash;
    ParticlesSystemAttractRepulse* mEmitter = nullptr;
    bool mEmitting = false;
};

class CoFireworksView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kFireworks = 10;
    static constexpr uint32_t kMostIntervalMs = 300;

    // Seeds its own random source from the clock in whole seconds.
    CoFireworksView();
    ~CoFireworksView() override;

    void BuildView() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "CoFireworksView"; }

    void Launch(int32_t count);

    int32_t GetLaunchesLeft() const { return mLaunchesLeft; }
    int32_t GetTimeToNextLaunch() const { return mTimeToNext; }
    CoFireworksSingleView* GetFirework(int32_t index) const;
    RivoriCore::RivoriRand& GetRandom() { return mRandom; }

private:
    int32_t mLaunchesLeft = 0;
    int32_t mTimeToNext = 0;
    RivoriCore::RivoriRand mRandom;
};

// How the board animations below this layer make and fire this view (the July Fourth view).
class CoFireworksLauncher : public IFireworksLauncher {
public:
    CoBaseView* MakeFireworks() override { return new CoFireworksView(); }
    void Launch(CoBaseView* fireworks, int32_t count) override;

    // Hands the one launcher of the program to the board animations.
    static void Install();
};

} // namespace Zazi::RivoriApp
