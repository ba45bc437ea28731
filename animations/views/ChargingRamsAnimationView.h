#pragma once
// The charging rams' board animation. Two rams charge in from the sides of the matrix and meet
// in the middle; at the impact two shock waves spread while the rams push on and fade, and
// shortly after it the view tells the power-up to start rewriting its rows. A single-cell destroy
// effect plays on each cell the power-up rewrites; the view itself changes nothing on the board.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "board/UrlQuad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>
#include <memory>

namespace Zazi::RivoriApp {

class SingleDestroyerAnimationView;

class ChargingRamsAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 30;
    static constexpr int32_t kRamLayer = 87;
    static constexpr int32_t kShockLayer = 76;
    static constexpr int32_t kDestroyerCount = 50;
    static constexpr int32_t kWipeOnMs = 500;
    static constexpr int32_t kOverwriteAtMs = 400;
    static constexpr int32_t kWipeOffSoundAtMs = 500;
    static constexpr int32_t kImpactMs = 750;
    static constexpr int32_t kFadeDelayMs = 500;
    static constexpr int32_t kSecondWaveDelayMs = 200;

    enum Phase : int32_t { kPhaseIdle = 0, kPhaseCharging = 1, kPhaseImpact = 2, kPhaseDone = 3 };

    ChargingRamsAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~ChargingRamsAnimationView() override;

    bool Init() override;
    bool Activate() override;
    bool Release() override;
    void BuildView() override;
    bool Hide() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Finish() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnResume() override;
    void OnPause() override;

    void Update(int64_t nowMs, int32_t tickMs) override { Step(nowMs, tickMs); }
    const char* GetName() const override { return "ChargingRamsAnimationView"; }
    virtual void Step(int64_t nowMs, int32_t dtMs);

    int32_t GetPhase() const { return mPhase; }
    int32_t GetPhaseMs() const { return mPhaseMs; }
    int32_t GetUsedDestroyers() const { return mNextDestroyer; }
    bool HasBoardChangeStarted() const { return mBoardChangeStarted; }
    bool HasWipeOffPlayed() const { return mWipeOffPlayed; }
    SingleDestroyerAnimationView* GetDestroyer(int32_t index) const;
    UI::UrlQuad& GetLeftRam() { return mLeftRam; }
    UI::UrlQuad& GetRightRam() { return mRightRam; }

private:
    void Listen(bool on);
    void Impact();

    int32_t mPhaseMs = 0;
    // Children of the view, which owns them.
    SingleDestroyerAnimationView* mDestroyers[kDestroyerCount] = {};
    int32_t mNextDestroyer = 0;
    UI::UrlQuad mLeftRam;
    UI::UrlQuad mRightRam;
    UI::Quad mFirstWave;
    UI::Quad mSecondWave;
    int32_t mRamOffsetY = 0;
    int32_t mPhase = kPhaseIdle;
    bool mImpactSoundPlayed = false;
    bool mBoardChangeStarted = false;
    bool mWipeOffPlayed = false;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
