/*
 * Turns two messages into changes of the shared background: one plays a named animation, the other
 * shows or hides the header. LoadMembers finds the header and subscribes to both. The timeline and
 * node belong to the owning view, so without an owner nothing plays.
 */
#include "screens/framework/PaloSceneBG.h"

#include "palo/scene/Node.h"
#include "palo/timeline/ActionTimeline.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloLayerUnifiedHeader.h"
#include "screens/framework/PaloView.h"

#include <cstring>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneBG);

bool PaloSceneBG::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneBG.className.empty(); }

void PaloSceneBG::LoadMembers() {
    mHeader = FindMember<PaloLayerUnifiedHeader>("ProjectNode_UnifiedHeader");
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (unsigned int id : {kMsgTransition, kMsgHeaderShown}) server->AddHandler(this, id, false, 0);
    }
}

bool PaloSceneBG::HandleMessage(unsigned int id, void* data) {
    if (id == kMsgTransition) {
        // The name is copied into a string from the payload; a null payload plays nothing.
        if (data) PlayAnimation(kelvstl::string(static_cast<const char*>(data)));
    } else if (id == kMsgHeaderShown) {
        if (mHeader) mHeader->setVisible(data != nullptr);
    }
    return true;
}

void PaloSceneBG::PlayAnimation(const kelvstl::string& name) {
    PaloView* owner = GetOwner();
    palostudio::timeline::ActionTimeline* timeline = owner ? owner->GetTimeline() : nullptr;
    palo2d::Node* node = owner ? owner->GetNode() : nullptr;
    // Every check comes before stopAllActions, so a refused request doesn't interrupt a transition
    // already running.
    if (!timeline || !node || name.empty() || !timeline->hasAnyAnimationInfo() || !timeline->hasAnimationInfo(name)) return;
    node->stopAllActions();
    // stopAllActions also removes the timeline from the node, so it has to be run again before
    // play can advance it.
    node->runAction(timeline);
    timeline->play(name, 0);
    timeline->setAnimationStartedCallback([this](kelvstl::string played) { OnAnimationStarted(played); });
    timeline->setAnimationFinishedCallback([this](kelvstl::string played) { OnAnimationFinished(played); });
}

} // namespace Zazi::RivoriApp
