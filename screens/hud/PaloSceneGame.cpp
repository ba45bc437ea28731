#include "screens/hud/PaloSceneGame.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

PaloSceneGame::~PaloSceneGame() { OnViewHidden(); }

void PaloSceneGame::OnViewShown() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (mShown || !server) return;
    server->AddHandler(this, kGameMsgBoardReady, false, 0);
    server->AddHandler(this, kGameMsgSinglePlayerIntro, false, 0);
    mShown = true;
}

void PaloSceneGame::OnViewHidden() {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!mShown || !server) return;
    server->RemoveHandler(this, kGameMsgBoardReady, Messaging::Server::kAnyPriority);
    server->RemoveHandler(this, kGameMsgSinglePlayerIntro, Messaging::Server::kAnyPriority);
    mShown = false;
}

bool PaloSceneGame::HandleMessage(unsigned int id, void*) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return false;
    if (id == kGameMsgBoardReady) server->MessageSend(kGameMsgStartGame, nullptr);
    if (id == kGameMsgSinglePlayerIntro) server->MessageSend(kGameMsgIntroFinished, nullptr);
    return false;
}

} // namespace Zazi::RivoriApp
