#include "screens/framework/PaloScreenWidget.h"

#include "palo/loader/CSLoader.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

PaloScreenWidgetBase::~PaloScreenWidgetBase() { ReleaseTimeline(); }

palo2d::ui::Widget::TouchCallback PaloScreenWidgetBase::findTouchCallback(const kelvstl::string& callBackName) {
    if (callBackName != "OnTouch") return {};
    return [this](palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) { OnTouch(sender, type); };
}

void PaloScreenWidgetBase::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    if (!dynamic_cast<palo2d::ui::Button*>(sender)) return;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessageSend(kMsgPlaySound, const_cast<char*>(kTapSound));
    }
}

void PaloScreenWidgetBase::OnViewUnload() {
    ReleaseTimeline();
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandlerFromAll(this);
}

void PaloScreenWidgetBase::LoadTimeline(const kelvstl::string& sceneFile) {
    ReleaseTimeline();
    mTimeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(sceneFile));
    if (mTimeline) mTimeline->retain();
}

bool PaloScreenWidgetBase::PlayAnimation(const kelvstl::string& name, int repeat) {
    if (!mTimeline || !mTimeline->hasAnyAnimationInfo() || !mTimeline->hasAnimationInfo(name)) return false;
    stopAllActions();
    runAction(mTimeline);
    mTimeline->play(name, repeat);
    return true;
}

void PaloScreenWidgetBase::ReleaseTimeline() {
    if (!mTimeline) return;
    mTimeline->stop();
    mTimeline->release();
    mTimeline = nullptr;
}

} // namespace Zazi::RivoriApp
