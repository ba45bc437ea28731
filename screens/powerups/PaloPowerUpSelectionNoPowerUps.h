#pragma once
// The prompt "Popup_NoPowerUps" that the play console opens when play is pressed with nothing
// chosen: play anyway (the console's start, posted so that the popup has closed when it runs) or
// go back and add power-ups. Any released touch closes it.
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class Button;
}

namespace Zazi::RivoriApp {

class PaloPowerUpSelectionNoPowerUps : public PaloScreenWidget<PaloPowerUpSelectionNoPowerUps> {
public:
    static constexpr const char* kViewName = "Popup_NoPowerUps";

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    palo2d::ui::Button* GetPlayButton() const { return mPlayButton; }
    palo2d::ui::Button* GetAddButton() const { return mAddButton; }

private:
    palo2d::ui::Button* mPlayButton = nullptr;
    palo2d::ui::Button* mAddButton = nullptr;
};

} // namespace Zazi::RivoriApp
