#include "screens/results/ResultsScreenSupport.h"

#include "palo/loader/CSLoader.h"
#include "palo/timeline/ActionTimeline.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloView.h"

namespace Zazi::RivoriApp::ResultsScreens {

namespace {

constexpr unsigned int kMsgPlaySound = 698;

kelvstl::string Qualified(const char* screen, const kelvstl::string& name) {
    return kelvstl::string(screen ? screen : "") + ":" + name;
}

} // namespace

void ReportMissingNode(const char* screen, const char* name) {
    palo2d::CSLoader::reportMiss("missing node", Qualified(screen, name ? name : ""));
}

void ReportMissingAnimation(const char* screen, const kelvstl::string& name) {
    palo2d::CSLoader::reportMiss("missing animation", Qualified(screen, name));
}

bool PlayStep(palo2d::Node* node, palostudio::timeline::ActionTimeline* timeline, const char* screen,
              const kelvstl::string& name, bool loop, const std::function<void(const kelvstl::string&)>& finished) {
    if (!node || !timeline || !timeline->hasAnyAnimationInfo() || !timeline->hasAnimationInfo(name)) {
        ReportMissingAnimation(screen, name);
        if (finished) finished(name);
        return false;
    }
    node->stopAllActions();
    node->runAction(timeline);
    timeline->play(name, loop ? -1 : 0);
    if (!finished) return true;
    timeline->setAnimationStartedCallback([](kelvstl::string) {});
    timeline->setAnimationFinishedCallback([timeline, node, name, finished](kelvstl::string) {
        // The step may play the next animation on this timeline, replacing this very callback,
        // or close the view from inside the timeline's own step: what it needs is copied out and
        // both objects stay alive until the frame ends.
        const kelvstl::string played = name;
        const std::function<void(const kelvstl::string&)> step = finished;
        timeline->retain();
        timeline->autorelease();
        node->retain();
        node->autorelease();
        timeline->setAnimationFinishedCallback({});
        step(played);
    });
    return true;
}

palo2d::Node* BuildForView(PaloView* view, const kelvstl::string& file, const palo2d::Size& size) {
    if (!view) return nullptr;
    const size_t before = view->GetWidgets().size();
    palo2d::Node* node = PaloSceneHelpers::CreateNodeForView(file, view, size);
    const kelvstl::vector<IPaloViewLifeCycle*> widgets = view->GetWidgets();
    for (size_t i = before; node && i < widgets.size(); ++i) widgets[i]->LoadMembers();
    return node;
}

void PlaySound(const char* sound) { SendMessage(kMsgPlaySound, const_cast<char*>(sound)); }

void PostMessage(unsigned int id) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(id);
}

void SendMessage(unsigned int id, void* payload) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, payload);
}

} // namespace Zazi::RivoriApp::ResultsScreens
