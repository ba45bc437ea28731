/*
 * Hands one action to the engine server, with the address of a local copy that ends when Send
 * returns.
 */
#include "app/ControllerActions.h"

#include "game/core/EngineMessages.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp::ControllerActions {

void Send(uint32_t action, int32_t payload) {
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (!server) return;
    int32_t value = payload;
    server->MessageSend(action, &value);
}

} // namespace Zazi::RivoriApp::ControllerActions
