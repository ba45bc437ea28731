#pragma once
// The two roads an animation view talks on: the engine server (the engine's states and the other
// board views) and the game server (sounds and sound banks).
#include "game/core/EngineMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <cstdint>

namespace Zazi::RivoriApp::AnimationMessages {

// Sound requests of the game server; the payload is the bank's or the sound's name.
constexpr uint32_t kGameMsgLoadSoundBank = 696;
constexpr uint32_t kGameMsgUnloadSoundBank = 697;
constexpr uint32_t kGameMsgPlaySound = 698;
constexpr uint32_t kGameMsgStopSound = 701;

inline void SendEngine(uint32_t id, void* data = nullptr) {
    if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer()) server->MessageSend(id, data);
}

inline void SendGame(uint32_t id, const char* name) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        server->MessageSend(id, const_cast<char*>(name));
}

inline void SubscribeEngine(Messaging::IHandler* handler, uint32_t id, bool on) {
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (!server) return;
    if (on) {
        server->AddHandler(handler, id, false, 0);
    } else {
        server->RemoveHandler(handler, id, Messaging::Server::kAnyPriority);
    }
}

} // namespace Zazi::RivoriApp::AnimationMessages
