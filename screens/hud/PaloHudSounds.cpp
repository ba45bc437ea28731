/*
 * Turns sound and bank requests into messages on the game server, with the bank or sound name as
 * payload.
 */
#include "screens/hud/PaloHudSounds.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp::PaloHudSounds {

namespace {

// Without a server the request is dropped; receivers must not write through the name.
void Send(unsigned int id, const char* name) {
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(id, const_cast<char*>(name));
}

} // namespace

void LoadBank(const char* bank) { Send(696, bank); }
void UnloadBank(const char* bank) { Send(697, bank); }
void Play(const char* sound) { Send(698, sound); }

} // namespace Zazi::RivoriApp::PaloHudSounds
