#pragma once
// The power-up selection ("PUSelection"), the screen between the main menu and a single-player
// game.
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

// Stand-in until the power-up selection lands: its view is the registry's placeholder scene, and
// once it has come in it starts the game at once, as its play console would after the player
// chose nothing (no power-up and no finisher, nothing to pay).
class PaloScenePowerUpSelection : public PaloScreenWidget<PaloScenePowerUpSelection> {
public:
    static constexpr const char* kViewName = "PUSelection";
    static constexpr unsigned int kMsgShowGameScene = 916;

    static bool IsRegistered();

    // Posted: the scene manager is still inside the show that calls this.
    void OnViewShown() override;
};

} // namespace Zazi::RivoriApp
