#pragma once
// The screen class of the registry's placeholder scenes: a titled panel that says which screen
// will stand there, with a back button. It stands in the registry until the screen's own scene
// and class exist, so that navigation can be tried in the window.
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

class PaloScenePlaceholder : public PaloScreenWidget<PaloScenePlaceholder> {
public:
    static constexpr unsigned int kBackKeyMessage = 271;

    // Keeps the class's reader registered with the object factory: the scene manager calls it at
    // start-up, so the linker keeps this unit and its registration.
    static bool IsRegistered();

    // The back button posts the back key (a popup on screen closes, else the scene goes back).
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
};

} // namespace Zazi::RivoriApp
