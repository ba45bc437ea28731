#pragma once
// Stand-in until the in-game HUD lands: the row of the equipped power-ups between the top bar
// and the matrix. It keeps the power-up ids the board gives it, up to three, packed in slot
// order, draws nothing and takes no start request. It sits with the board animations because the
// animation container below the HUD's folder makes it.
#include "animations/BasePowerUpAnimationView.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class PowerUpHUDView : public BasePowerUpAnimationView {
public:
    static constexpr int32_t kMaxPowerUps = 3;

    PowerUpHUDView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager)
        : BasePowerUpAnimationView(engine, manager) {}

    int32_t GetCategory() override { return -1; }
    int32_t GetTypeId() override { return -1; }
    bool Accepts(VududaDezor::MatrixAnimatorBase*) override { return false; }
    void Reset() override {}

    // False once the row holds three.
    bool AddPowerUpId(int32_t typeId) {
        if (mCount >= kMaxPowerUps) return false;
        mIds[mCount++] = typeId;
        return true;
    }
    int32_t GetPowerUpCount() const { return mCount; }
    int32_t GetPowerUpId(int32_t index) const { return index >= 0 && index < mCount ? mIds[index] : -1; }

private:
    int32_t mIds[kMaxPowerUps] = {-1, -1, -1};
    int32_t mCount = 0;
};

} // namespace Zazi::RivoriApp
