#pragma once
// The back or menu button nested in the unified header.
#include "screens/framework/IPaloHeaderWidgets.h"
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

// Stand-in until the menu screens land: its button goes back (the back key) in the back state;
// in the menu state it opens nothing, as the side menu is not built.
class PaloLayerMenuButton : public PaloScreenWidget<PaloLayerMenuButton>, public IPaloHeaderBackButton {
public:
    static constexpr unsigned int kBackKeyMessage = 271;

    static bool IsRegistered();

    void SetBackState(bool back) override;
    bool IsBackState() const { return mBack; }
    palo2d::ui::Button* GetHeaderButton() const override { return mButton; }

    void LoadMembers() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

private:
    palo2d::ui::Button* mButton = nullptr;
    palo2d::Node* mBackIcon = nullptr;
    palo2d::Node* mMenuIcon = nullptr;
    bool mBack = false;
};

} // namespace Zazi::RivoriApp
