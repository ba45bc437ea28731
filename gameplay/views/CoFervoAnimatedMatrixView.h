#pragma once
// The board's matrix view as the game scene creates it.
//
// Stand-in until the animated matrix view lands (trails, line flashes, bars and shine): it draws
// the matrix, holds the board animation container of the game (whose views still stand in), and
// plays every power-up's or finisher's request for its view for its scripted time and hands it
// back, as in a game without a window. Line clears and the end sweep are the board animations'.
#include "gameplay/views/CoMatrixView.h"
#include "runtime/GameTimeControlled.h"

#include <vector>

namespace Zazi::VududaDezor {
class HeadlessViewDriver;
}

namespace Zazi::RivoriApp {

class CoPowerUpAnimationView;

class CoFervoAnimatedMatrixView : public CoMatrixView, public GameFoundation::GameTimeControlled {
public:
    CoFervoAnimatedMatrixView(VududaDezor::FervoEngine* engine, MatrixViewManager* manager, bool swipe);
    ~CoFervoAnimatedMatrixView() override;

    bool Activate() override;
    bool Deactivate() override;
    bool Release() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "CoFervoAnimatedMatrixView"; }
    // The container of the game's board animations, made with the view each game.
    void OnBuildView() override;
    CoPowerUpAnimationView* GetAnimations() const { return mAnimations; }

private:

    VududaDezor::HeadlessViewDriver* mEffects = nullptr;
    // A child: the child list owns it.
    CoPowerUpAnimationView* mAnimations = nullptr;
};

} // namespace Zazi::RivoriApp
