#include "shell/GameSceneOverlay.h"

#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEndSequence.h"
#include "game/fervo/FervoEngine.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/hud/PaloSceneGame.h"

namespace Zazi::RivoriApp {

GameSceneOverlay::~GameSceneOverlay() {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->RemoveHandlerFromAll(this);
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) engine->RemoveHandlerFromAll(this);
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
    mShownByUs = false;
    PaloSceneManager* scenes = PaloSceneManager::HasInstance() ? PaloSceneManager::GetInstance() : nullptr;
    // A game run while the menus are on screen (and no switch brings the game in) lies under
    // them: its overlay would take the menus' background away, so it plays as without screens.
    const bool underMenus = scenes && scenes->GetStateSwitchPhase() == 0 && scenes->GetCurrentStateId() == "MenuState";
    mHeadless = !HasOverlayScene() || underMenus;
    if (!mHeadless && scenes->GetStateSwitchPhase() == 0 && !scenes->IsViewVisible(kViewName)) {
        scenes->ShowViewOverlay(kViewName);
        mShownByUs = true;
    }
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->AddHandler(this, kGameMsgBoardReady, false, 0);
        if (mHeadless) server->AddHandler(this, kGameMsgSinglePlayerIntro, false, 0);
    }
    mPendingFinisher = -1;
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer(); engine && mHeadless) {
        engine->AddHandler(this, kEngineMsgFinisherRequest, false, 0);
    }
}

void GameSceneOverlay::Hide() {
    if (!mShown) return;
    mShown = false;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->RemoveHandler(this, kGameMsgBoardReady, Messaging::Server::kAnyPriority);
        server->RemoveHandler(this, kGameMsgSinglePlayerIntro, Messaging::Server::kAnyPriority);
    }
    if (Messaging::Server* engine = RivoriCore::EngineMessaging::GetServer()) {
        engine->RemoveHandler(this, kEngineMsgFinisherRequest, Messaging::Server::kAnyPriority);
    }
    mPendingFinisher = -1;
    if (mShownByUs && PaloSceneManager::HasInstance()) {
        PaloSceneManager* scenes = PaloSceneManager::GetInstance();
        // A pause menu left open over a game that is left goes with it.
        scenes->CloseView(PaloSceneGame::kPauseMenuView);
        scenes->HideViewOverlay(kViewName);
    }
    mShownByUs = false;
}

bool GameSceneOverlay::HandleMessage(unsigned int id, void* data) {
    if (id == kEngineMsgFinisherRequest) {
        // The engine repeats the request on every step until it is answered; one answer is enough.
        const auto* engine = static_cast<const VududaDezor::FervoEngine*>(data);
        const int32_t equipped = engine ? engine->GetEndSequence().GetPendingFinisherId() : -1;
        if (mHeadless && equipped != -1) mPendingFinisher = equipped;
        return false;
    }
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

void GameSceneOverlay::Update() {
    if (mPendingFinisher == -1) return;
    // Answered outside the engine's step that asked: the engine starts the finisher on 1152.
    int32_t finisher = mPendingFinisher;
    mPendingFinisher = -1;
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgFinisherDeployBegins, &finisher);
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionFinisherChosen, &finisher);
}

} // namespace Zazi::RivoriApp
