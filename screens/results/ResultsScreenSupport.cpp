/*
 * Gives the end-of-game screens their miss reports, animation steps, late-built nodes, rank
 * sharing and message shortcuts. Nothing is stored here: the one piece of state, shareAfterLogin,
 * belongs to the caller, who passes it to ShareWeeklyRank and later hands each login message to
 * TakeShareAfterLogin. When that returns true, the caller runs the share again.
 */
#include "screens/results/ResultsScreenSupport.h"

#include "app/TextFormatting.h"
#include "palo/loader/CSLoader.h"
#include "palo/timeline/ActionTimeline.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloView.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkWrapper.h"
#include "screens/framework/PaloScreenWidget.h"

namespace Zazi::RivoriApp::ResultsScreens {

namespace {

constexpr unsigned int kMsgPlaySound = 698;
constexpr const char* kShareGameName = "Vududa";
constexpr const char* kRankShareSource = "SP LeaderBoard Rank";

// Screen "A" and node "B" give "A:B"; a null screen leaves ":B".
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
    // The step runs before PlayStep returns, so a caller must have its own state ready before the
    // call.
    if (finished) finished(name);
    return false;
}

palo2d::Node* BuildForView(PaloView* view, const kelvstl::string& file, const palo2d::Size& size) {
    if (!view) return nullptr;
    const size_t before = view->GetWidgets().size();
    palo2d::Node* node = PaloSceneHelpers::CreateNodeForView(file, view, size);
    // The new widgets are those past the old count: with 3 before and 5 now, indexes 3 and 4 are
    // loaded. The loop walks a copy, so a LoadMembers that adds widgets cannot disturb it.
    const kelvstl::vector<IPaloViewLifeCycle*> widgets = view->GetWidgets();
    for (size_t i = before; node && i < widgets.size(); ++i) widgets[i]->LoadMembers();
    return node;
}

void ShareWeeklyRank(int32_t rank, bool& shareAfterLogin) {
    SocialNetworkWrapper* social = SocialNetworkWrapper::GetInstance();
    if (!social->IsLoggedIn()) {
        // Set before Login, so that an answer arriving during that call already finds the share
        // waiting.
        shareAfterLogin = true;
        social->Login();
        return;
    }
    const kelvstl::string text = FormatCheckedTemplate("STRID_CORE_FACEBOOK_WINDESCRIPTION_LEADERBOARD_RESET", "I finished %s on the weekly leaderboard!",
                                                       {FormatOrdinal(rank)});
    social->PublishToWall(kShareGameName, text.c_str(), "", FacebookManager::GetAppPageLink().c_str(), FacebookManager::GetDefaultPublishPictureLink().c_str(),
                          kRankShareSource);
}

bool TakeShareAfterLogin(unsigned int id, bool& shareAfterLogin) {
    if (id != SocialNetworkWrapper::kMsgLoggedIn && id != SocialNetworkWrapper::kMsgLoginFailed && id != SocialNetworkWrapper::kMsgLoginCancelled) return false;
    const bool share = shareAfterLogin && id == SocialNetworkWrapper::kMsgLoggedIn;
    // Any of the three login results uses up the wait, so a later, unrelated login does not share;
    // other messages leave it set.
    shareAfterLogin = false;
    return share;
}

void PlaySound(const char* sound) { SendMessage(kMsgPlaySound, const_cast<char*>(sound)); }

void PostMessage(unsigned int id) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(id);
}

void SendMessage(unsigned int id, void* payload) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, payload);
}

} // namespace Zazi::RivoriApp::ResultsScreens
