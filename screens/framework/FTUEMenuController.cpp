#include "screens/framework/FTUEMenuController.h"

#include "palo/widgets/Layout.h"
#include "screens/framework/FTUEFBuddyView.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(FTUEMenuController);

namespace {

// A lifted copy keeps the widget it stands for alive as long as it is there to be tapped.
class AdoptedMenuCopy : public palo2d::ui::Layout {
public:
    static AdoptedMenuCopy* create(palo2d::ui::Widget* original) {
        auto* copy = new (std::nothrow) AdoptedMenuCopy();
        if (copy && copy->init()) {
            copy->mOriginal = original;
            original->retain();
            copy->autorelease();
            return copy;
        }
        delete copy;
        return nullptr;
    }
    ~AdoptedMenuCopy() override {
        if (mOriginal) mOriginal->release();
    }

private:
    palo2d::ui::Widget* mOriginal = nullptr;
};

// The lifted widget hears the tap as its own release, as if it had been touched itself.
struct AdoptedTapRelay : palo2d::ui::Widget {
    static void Release(palo2d::ui::Widget* widget) { (widget->*(&AdoptedTapRelay::releaseUpEvent))(); }
};

} // namespace

bool FTUEMenuController::IsRegistered() { return !sPaloScreenReaderEntry_FTUEMenuController.className.empty(); }

void FTUEMenuController::LoadMembers() {
    mHolder = getChildByName(kHolderName);
    // A file without the holder adopts into the controller itself.
    if (!mHolder) mHolder = this;
}

int FTUEMenuController::GetAdoptedCount() const { return mHolder ? static_cast<int>(mHolder->getChildrenCount()) : 0; }

void FTUEMenuController::CloneAndAdopt(palo2d::ui::Widget* widget, bool replace) {
    setVisible(true);
    if (!mHolder) LoadMembers();
    if (replace) mHolder->removeAllChildren();
    if (!widget) return;
    AdoptedMenuCopy* copy = AdoptedMenuCopy::create(widget);
    if (!copy) return;
    // The copy stands where the widget stands on screen, with its size and anchor, and takes the
    // touches meant for it.
    copy->setContentSize(widget->getContentSize());
    copy->setAnchorPoint(widget->getAnchorPoint());
    copy->setScaleXY(widget->getScaleX(), widget->getScaleY());
    copy->setPosition(mHolder->convertToNodeSpace(widget->getWorldPosition()));
    copy->setTouchEnabled(true);
    copy->addTouchEventListener([this, widget](palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
        OnCopyTouched(widget, sender, type);
    });
    mHolder->addChild(copy);
}

void FTUEMenuController::OnCopyTouched(palo2d::ui::Widget* original, palo2d::Ref*, palo2d::ui::Widget::TouchEventType type) {
    if (type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    setVisible(false);
    if (mBuddyLeaves && mBuddy) mBuddy->PlayAnimation(FTUEFBuddyView::kDisappear);
    mBuddyLeaves = false;
    original->retain();
    AdoptedTapRelay::Release(original);
    original->release();
}

} // namespace Zazi::RivoriApp
