#include "screens/menus/PaloSceneLoading.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneManager.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneLoading);

bool PaloSceneLoading::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneLoading.className.empty(); }

void PaloSceneLoading::AttachToScene() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    // Sent rather than posted: the queue is then full before the first frame's step looks at it.
    server->MessageSend(kMsgLoadFirstStep);
    mFirstStepPosted = true;
    scheduleUpdate();
}

void PaloSceneLoading::OnViewHidden() {
    unscheduleUpdate();
    mFirstStepPosted = false;
}

void PaloSceneLoading::update(float) {
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    if (!mFirstStepPosted || scenes->GetStateSwitchPhase() != 1) return;
    if (!scenes->IsLoadQueueEmpty()) {
        scenes->ProcessNextLoadTask();
        if (!scenes->IsLoadQueueEmpty()) return;
    }
    unscheduleUpdate();
    mFirstStepPosted = false;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessagePost(kMsgLoadLastStep);
}

} // namespace Zazi::RivoriApp
