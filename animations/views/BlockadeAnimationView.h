#pragma once
// The blockade's board animation: the blockade drops bars of minos that fall on the engine's
// gravitation. A tail follows the lowest falling mino of every column smoothly between rows, one
// large impact sounds when the first tail lands, and the blockade completes when nothing falls.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class BlockadeAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 6;
    static constexpr int32_t kColumns = 10;
    static constexpr int32_t kLayer = 42;
    // Rows 0 and 1 are not looked at: a mino that low has as good as landed.
    static constexpr int32_t kLowestWatchedRow = 2;
    // How long the view waits for a falling mino before it lets the blockade complete anyway.
    static constexpr int32_t kNoFallTimeoutMs = 1500;
    static constexpr const char* kSoundBank = "POWERUP_AVALANCHE_BANK";

    BlockadeAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~BlockadeAnimationView() override;

    bool Init() override;
    bool Release() override;
    bool Activate() override;
    bool Show() override;
    bool Hide() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnResume() override;
    void OnPause() override;
    virtual void Step(int64_t nowMs, int32_t dtMs);
    void Update(int64_t nowMs, int32_t dtMs) override { Step(nowMs, dtMs); }

    UI::Quad& GetTail(int32_t column) { return mTails[column]; }
    bool HasSeenFalling() const { return mSeenFalling; }
    bool HasPlayedImpact() const { return mImpactPlayed; }

private:
    UI::Quad mTails[kColumns];
    bool mSeenFalling = false;
    bool mImpactPlayed = false;
    int32_t mWaitedMs = 0;
};

} // namespace Zazi::RivoriApp
