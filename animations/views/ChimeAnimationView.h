#pragma once
// The chime's board animation: one dragon trail per band of rows the chime paid, at most four,
// each setting off when the one before lets it; the chime completes when the last has flown.
#include "animations/BasePowerUpAnimationView.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class SingleChimeAnimationView;

class ChimeAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 29;
    static constexpr int32_t kTrailCount = 4;
    static constexpr const char* kSoundBank = "POWERUP_DRAGON_TAIL_BANK";
    enum Phase : int32_t { kIdle = 0, kChiming = 1, kWaitingForLast = 2, kDone = 3 };

    ChimeAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~ChimeAnimationView() override;

    bool Init() override;
    bool Release() override;
    void BuildView() override;
    bool Hide() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnResume() override;
    void OnPause() override;
    virtual void Step(int64_t nowMs, int32_t dtMs);
    void Update(int64_t nowMs, int32_t dtMs) override { Step(nowMs, dtMs); }

    int32_t GetPhase() const { return mPhase; }
    int32_t GetChimeCount() const { return mChimeCount; }
    int32_t GetChimeIndex() const { return mChimeIndex; }
    SingleChimeAnimationView* GetTrail(int32_t index) const { return mTrails[index]; }

private:
    SingleChimeAnimationView* mTrails[kTrailCount] = {};
    int32_t mChimeIndex = 0;
    int32_t mChimeCount = 1;
    int32_t mPhase = kIdle;
};

} // namespace Zazi::RivoriApp
