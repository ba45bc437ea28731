#include "services/social/FacebookManager.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "services/social/SocialNetworkWrapper.h"

namespace Zazi::RivoriApp {

FacebookManager::~FacebookManager() { Shutdown(); }

void FacebookManager::Init() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server || mListening) return;
    for (unsigned int id : {kMsgRequestLogin, kMsgPlayAsGuest, kMsgRequestLogout}) server->AddHandler(this, id, false, 0);
    mListening = true;
}

void FacebookManager::Shutdown() {
    if (!mListening) return;
    mListening = false;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (unsigned int id : {kMsgRequestLogin, kMsgPlayAsGuest, kMsgRequestLogout}) server->RemoveHandler(this, id, Messaging::Server::kAnyPriority);
    }
}

bool FacebookManager::HandleMessage(unsigned int id, void*) {
    if (id != kMsgRequestLogin) return false;
    SocialNetworkWrapper* wrapper = SocialNetworkWrapper::GetInstance();
    if (wrapper->IsLoggedIn()) return false;
    // The wrapper's session answers: on this system at once, with the login failure (679) and
    // the login-error popup.
    wrapper->Login();
    return false;
}

} // namespace Zazi::RivoriApp
