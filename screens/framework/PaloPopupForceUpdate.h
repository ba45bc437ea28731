#pragma once
// The update prompt ("Popup_ForceUpdate"). Any user data means the forced form, which only offers
// the update; without one the player may also close it. The update button asks the version
// manager (message 212) to open the store's link, and the popup stays.
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class Button;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloPopupForceUpdate : public PaloScreenWidget<PaloPopupForceUpdate> {
public:
    static constexpr const char* kViewName = "Popup_ForceUpdate";
    static constexpr unsigned int kMsgOpenUpdateLink = 212;

    static bool IsRegistered();

    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    // The back key never closes it, in either form.
    bool OnBackPressed() override { return true; }
    void LoadMembers() override;
    void AttachToScene() override;
    bool IsForced() const { return mIsForced; }

private:
    palo2d::ui::Button* mButtonClose = nullptr;
    palo2d::ui::Button* mButtonUpdate = nullptr;
    palo2d::ui::Text* mTextDescription = nullptr;
    bool mIsForced = false;
};

} // namespace Zazi::RivoriApp
