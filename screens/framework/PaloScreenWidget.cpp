/*
 * Plays named timeline animations for screen widgets, answers their buttons' touches and ties a
 * scene file's timeline to the widget's life. LoadTimeline keeps one retain on the timeline,
 * PlayAnimation runs it on the widget itself, and ReleaseTimeline gives the retain back on a
 * reload, at OnViewUnload or in the destructor. PlayTimelineStep does the playing for a node and
 * timeline the caller names, and can run a step at the end.
 */
#include "screens/framework/PaloScreenWidget.h"

#include "app/AssetMisses.h"
#include "palo/loader/CSLoader.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

bool PlayTimelineStep(palo2d::Node* node, palostudio::timeline::ActionTimeline* timeline, const kelvstl::string& name, bool loop,
                      const std::function<void(const kelvstl::string&)>& finished) {
    // Decided before anything is touched: after a false, the node's actions and the timeline's
    // callbacks are as they were.
    if (!node || !timeline || !timeline->hasAnyAnimationInfo() || !timeline->hasAnimationInfo(name)) return false;
    node->stopAllActions();
    node->runAction(timeline);
    timeline->play(name, loop ? -1 : 0);
    if (!finished) {
        // Replaces the callback of an earlier play, whose step would otherwise run when this
        // animation ends.
        timeline->setAnimationFinishedCallback({});
        return true;
    }
    timeline->setAnimationStartedCallback([](kelvstl::string) {});
    timeline->setAnimationFinishedCallback([timeline, node, name, finished](kelvstl::string) {
        // The step may play the next animation on this timeline (replacing this very callback)
        // or close the view from inside the timeline's own step: what it needs is copied out,
        // and both objects stay alive until the frame ends.
        const kelvstl::string played = name;
        const std::function<void(const kelvstl::string&)> step = finished;
        timeline->retain();
        timeline->autorelease();
        node->retain();
        node->autorelease();
        // Cleared before the step runs: clearing afterwards would wipe a callback the step has
        // just set for its next animation. Clearing may destroy this lambda's captures, so only
        // the local copies are used from here on.
        timeline->setAnimationFinishedCallback({});
        step(played);
    });
    return true;
}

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
    // The timeline's callbacks are left alone here, unlike in PlayTimelineStep.
    mTimeline->play(name, repeat);
    return true;
}

void PaloScreenWidgetBase::ReportMemberOfAnotherKind(const char* name) { AssetMisses::Report(AssetMisses::Kind::kScenePart, name, -1); }

void PaloScreenWidgetBase::ReleaseTimeline() {
    // Unload and destructor both come here; the null left by the first call makes the second do
    // nothing.
    if (!mTimeline) return;
    mTimeline->stop();
    mTimeline->release();
    mTimeline = nullptr;
}

} // namespace Zazi::RivoriApp
