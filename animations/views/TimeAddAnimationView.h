#pragma once
// The time-add power-ups' board animation: nothing of its own is drawn; the timer display's
// time-add highlight flashes every 60 ms while the power-up adds one second at each flash, five
// plus one seconds for the short kind and eight plus one for the long one.
#include "animations/BasePowerUpAnimationView.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class TimeAddAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 1;
    static constexpr int32_t kLongTypeId = 18;
    static constexpr int32_t kSteps = 5;
    static constexpr int32_t kLongSteps = 8;
    static constexpr int32_t kFlashMs = 60;
    static constexpr int32_t kShortestRunMs = 600;
    static constexpr const char* kSoundBank = "POWERUP_TIMESHIFT_BANK";
    static constexpr const char* kSound = "SFX_Timeshift";

    // typeId: the kind this view was made for; it takes the requests of that kind only, so that
    // a game with both kinds equipped plays each request once.
    TimeAddAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager, int32_t typeId = kTypeId);
    ~TimeAddAnimationView() override;

    bool Init() override;
    bool Release() override;
    bool Hide() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return mTypeId; }
    bool Accepts(VududaDezor::MatrixAnimatorBase* animator) override;
    void OnStart() override;
    void Reset() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "TimeAddAnimationView"; }

    int32_t GetSteps() const { return mSteps; }
    int32_t GetStepsAdded() const { return mStepsAdded; }
    int32_t GetElapsedMs() const { return mElapsedMs; }
    bool IsFlashOn() const { return mFlashOn != 0; }

private:
    int32_t mTypeId;
    // Both run on from one run to the next: a second time add in the same game flips as soon as
    // the carried-over flash time allows, and is no longer held to the shortest run.
    int32_t mElapsedMs = 0;
    int32_t mFlashMs = 0;
    uint8_t mFlashOn = 0;
    int32_t mStepsAdded = 0;
    int32_t mSteps = kSteps;
};

} // namespace Zazi::RivoriApp
