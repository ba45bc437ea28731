#include "animations/views/ViewSounds.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp::ViewSounds {

namespace {

void SendSoundRequest(unsigned int id, const char* name) {
    // Sent, not posted: the payload is a literal the receiver reads before the call returns.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        server->MessageSend(id, const_cast<char*>(name));
    }
}

} // namespace

void LoadBank(const char* bank) { SendSoundRequest(kMsgLoadBank, bank); }
void UnloadBank(const char* bank) { SendSoundRequest(kMsgUnloadBank, bank); }
void Play(const char* sound) { SendSoundRequest(kMsgPlay, sound); }
void Stop(const char* sound) { SendSoundRequest(kMsgStop, sound); }
void PlayUnlessLooping(const char* sound) { SendSoundRequest(kMsgPlayUnlessLooping, sound); }

} // namespace Zazi::RivoriApp::ViewSounds
