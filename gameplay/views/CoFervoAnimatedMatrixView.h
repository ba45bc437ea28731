#pragma once
// The board's matrix view as the game scene creates it: the animated matrix with the game's own
// tint hooks (opaque white: the bars, bursts and shine keep their own colours).
//
// The views of the game's own events (line clears, the end sequence's sweep) and some views of
// power-ups and finishers are still stand-ins in the animation container. Until they land this
// view does at once, without their animations, what the engine waits for from them: cleared rows
// go and the rest falls once the line-clear time has passed (flashing their bars meanwhile); the
// end sequence's sweep takes the remaining minos off the board and starts the engine's timer
// again; and a power-up's or finisher's request for a view that no view of the container took
// is played by the headless driver for its scripted time and handed back.
#include "gameplay/views/CoAnimatedMatrixView.h"
#include "runtime/GameTimeControlled.h"

#include <vector>

namespace Zazi::VududaDezor {
class HeadlessViewDriver;
}

namespace Zazi::RivoriApp {

class CoFervoAnimatedMatrixView : public CoAnimatedMatrixView, public GameFoundation::GameTimeControlled {
public:
    // How long the cleared rows stay before they go, and the sweep at the end of the game (one
    // game tick per matrix row and one more).
    static constexpr int32_t kLineClearMs = 300;
    static constexpr int32_t kEndSweepMs = 41 * 30;
    // After the container's views: a request reaches this view once they all had their chance.
    static constexpr int32_t kUntakenRequestPriority = -100;

    CoFervoAnimatedMatrixView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager, bool swipe);
    ~CoFervoAnimatedMatrixView() override;

    bool Activate() override;
    bool Deactivate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "CoFervoAnimatedMatrixView"; }

    void OnLineFlash(int32_t line) override;
    void OnLineBurst(int32_t line) override;
    void OnShineFlash() override;

    bool HasPendingRows() const { return !mRowsToClear.empty(); }
    // How many requests went to the headless driver because no view of the container took them.
    int32_t GetDriverRequestCount() const { return mDriverRequests; }
    uint32_t GetTint() const { return mTint; }
    void SetTint(uint32_t argb) { mTint = argb; }

private:
    void Listen(bool on);
    void Sweep();
    bool IsTakenByView(const void* animator) const;

    VududaDezor::HeadlessViewDriver* mEffects = nullptr;
    std::vector<int32_t> mRowsToClear;
    int32_t mRowsDueMs = 0;
    int32_t mSweepDueMs = -1;
    int32_t mElapsedMs = 0;
    bool mTopOutPending = false;
    bool mListening = false;
    int32_t mDriverRequests = 0;
    uint32_t mTint = 0xFFFFFFFFu;
};

} // namespace Zazi::RivoriApp
