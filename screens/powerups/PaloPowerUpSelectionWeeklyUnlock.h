#pragma once
// The prompt "Popup_PUOTWUnlock" that buys the store product of the power-up of the week and
// closes itself once that purchase has succeeded (593 naming the product). A failed or cancelled
// purchase sends nothing, and the prompt stays open. Asking friends for the power-up has no
// action of its own.
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class Button;
}

namespace Zazi::RivoriApp {

class PaloPowerUpSelectionWeeklyUnlock : public PaloScreenWidget<PaloPowerUpSelectionWeeklyUnlock> {
public:
    static constexpr const char* kViewName = "Popup_PUOTWUnlock";

    static bool IsRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    bool HandleMessage(unsigned int id, void* data) override;

    palo2d::ui::Button* GetCloseButton() const { return mCloseButton; }
    palo2d::ui::Button* GetBuyButton() const { return mBuyButton; }
    palo2d::ui::Button* GetAskFriendsButton() const { return mAskFriendsButton; }

private:
    palo2d::ui::Button* mCloseButton = nullptr;
    palo2d::ui::Button* mBuyButton = nullptr;
    palo2d::ui::Button* mAskFriendsButton = nullptr;
};

} // namespace Zazi::RivoriApp
