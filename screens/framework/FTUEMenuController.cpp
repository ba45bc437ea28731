#include "screens/framework/FTUEMenuController.h"

#include "app/AssetMisses.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/Layout.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/FTUEFBuddyView.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(FTUEMenuController);

namespace {

// The touch handler a widget was given, read where the widget keeps it.
struct MenuCloneCallbackAccess : palo2d::ui::Widget {
    static const TouchCallback& Of(palo2d::ui::Widget* widget) { return widget->*(&MenuCloneCallbackAccess::mTouchEventCallback); }
};

} // namespace

bool FTUEMenuController::IsRegistered() { return !sPaloScreenReaderEntry_FTUEMenuController.className.empty(); }

FTUEMenuController::~FTUEMenuController() { ForgetClones(); }

void FTUEMenuController::LoadMembers() {
    mHolder = getChildByName(kHolderName);
    if (!mHolder) AssetMisses::Report(AssetMisses::Kind::kScenePart, kHolderName, -1);
    palo2d::Node* outer = getChildByName(kScrimName);
    palo2d::Node* inner = nullptr;
    if (outer) {
        for (palo2d::Node* child : outer->getChildren()) {
            if (child->getName() == kScrimName) inner = child;
        }
    }
    mScrim = dynamic_cast<palo2d::ui::Layout*>(inner);
    if (!mScrim) AssetMisses::Report(AssetMisses::Kind::kScenePart, "Scrim/Scrim", -1);
}

void FTUEMenuController::OnViewShown() {
    setVisible(false);
    if (mScrim) mScrim->setBackGroundColorOpacity(kScrimOpacity);
}

palo2d::ui::Widget::TouchCallback FTUEMenuController::findTouchCallback(const kelvstl::string& callBackName) {
    if (callBackName != "OnTouch") return {};
    return [this](palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) { OnCloneTouched(sender, type); };
}

void FTUEMenuController::ForgetClones() {
    for (auto& entry : mClones) entry.second->release();
    mClones.clear();
}

palo2d::ui::Widget* FTUEMenuController::GetSourceOf(palo2d::ui::Widget* clone) const {
    auto found = mClones.find(clone);
    return found == mClones.end() ? nullptr : found->second;
}

namespace {

// The node's scale as drawn: its own times its parents'.
palo2d::Vec2 WorldScaleOf(palo2d::Node* node) {
    palo2d::Vec2 scale(1.0f, 1.0f);
    for (; node; node = node->getParent()) {
        scale.x *= node->getScaleX();
        scale.y *= node->getScaleY();
    }
    return scale;
}

} // namespace

palo2d::ui::Widget* FTUEMenuController::CloneAndAdopt(palo2d::ui::Widget* widget, bool replace) {
    // The sources are held here while the holder's children go: a source lifted again below
    // must still be alive. They are taken in the order they were lifted.
    kelvstl::vector<palo2d::ui::Widget*> earlier;
    if (!replace && mHolder) {
        for (palo2d::Node* child : mHolder->getChildren()) {
            auto found = mClones.find(dynamic_cast<palo2d::ui::Widget*>(child));
            if (found != mClones.end()) earlier.push_back(found->second);
        }
        mClones.clear();
    } else {
        ForgetClones();
    }
    if (mHolder) mHolder->removeAllChildren();
    // Each earlier source is cloned once more, not lifted again: lifting would clone the ones
    // before it again in turn, twice as many for each widget added.
    for (palo2d::ui::Widget* source : earlier) {
        AdoptCloneOf(source);
        source->release();
    }
    if (!isVisible()) setVisible(true);
    if (!widget) return nullptr;
    return AdoptCloneOf(widget);
}

palo2d::ui::Widget* FTUEMenuController::AdoptCloneOf(palo2d::ui::Widget* widget) {
    if (!mHolder) return nullptr;
    palo2d::ui::Widget* clone = widget->clone();
    if (!clone) return nullptr;
    clone->setPosition(widget->getWorldPosition());
    // The copy is drawn the size its source is drawn, in a list that shrinks its tiles too.
    const palo2d::Vec2 source = WorldScaleOf(widget);
    const palo2d::Vec2 holder = WorldScaleOf(mHolder);
    if (holder.x != 0.0f && holder.y != 0.0f) {
        clone->setScaleX(source.x / holder.x);
        clone->setScaleY(source.y / holder.y);
    }
    const palo2d::ui::Widget::TouchCallback relay = [this](palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
        OnCloneTouched(sender, type);
    };
    clone->addTouchEventListener(relay);
    mHolder->addChild(clone);
    clone->enumerateChildren("//.*", [&relay](palo2d::Node* node) {
        auto* inner = dynamic_cast<palo2d::ui::Widget*>(node);
        if (inner && MenuCloneCallbackAccess::Of(inner)) inner->addTouchEventListener(relay);
        return false;
    });
    widget->retain();
    mClones[clone] = widget;
    return clone;
}

void FTUEMenuController::OnCloneTouched(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    // The controller may leave the clones below: what the tap needs is found first.
    auto* node = dynamic_cast<palo2d::Node*>(sender);
    // The source's handler may lift other widgets and so remove the tapped clone: it stays
    // alive until the frame ends.
    if (node) {
        node->retain();
        node->autorelease();
    }
    palo2d::ui::Widget* target = nullptr;
    for (const auto& entry : mClones) {
        if (entry.first == node) {
            target = entry.second;
            break;
        }
        if (node && entry.first->isAncestorOf(node)) {
            target = dynamic_cast<palo2d::ui::Widget*>(entry.second->getChildByName(node->getName()));
            break;
        }
    }
    if (target) target->retain();
    // Taken before the dismissal, which forgets it.
    std::function<void()> afterTap = std::move(mAfterTap);
    mAfterTap = nullptr;
    Dismiss(mDismissMascotOnTap);
    mDismissMascotOnTap = false;
    if (target) {
        // A copy: the handler may lift other widgets and so replace its own source's clone.
        const palo2d::ui::Widget::TouchCallback callback = MenuCloneCallbackAccess::Of(target);
        if (callback) callback(target, palo2d::ui::Widget::TouchEventType::ENDED);
        target->release();
    }
    if (afterTap) afterTap();
    if (dynamic_cast<palo2d::ui::Button*>(sender)) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            server->MessageSend(kMsgPlaySound, const_cast<char*>(kTapSound));
        }
    }
}

void FTUEMenuController::Dismiss(bool dismissMascot) {
    setVisible(false);
    // What a tap was to do after it belongs to the copies that go: a later flow's tap must not run it.
    mAfterTap = nullptr;
    if (dismissMascot && mMascot) mMascot->PlayState(FTUEFBuddyView::kDisappear);
}

void FTUEMenuController::SetScrimPassThrough(bool passThrough) {
    if (mScrim) mScrim->setTouchEnabled(!passThrough);
}

} // namespace Zazi::RivoriApp
