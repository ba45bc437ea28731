#pragma once
// The engine server as an animation view talks on it: the engine's states and the other board
// views. Sounds go through ViewSounds.
#include "game/core/EngineMessages.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

#include <cstdint>

namespace Zazi::RivoriApp::AnimationMessages {

inline void SendEngine(uint32_t id, void* data = nullptr) {
    if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer()) server->MessageSend(id, data);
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

// Sent, not posted: a payload lives only for the call.
inline void SendGame(uint32_t id, void* data = nullptr) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, data);
}

} // namespace Zazi::RivoriApp::AnimationMessages
