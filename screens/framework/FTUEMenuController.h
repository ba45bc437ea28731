#pragma once
// The tutorial's menu controller: it lifts chosen menu widgets above the overlay's dimmed
// backdrop, as touchable copies at the widgets' screen positions in its holder node
// ("MenuHolderNode"), so that only they can be tapped. A tap on a copy hides the controller,
// sends the buddy away when asked to, and reaches the widget itself as a touch end.
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class Layout;
}

namespace Zazi::RivoriApp {

class FTUEFBuddyView;

class FTUEMenuController : public PaloScreenWidget<FTUEMenuController> {
public:
    static constexpr const char* kHolderName = "MenuHolderNode";

    static bool IsRegistered();

    void LoadMembers() override;
    // Not owned: the overlay's buddy.
    void SetBuddy(FTUEFBuddyView* buddy) { mBuddy = buddy; }
    void SetBuddyLeavesOnTap(bool leaves) { mBuddyLeaves = leaves; }
    bool IsBuddyLeavingOnTap() const { return mBuddyLeaves; }
    void CloneAndAdopt(palo2d::ui::Widget* widget, bool replace);
    int GetAdoptedCount() const;

private:
    void OnCopyTouched(palo2d::ui::Widget* original, palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);

    palo2d::Node* mHolder = nullptr;
    FTUEFBuddyView* mBuddy = nullptr;
    bool mBuddyLeaves = false;
};

} // namespace Zazi::RivoriApp
