#pragma once
// The rewind finisher's board animation: it draws nothing and paces the finisher by time and
// sound, the entry sound at once, the replay sound after a second, and lets the finisher go on
// after 1.6 s.
#include "animations/BasePowerUpAnimationView.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class RewindAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 2;
    static constexpr int32_t kMainSoundAfterMs = 999;
    static constexpr int32_t kEndAfterMs = 1599;
    static constexpr const char* kEntrySound = "SFX_InstantReplay_Entry";
    static constexpr const char* kMainSound = "SFX_InstantReplay_Main";

    RewindAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~RewindAnimationView() override;

    bool Release() override;
    bool Hide() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "RewindAnimationView"; }

    int32_t GetElapsedMs() const { return mElapsedMs; }
    bool IsInFirstPhase() const { return mFirstPhase; }

private:
    int32_t mElapsedMs = 0;
    bool mFirstPhase = true;
};

} // namespace Zazi::RivoriApp
