#include "services/social/SocialNetworkWrapper.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

void SocialNetworkWrapper::Login() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(kMsgSocialRequestStarted);
}

} // namespace Zazi::RivoriApp
