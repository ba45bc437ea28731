#include "screens/powerups/PaloScenePowerUpSelection.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloScenePowerUpSelection);

bool PaloScenePowerUpSelection::IsRegistered() { return !sPaloScreenReaderEntry_PaloScenePowerUpSelection.className.empty(); }

void PaloScenePowerUpSelection::OnViewShown() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(kMsgShowGameScene);
}

} // namespace Zazi::RivoriApp
