#pragma once
// Coins for a cleared golden mino: they fly from its cells to the coin counter, and the counter
// is credited when the first one lands. Two hundred coin flights can be in the air at once, each
// for one clear, so a new clear never waits for the last one's coins.
#include "animations/BasePowerUpAnimationView.h"
#include "board/CoBaseViewIrr.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::VududaDezor {
class PowerUpGoldenMino;
}

namespace Zazi::RivoriApp {

namespace UI::Easing {
class ArcTweener;
}

// The coins of one golden-mino clear: one coin per cell, launched 80 ms apart.
class SingleGoldenMinoAnimationView : public CoBaseViewIrr, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kCoinCount = 4;
    static constexpr int32_t kLayer = 99;
    static constexpr int32_t kLaunchEveryMs = 80;
    static constexpr int32_t kFlightMs = 1000;
    static constexpr uint32_t kGameMsgCoinsArrived = 745;
    static constexpr const char* kCoinImage = "golden_hudcoin.tga";
    static constexpr const char* kLaunchSound = "SFX_INGAME_GoldenMino_Clear";
    enum State : int32_t { kIdle = 0, kLaunching = 1, kFlying = 2, kEnding = 3 };

    SingleGoldenMinoAnimationView() = default;
    ~SingleGoldenMinoAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "SingleGoldenMinoAnimationView"; }
    // Copies the request's cells and reward: the request may be released before a coin lands.
    virtual void Start(const VududaDezor::PowerUpGoldenMino* request);
    virtual void Resume();
    virtual void Pause(int32_t interruption);

    bool IsActive() const { return mActive; }
    int32_t GetState() const { return mState; }
    int32_t GetLaunched() const { return mLaunched; }
    int32_t GetCellCount() const { return mCellCount; }
    UI::Quad& GetCoin(int32_t index) { return mCoins[index]; }

private:
    void Launch(int32_t coin, int32_t column, int32_t row);
    void End();

    int32_t mElapsedMs = 0;
    UI::Quad mCoins[kCoinCount];
    UI::Easing::ArcTweener* mArcs[kCoinCount] = {};
    int32_t mCellCount = 0;
    int32_t mNextCell = 0;
    bool mActive = false;
    bool mPaid = false;
    int32_t mLaunched = 0;
    int32_t mState = kIdle;
    int32_t mCells[kCoinCount][2] = {};
    int32_t mReward = 0;
};

class GoldenMinoAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 36;
    static constexpr int32_t kFlightCount = 200;

    GoldenMinoAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~GoldenMinoAnimationView() override;

    void BuildView() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void Start(VududaDezor::MatrixAnimatorBase* animator) override;
    void OnStart() override;
    void Finish() override;
    void Reset() override {}
    void OnPause() override;
    void OnResume() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "GoldenMinoAnimationView"; }

    SingleGoldenMinoAnimationView* GetFlight(int32_t index) const { return mFlights[index]; }

private:
    SingleGoldenMinoAnimationView* mFlights[kFlightCount] = {};
};

} // namespace Zazi::RivoriApp
