#pragma once
// The birthday cake finisher's clock: the gift tree's sequence with the cake's own sound bank
// and the cake finisher's candles and gifts.
#include "animations/views/MinoTreeAnimationView.h"

namespace Zazi::RivoriApp {

class BirthdayCakeAnimationView : public MinoTreeAnimationView {
public:
    static constexpr int32_t kTypeId = 7;

    BirthdayCakeAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~BirthdayCakeAnimationView() override;

    bool Init() override;
    bool Release() override;
    int32_t GetTypeId() override { return kTypeId; }
    int32_t PlaceGifts() override;
    void SetLightsStep(int32_t step) override;
    const char* GetName() const override { return "BirthdayCakeAnimationView"; }
};

} // namespace Zazi::RivoriApp
