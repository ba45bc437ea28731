#pragma once
// The corner button of the unified header. With a scene to go back to it shows the back arrow
// and steps back; on the first scene it shows the menu bars with a notification bubble, and
// opens or closes the mini menu. The mini menu shows its own copy in the back state.
#include "screens/framework/IPaloHeaderWidgets.h"
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

class PaloLayerGenericSizeTweener;

class PaloLayerMenuButton : public PaloScreenWidget<PaloLayerMenuButton>, public IPaloHeaderBackButton {
public:
    static constexpr unsigned int kBackKeyMessage = 271;
    static constexpr const char* kSceneFile = "Common/Layer_ButtonBack.csb";
    static constexpr const char* kAnimBack = "animationStateBack";
    static constexpr const char* kAnimMenu = "animationStateMenu";
    static constexpr const char* kMiniMenuView = "Popup_CoverFlowMiniMenu";

    static bool IsRegistered();

    // The look plays once from the button's timeline; without the animation the two icons still
    // show the state, so a damaged file never leaves the button without one.
    void SetBackState(bool back) override;
    bool IsBackState() const { return mBack; }
    palo2d::ui::Button* GetHeaderButton() const override { return mButton; }
    PaloLayerGenericSizeTweener* GetBubble() const { return mBubble; }

    void LoadMembers() override;
    void OnViewUnload() override;
    // What a click on the button does: nothing while a scene changes; back with a scene to go
    // back to; otherwise closes the open mini menu or opens it.
    void OnButtonClicked();

private:
    palo2d::ui::Button* mButton = nullptr;
    PaloLayerGenericSizeTweener* mBubble = nullptr;
    palo2d::Node* mBackIcon = nullptr;
    palo2d::Node* mMenuIcon = nullptr;
    bool mBack = false;
};

} // namespace Zazi::RivoriApp
