/*
 * Gives the bonus screens their common handling of scene timelines, missing scene parts, messages
 * and sounds. A timeline from LoadBonusTimeline carries a reference that ReleaseBonusTimeline
 * gives back; PlayBonusAnimation runs it in between. A missing timeline or animation is reported
 * and answered with null or false, so the screen can go on without it. The messaging helpers do
 * nothing while there is no message server.
 */
#include "screens/bonus/BonusScreenParts.h"

#include "app/AssetMisses.h"
#include "palo/loader/CSLoader.h"
#include "palo/timeline/ActionTimeline.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/bonus/PaloBonusFervoBoardView.h"
#include "screens/bonus/PaloBonusFervoItem.h"
#include "screens/bonus/PaloLayerBonusFervoProgressStrip.h"
#include "screens/bonus/PaloLayerBonusSpinButtons.h"
#include "screens/bonus/PaloSceneBonusFervoClaimPopupView.h"
#include "screens/bonus/PaloSceneBonusFervoInfoPopupView.h"
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp {

void ReportBonusScenePart(const char* sceneFile, const char* part) {
    // Null counts as empty text here, since a string must not be built from a null pointer; scene
    // "A" lacking its timeline gives "A#timeline".
    kelvstl::string name = sceneFile ? sceneFile : "";
    name += "#";
    name += part ? part : "";
    AssetMisses::Report(AssetMisses::Kind::kScenePart, name.c_str(), -1);
}

palostudio::timeline::ActionTimeline* LoadBonusTimeline(const char* sceneFile) {
    auto* timeline = dynamic_cast<palostudio::timeline::ActionTimeline*>(palo2d::CSLoader::createTimeline(sceneFile));
    if (!timeline) {
        ReportBonusScenePart(sceneFile, "timeline");
        return nullptr;
    }
    // This reference keeps the timeline alive between plays, when no node is running it.
    timeline->retain();
    return timeline;
}

// Clears the caller's pointer, so a second call does nothing.
void ReleaseBonusTimeline(palostudio::timeline::ActionTimeline*& timeline) {
    if (!timeline) return;
    timeline->stop();
    timeline->release();
    timeline = nullptr;
}

// False for a null timeline too, and reports nothing, so it can test for an optional animation.
bool BonusTimelineHas(const palostudio::timeline::ActionTimeline* timeline, const kelvstl::string& name) {
    return timeline && timeline->hasAnyAnimationInfo() && timeline->hasAnimationInfo(name);
}

bool PlayBonusAnimation(palostudio::timeline::ActionTimeline* timeline, palo2d::Node* target, const kelvstl::string& name,
                        int32_t repeat, const char* sceneFile, BonusAnimationEnd onEnd) {
    if (!target || !BonusTimelineHas(timeline, name)) {
        ReportBonusScenePart(sceneFile, name.c_str());
        // onEnd runs here before the function returns, so a sequence continued from it does not
        // stall on a missing animation.
        if (onEnd) onEnd(name);
        return false;
    }
    // Ends every action on the target, not just an earlier timeline.
    target->stopAllActions();
    target->runAction(timeline);
    timeline->play(name, repeat);
    // Armed after the play, so it hears this play only; another range's end is not this one's.
    timeline->setAnimationFinishedCallback([onEnd, name](const kelvstl::string& finished) {
        if (onEnd && finished == name) onEnd(finished);
    });
    return true;
}

// The payload is a number in a pointer's place, to be cast back and never dereferenced; 0 arrives
// as null.
void SendBonusMessage(uint32_t id, intptr_t payload) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, reinterpret_cast<void*>(payload));
}

void PlayBonusSound(const char* sound) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessageSend(PaloScreenWidgetBase::kMsgPlaySound, const_cast<char*>(sound));
    }
}

void SubscribeBonusMessages(Messaging::IHandler* handler, std::initializer_list<uint32_t> ids) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    for (uint32_t id : ids) {
        // A second subscription would deliver every message twice.
        server->RemoveHandler(handler, id);
        server->AddHandler(handler, id);
    }
}

// Ids left out of this list stay subscribed.
void UnsubscribeBonusMessages(Messaging::IHandler* handler, std::initializer_list<uint32_t> ids) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    for (uint32_t id : ids) server->RemoveHandler(handler, id);
}

// Stops at the first unregistered class, so false does not tell which one.
bool BonusScreenReadersRegistered() {
    return PaloBonusFervoItem::IsRegistered() && PaloLayerBonusSpinButtons::IsRegistered() &&
           PaloLayerBonusFervoProgressStrip::IsRegistered() && PaloSceneBonusFervoClaimPopupView::IsRegistered() &&
           PaloSceneBonusFervoInfoPopupView::IsRegistered() && PaloBonusFervoBoardView::IsRegistered();
}

} // namespace Zazi::RivoriApp
