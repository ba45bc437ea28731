#pragma once
// The amplifier's board animation. The amplifier has scored its bonus when it asks for the view;
// the view splits the bonus into a ring of score pop-ups around the target cell, bursts on that
// cell and sweeps two gold bars out from the target row, one row per tick each way. When both
// have left the matrix and the bursts are over, the amplifier completes.
#include "animations/BasePowerUpAnimationView.h"
#include "board/Quad.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class SingleExplodeAnimationView;

class AmplifierAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 12;
    static constexpr int32_t kLayer = 15;
    static constexpr int32_t kBurstCount = 3;
    static constexpr int32_t kDefaultScoreItems = 6;
    // The bars leave the matrix at this row going up.
    static constexpr int32_t kTopRowOut = 21;
    enum BarIndex : int32_t { kRisingBar = 0, kRisingTrail = 1, kFallingBar = 2, kFallingTrail = 3, kBarCount = 4 };
    static constexpr const char* kSoundBank = "POWERUP_BOMB_AMPLIFIER_BANK";
    static constexpr const char* kSound = "SFX_Bomb_Amplifier";

    // The offset of pop-up item i around the cell centre, in unscaled pixels.
    static void GetItemOffset(int32_t item, int32_t& dx, int32_t& dy);

    AmplifierAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~AmplifierAnimationView() override;

    bool Init() override;
    bool Release() override;
    void BuildView() override;
    bool Activate() override;
    bool Show() override;
    bool Hide() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void OnResume() override;
    void OnPause() override;
    void Start(VududaDezor::MatrixAnimatorBase* animator) override;
    virtual void Step(int64_t nowMs, int32_t dtMs);
    void Update(int64_t nowMs, int32_t dtMs) override { Step(nowMs, dtMs); }

    int32_t GetSweepStep() const { return mSweepStep; }
    int32_t GetTargetRow() const { return mTargetRow; }
    UI::Quad& GetBar(int32_t index) { return mBars[index]; }
    SingleExplodeAnimationView* GetBurst(int32_t index) const { return mBursts[index]; }

private:
    void PlaceBar(int32_t index, int32_t row, bool outside);

    int32_t mSweepStep = 0;
    int32_t mTargetRow = 0;
    UI::Quad mBars[kBarCount];
    SingleExplodeAnimationView* mBursts[kBurstCount] = {};
};

} // namespace Zazi::RivoriApp
