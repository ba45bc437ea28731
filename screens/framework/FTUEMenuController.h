#pragma once
// The tutorial's menu controller: during a tutorial the screen below is dimmed by a scrim and only
// the widgets the tutorial lifts stay usable. It does this without touching the screen's widget
// tree: deep copies (clones) of the chosen widgets go into a holder node in front of the scrim, at
// the widgets' world positions (the holder's origin is the world's), and a tap on a clone reaches
// the touch handler of the widget it was copied from (its source) as a touch end. The tap also
// hides the controller and, when asked, sends the mascot away. A source is kept alive while a clone
// of it is there to be tapped.
#include "screens/framework/PaloScreenWidget.h"

#include <functional>
#include <utility>

namespace palo2d::ui {
class Layout;
}

namespace Zazi::RivoriApp {

class FTUEFBuddyView;

class FTUEMenuController : public PaloScreenWidget<FTUEMenuController> {
public:
    static constexpr const char* kHolderName = "MenuHolderNode";
    static constexpr const char* kScrimName = "Scrim";
    static constexpr uint8_t kScrimOpacity = 191;

    static bool IsRegistered();

    ~FTUEMenuController() override;

    void LoadMembers() override;
    void OnViewShown() override;
    palo2d::ui::Widget::TouchCallback findTouchCallback(const kelvstl::string& callBackName) override;

    // Not owned: the overlay's mascot.
    void SetMascot(FTUEFBuddyView* mascot) { mMascot = mascot; }
    void SetDismissMascotOnTap(bool dismiss) { mDismissMascotOnTap = dismiss; }
    bool IsDismissingMascotOnTap() const { return mDismissMascotOnTap; }
    // Run once, after the next tap on a clone has reached its source (null: nothing).
    void SetAfterTap(std::function<void()> afterTap) { mAfterTap = std::move(afterTap); }

    // Lifts a clone of the widget (null: none) above the scrim; without replace, every widget
    // lifted before is cloned again from its present look. Answers the clone.
    palo2d::ui::Widget* CloneAndAdopt(palo2d::ui::Widget* widget, bool replace);
    void Dismiss(bool dismissMascot);
    // True lets touches through the scrim to what lies behind; false has the scrim swallow them.
    void SetScrimPassThrough(bool passThrough);
    void OnCloneTouched(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type);

    int GetAdoptedCount() const { return static_cast<int>(mClones.size()); }
    palo2d::ui::Widget* GetSourceOf(palo2d::ui::Widget* clone) const;
    palo2d::ui::Layout* GetScrim() const { return mScrim; }
    palo2d::Node* GetHolder() const { return mHolder; }

private:
    void ForgetClones();
    // A clone of the widget in the holder, its taps relayed to the widget.
    palo2d::ui::Widget* AdoptCloneOf(palo2d::ui::Widget* widget);

    palo2d::ui::Layout* mScrim = nullptr;
    palo2d::Node* mHolder = nullptr;
    FTUEFBuddyView* mMascot = nullptr;
    // Clone -> source; each source holds one reference while it is here.
    kelvstl::map<palo2d::ui::Widget*, palo2d::ui::Widget*> mClones;
    bool mDismissMascotOnTap = false;
    std::function<void()> mAfterTap;
};

} // namespace Zazi::RivoriApp
