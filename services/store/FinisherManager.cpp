#include "services/store/FinisherManager.h"

#include "game/core/GameSession.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/stats/ProfileGameSession.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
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

bool FinisherManager::IsFinisherSelectionUnlocked() const {
    constexpr int32_t kFirstModeWithoutFinishers = 6;
    UserProfile* user = UserProfile::GetInstance();
    const RivoriCore::GameSession* session = ProfileGameSession::Attach();
    const int32_t mode = session ? session->GetGameMode() : -1;
    if (mode >= kFirstModeWithoutFinishers) return false;
    NetworkUserProfile* player = user ? user->GetNetworkUserProfile() : nullptr;
    const int32_t level = player ? player->GetLevelIndex() + 1 : 1;
    int32_t needed = 5;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) store->TryGetInt(u"Tutorial.FinisherSelectUnlockLevel", needed);
    return level >= needed;
}

int32_t FinisherManager::GetDiscountPercent(const VududaDezor::FervoHelper* finisher) const {
    return finisher && finisher == mDiscountedFinisher ? mDiscountPercent : 0;
}

void FinisherManager::SetDiscountedFinisher(const VududaDezor::FervoHelper* finisher, int32_t percent) {
    mDiscountedFinisher = finisher;
    mDiscountPercent = finisher ? percent : 0;
}

} // namespace Zazi::RivoriApp
