#include "services/store/FinisherManager.h"

#include "game/powerups/FervoHelper.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriApp {

bool FinisherManager::AwardFinisher(VududaDezor::FervoHelper* finisher, int32_t value) {
    if (!finisher || !finisher->IsFinisher()) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "FinisherManager", 0, "Refusing to award a definition that is no finisher");
        return false;
    }
    finisher->SetAwardValue(value);
    // Nobody may be listening yet (start-up, tests); the award itself still holds.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        server->MessageSend(kMsgFinisherAwarded, finisher);
    return true;
}

} // namespace Zazi::RivoriApp
