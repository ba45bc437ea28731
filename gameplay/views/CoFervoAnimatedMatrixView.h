#pragma once
// The board's matrix view as the game scene creates it.
//
// Stand-in until the animated matrix view lands (trails, line flashes, bars and shine): it draws
// the matrix, holds the board animation container of the game (whose views still stand in), and
// does at once, without the animations, what the engine waits for from them. Cleared rows go and the rest falls once
// the line-clear time has passed; the end sequence's sweep takes the remaining minos off the
// board and starts the engine's timer again; and every power-up's or finisher's request for its
// view is played for its scripted time and handed back, as in a game without a window.
#include "gameplay/views/CoMatrixView.h"
#include "runtime/GameTimeControlled.h"

#include <vector>

namespace Zazi::VududaDezor {
class HeadlessViewDriver;
class MatrixAnimatorBase;
}

namespace Zazi::RivoriApp {

class CoPowerUpAnimationView;

class CoFervoAnimatedMatrixView : public CoMatrixView, public GameFoundation::GameTimeControlled {
public:
    // How long the cleared rows stay before they go, and the sweep at the end of the game (one
    // game tick per matrix row and one more).
    static constexpr int32_t kLineClearMs = 300;
    static constexpr int32_t kEndSweepMs = 41 * 30;

    CoFervoAnimatedMatrixView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager, bool swipe);
    ~CoFervoAnimatedMatrixView() override;

    bool Activate() override;
    bool Deactivate() override;
    bool Release() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "CoFervoAnimatedMatrixView"; }
    // The container of the game's board animations, made with the view each game.
    void OnBuildView() override;
    CoPowerUpAnimationView* GetAnimations() const { return mAnimations; }

    bool HasPendingRows() const { return !mRowsToClear.empty(); }

private:
    static bool ClaimedByBoardAnimations(void* animations, VududaDezor::MatrixAnimatorBase* animator);
    void Listen(bool on);
    void Sweep();

    VududaDezor::HeadlessViewDriver* mEffects = nullptr;
    // A child: the child list owns it.
    CoPowerUpAnimationView* mAnimations = nullptr;
    std::vector<int32_t> mRowsToClear;
    int32_t mRowsDueMs = 0;
    int32_t mSweepDueMs = -1;
    int32_t mElapsedMs = 0;
    bool mTopOutPending = false;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
