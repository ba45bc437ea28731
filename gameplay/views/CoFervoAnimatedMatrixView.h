#pragma once
// The board's matrix view as the game scene creates it: the animated matrix with the game's own
// tint hooks (opaque white: the bars, bursts and shine keep their own colours).
//
// The line-clear view takes cleared rows away and the time-up view runs the end sequence's sweep;
// this view only asks for the line bars of each line clear. A power-up's or finisher's request
// for a view that no view of the animation container takes is played by the headless driver for
// its scripted time and handed back.
#include "gameplay/views/CoAnimatedMatrixView.h"

#include <cstdint>

namespace Zazi::VududaDezor {
class HeadlessViewDriver;
}

namespace Zazi::RivoriApp {

class CoFervoAnimatedMatrixView : public CoAnimatedMatrixView {
public:
    // After the container's views: a request reaches this view once they all had their chance.
    static constexpr int32_t kUntakenRequestPriority = -100;

    CoFervoAnimatedMatrixView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager, bool swipe);
    ~CoFervoAnimatedMatrixView() override;

    bool Activate() override;
    bool Deactivate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;

    void OnLineFlash(int32_t line) override;
    void OnLineBurst(int32_t line) override;
    void OnShineFlash() override;

    // How many requests went to the headless driver because no view of the container took them.
    int32_t GetDriverRequestCount() const { return mDriverRequests; }
    uint32_t GetTint() const { return mTint; }
    void SetTint(uint32_t argb) { mTint = argb; }

private:
    void Listen(bool on);
    bool IsTakenByView(const void* animator) const;

    VududaDezor::HeadlessViewDriver* mEffects = nullptr;
    bool mListening = false;
    int32_t mDriverRequests = 0;
    uint32_t mTint = 0xFFFFFFFFu;
};

} // namespace Zazi::RivoriApp
