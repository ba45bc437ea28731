#pragma once
// The clock of the gift tree finisher. The finisher owns the tree's minos and moves and paints
// them itself; this view only tells it which phase it is in (the old board floats off, the tree
// enters, its lights blink), steps the lights, asks for the gifts and ends the finisher. It draws
// nothing. The birthday cake derives from it with its own sounds and finisher operations.
#include "animations/BasePowerUpAnimationView.h"
#include "runtime/GameTimeControlled.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class MinoTreeAnimationView : public BasePowerUpAnimationView, public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kTypeId = 5;
    static constexpr int32_t kFloatOffMs = 1000;
    static constexpr int32_t kEntryMs = 600;
    static constexpr int32_t kLightStepMs = 666;
    static constexpr int32_t kLightSteps = 8;
    // The light step on which the gifts are placed; the steps before it recolour the lights.
    static constexpr int32_t kGiftStep = 7;
    static constexpr int32_t kEndingMs = 800;
    enum Phase : int32_t { kPhaseFloatOff = 0, kPhaseEntry = 1, kPhaseLights = 2 };

    MinoTreeAnimationView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager);
    ~MinoTreeAnimationView() override;

    bool Init() override;
    bool Release() override;
    bool Show() override;
    bool Hide() override;
    int32_t GetCategory() override;
    int32_t GetTypeId() override { return kTypeId; }
    void OnStart() override;
    void Reset() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "MinoTreeAnimationView"; }

    // Puts the gifts of the equipped power-ups into the tree; non-zero when a slot holds one.
    virtual int32_t PlaceGifts();
    // Recolours the tree's lights for the step.
    virtual void SetLightsStep(int32_t step);

    int32_t GetPhase() const { return mPhase; }
    int32_t GetLightStep() const { return mLightStep; }

private:
    void SetFinisherPhase(int32_t phase);

    int32_t mElapsedMs = 0;
    int32_t mLightStep = 0;
    int32_t mPhase = kPhaseFloatOff;
};

} // namespace Zazi::RivoriApp
