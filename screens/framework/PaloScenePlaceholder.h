#pragma once
// The screen class of the registry's placeholder scenes: a titled panel that says which screen
// will stand there, with a back button. It stands in the registry until the screen's own scene
// and class exist, so that navigation can be tried in the window.
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

class PaloScenePlaceholder : public PaloScreenWidget<PaloScenePlaceholder> {
public:
    static constexpr unsigned int kBackKeyMessage = 271;
    // Sent: the game scene is brought in through a state switch, whose end asks for the start.
    static constexpr unsigned int kMsgShowGameScene = 916;
    // Posted: the application's machine enters a new game.
    static constexpr unsigned int kGameMsgPlayAgain = 215;

    // Keeps the class's reader registered with the object factory: the scene manager calls it at
    // start-up, so the linker keeps this unit and its registration.
    static bool IsRegistered();

    // The back button posts the back key (a popup on screen closes, else the scene goes back).
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    // A menu placeholder with no screen behind it (the main menu a game was left for) would be a
    // dead end: until the menu screens exist, going back from it plays the next game. Elsewhere
    // the manager goes back as usual.
    bool OnBackPressed() override;
};

} // namespace Zazi::RivoriApp
