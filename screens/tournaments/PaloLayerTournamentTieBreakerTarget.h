#pragma once
// The tie-break target of a tournament: how long the tie-break stretch lasts, as a clock text, and
// the score to reach in it. Other scene files place it by name (the card, the standings row, the
// tie-breaker popup, the end-of-game screen, the game scene); in a game it plays its in-game look.
#include "screens/framework/PaloScreenWidget.h"
#include "screens/hud/ITieBreakerTargetLayer.h"

#include <cstdint>

namespace palo2d::ui {
class Text;
}

namespace Zazi::RivoriApp {

class PaloLayerTournamentTieBreakerTarget : public PaloScreenWidget<PaloLayerTournamentTieBreakerTarget>, public ITieBreakerTargetLayer {
public:
    static constexpr const char* kSceneFile = "Common/Layer_TieBreaker.csb";
    static constexpr const char* kAnimationNormal = "animation_Normal";
    static constexpr const char* kAnimationInGame = "animation_InGame";

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;

    // "0:<seconds>" (not padded: 5 seconds read 0:5) and the score, both raw; then the look of
    // the place it is shown in, when the scene file has it.
    void SetTarget(int32_t score, int32_t seconds, bool inGame) override;

private:
    palo2d::ui::Text* mTimeText = nullptr;
    palo2d::ui::Text* mScoreText = nullptr;
};

} // namespace Zazi::RivoriApp
