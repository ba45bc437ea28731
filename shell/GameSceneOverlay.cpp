#include "shell/GameSceneOverlay.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/hud/PaloSceneGame.h"

namespace Zazi::RivoriApp {

GameSceneOverlay::~GameSceneOverlay() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandlerFromAll(this);
}

bool GameSceneOverlay::HasOverlayScene() {
    if (!PaloSceneManager::HasInstance()) return false;
    const PaloView* view = PaloSceneManager::GetInstance()->FindView(kViewName);
    return view && !view->mCsbFilename.empty();
}

void GameSceneOverlay::Show() {
    if (mShown) return;
    // The overlay's scene names the classes of its layers: their readers must be registered.
    (void)PaloSceneGame::IsRegistered();
    mShown = true;
    mHeadless = !HasOverlayScene();
    mShownByUs = false;
    PaloSceneManager* scenes = PaloSceneManager::HasInstance() ? PaloSceneManager::GetInstance() : nullptr;
    if (!mHeadless && scenes->GetStateSwitchPhase() == 0 && !scenes->IsViewVisible(kViewName)) {
        scenes->ShowViewOverlay(kViewName);
        mShownByUs = true;
    }
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->AddHandler(this, kGameMsgBoardReady, false, 0);
        if (mHeadless) server->AddHandler(this, kGameMsgSinglePlayerIntro, false, 0);
    }
}

void GameSceneOverlay::Hide() {
    if (!mShown) return;
    mShown = false;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->RemoveHandler(this, kGameMsgBoardReady, Messaging::Server::kAnyPriority);
        server->RemoveHandler(this, kGameMsgSinglePlayerIntro, Messaging::Server::kAnyPriority);
    }
    if (mShownByUs && PaloSceneManager::HasInstance()) {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        // A pause menu left open over a game that is left goes with it.
        scenes->CloseView(PaloSceneGame::kPauseMenuView);
        scenes->HideViewOverlay(kViewName);
    }
    mShownByUs = false;
}

bool GameSceneOverlay::HandleMessage(unsigned int id, void*) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return false;
    if (id == kGameMsgBoardReady) {
        // A state switch into the game asks for the start itself when it ends.
        const bool switching = PaloSceneManager::HasInstance() && PaloSceneManager::GetInstance()->GetStateSwitchPhase() != 0;
        if (!switching) server->MessageSend(kGameMsgStartGame, nullptr);
    }
    if (id == kGameMsgSinglePlayerIntro && mHeadless) server->MessageSend(kGameMsgIntroFinished, nullptr);
    return false;
}

} // namespace Zazi::RivoriApp
