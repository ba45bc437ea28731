#include "screens/results/ResultsScreenSupport.h"

#include "palo/loader/CSLoader.h"
#include "palo/timeline/ActionTimeline.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloScreenWidget.h"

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
    if (PlayTimelineStep(node, timeline, name, loop, finished)) return true;
    ReportMissingAnimation(screen, name);
    if (finished) finished(name);
    return false;
}

void PlaySound(const char* sound) { SendMessage(kMsgPlaySound, const_cast<char*>(sound)); }

void PostMessage(unsigned int id) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(id);
}

void SendMessage(unsigned int id, void* payload) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, payload);
}

} // namespace Zazi::RivoriApp::ResultsScreens
