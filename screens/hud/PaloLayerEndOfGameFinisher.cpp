#include "screens/hud/PaloLayerEndOfGameFinisher.h"

#include "game/core/EngineMessages.h"
#include "game/fervo/FervoEngine.h"
#include "runtime/MessageServer.h"

namespace Zazi::RivoriApp {

PaloLayerEndOfGameFinisher::~PaloLayerEndOfGameFinisher() { OnViewHidden(); }

void PaloLayerEndOfGameFinisher::OnViewShown() {
    Messaging::Server* server = RivoriCore::EngineMessaging::GetServer();
    if (mShown || !server) return;
    server->AddHandler(this, RivoriCore::kMsgFinisherRequest, false, 0);
    mShown = true;
}

void PaloLayerEndOfGameFinisher::OnViewHidden() {
    mPending = -1;
    if (!mShown) return;
    if (Messaging::Server* server = RivoriCore::EngineMessaging::GetServer())
        server->RemoveHandler(this, RivoriCore::kMsgFinisherRequest, Messaging::Server::kAnyPriority);
    mShown = false;
}

bool PaloLayerEndOfGameFinisher::HandleMessage(unsigned int id, void* data) {
    if (id != RivoriCore::kMsgFinisherRequest || !data) return false;
    // The engine repeats the request on every step until it is answered; one answer is enough.
    const auto* engine = static_cast<const VududaDezor::FervoEngine*>(data);
    const int32_t equipped = engine->GetEndSequence().GetPendingFinisherId();
    if (equipped != -1) mPending = equipped;
    return false;
}

void PaloLayerEndOfGameFinisher::Update() {
    if (mPending == -1) return;
    // Answered outside the engine's step that asked: the engine starts the finisher on 1152.
    int32_t finisher = mPending;
    mPending = -1;
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgFinisherDeployBegins, &finisher);
    RivoriCore::EngineMessaging::Send(RivoriCore::kMsgActionFinisherChosen, &finisher);
}

} // namespace Zazi::RivoriApp
