/*
 * Awards finishers, decides whether choosing one is unlocked, and builds the list on offer, in
 * which at most one finisher carries a discount. Rebuilding the list picks that finisher from the
 * session's previous one and stores it with its percent; the price methods then read this stored
 * pair, so prices follow the last rebuild or explicit set. The live game mode is still checked
 * whenever a price is asked for.
 */
#include "services/store/FinisherManager.h"

#include "game/core/GameSession.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentStatus.h"
#include "game/stats/ProfileGameSession.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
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
    // Set before the message goes out, because listeners receive only the finisher and must find
    // the new value on it.
    finisher->SetAwardValue(value);
    // Nobody may be listening yet (start-up, tests); the award itself still holds.
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer())
        server->MessageSend(kMsgFinisherAwarded, finisher);
    return true;
}

// Without a session the mode is -1 and passes the mode test; without a player the level counts as
// 1. Level index 4 is level 5, which just meets the default of 5 used when there is no settings
// store.
bool FinisherManager::IsFinisherSelectionUnlocked() const {
    UserProfile* user = UserProfile::GetInstance();
    const RivoriCore::GameSession* session = ProfileGameSession::Attach();
    const int32_t mode = session ? session->GetGameMode() : -1;
    if (mode >= kFirstModeWithoutFinishers) return false;
    NetworkUserProfile* player = user ? user->GetNetworkUserProfile() : nullptr;
    const int32_t level = player ? player->GetLevelIndex() + 1 : 1;
    int32_t needed = 5;
    if (JsonSettingsStore* store = JsonSettingsStore::GetInstance()) store->ReadField(u"Tutorial.FinisherSelectUnlockLevel", INT32_MIN, INT32_MAX, needed);
    return level >= needed;
}

int32_t FinisherManager::GetDiscountPercent(const VududaDezor::FervoHelper* finisher) const {
    return finisher && finisher == mDiscountedFinisher ? mDiscountPercent : 0;
}

void FinisherManager::SetDiscountedFinisher(const VududaDezor::FervoHelper* finisher, int32_t percent) {
    mDiscountedFinisher = finisher;
    mDiscountPercent = finisher ? percent : 0;
}

float FinisherManager::GetPriceFactor(const VududaDezor::FervoHelper* finisher) const {
    return 1.0f - static_cast<float>(GetDiscountPercent(finisher)) / 100.0f;
}

// Gives 0 without a finisher or player, and the full price when no discount applies in the current
// mode, even if a percent is stored. The fraction is cut off: 90 at 25 percent off is 67.5,
// returned as 67.
int32_t FinisherManager::GetFinisherPrice(const VududaDezor::FervoHelper* finisher) const {
    UserProfile* user = UserProfile::GetInstance();
    NetworkUserProfile* player = user ? user->GetNetworkUserProfile() : nullptr;
    if (!finisher || !player) return 0;
    const int32_t price = player->GetHelperPrice(PlayerRecordLinks::FindHelper(finisher->GetUId()));
    if (GetDiscountState(finisher) == 0) return price;
    return static_cast<int32_t>(static_cast<float>(price) * GetPriceFactor(finisher));
}

// 0 means no discount applies, 1 that this is the discounted finisher, 2 that it is also the
// session's older finisher. The rebuild uses the result as an index into the percents.
int32_t FinisherManager::GetDiscountState(const VududaDezor::FervoHelper* finisher) const {
    const VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    // Every mode below 6 has finishers, none included.
    if (!finisher || finisher != mDiscountedFinisher || !session || session->GetGameMode() >= kFirstModeWithoutFinishers) return 0;
    return session->GetOlderFinisher() == finisher ? 2 : 1;
}

// A tournament without a status gives an empty text; having no mode gives "SP", like any other
// mode not named here.
kelvstl::string FinisherManager::GetChoiceModeText() const {
    const RivoriCore::GameSession* session = ProfileGameSession::Attach();
    const int32_t mode = session ? session->GetGameMode() : StatsManager::kModeNone;
    if (mode == StatsManager::kModeTournament) {
        const TournamentStatus* status = StatsManager::HasInstance() ? StatsManager::GetInstance()->GetCurrentTournamentStatus() : nullptr;
        return status && status->mTournament ? status->mTournament->mName : kelvstl::string();
    }
    return mode == StatsManager::kModeBattle ? kelvstl::string("Battle") : kelvstl::string("SP");
}

void FinisherManager::RebuildFinisherList() {
    mFinishers.clear();
    const VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    UserProfile* user = UserProfile::GetInstance();
    NetworkUserProfile* player = user ? user->GetNetworkUserProfile() : nullptr;
    if (session && player && session->GetGameMode() != StatsManager::kModeNone) {
        SetDiscountedFinisher(nullptr, 0);
        VududaDezor::FervoHelper* previous = session->GetPreviousFinisher();
        const VududaDezor::FervoHelperInventory* held = previous ? player->GetHelperInventory(previous->GetUId(), false) : nullptr;
        const bool retroOnly = StatsManager::GetInstance()->IsRetroEvent();
        // Only a finisher the player has run out of, or never held, can be discounted; it must
        // also be unlocked and, during a retro event, enabled for it.
        if (previous && previous->IsFinisher() && !(held && held->GetQuantity() > 0) && !player->IsHelperLocked(previous->GetUId()) &&
            (!retroOnly || previous->IsRetroEnabled())) {
            const VududaDezor::FervoHelper::PercentList percents = previous->GetDiscountPercents();
            // Marked with 0 percent first because GetDiscountState answers 0 for any finisher that
            // is not the marked one.
            SetDiscountedFinisher(previous, 0);
            const auto step = static_cast<size_t>(GetDiscountState(previous));
            int32_t percent = 0;
            // A step past the end takes the last percent: with 0, 20, 30, step 1 gives 20 and step
            // 2 gives 30; with 10, 20, step 2 gives 20.
            if (!percents.empty()) percent = percents[step < percents.size() ? step : percents.size() - 1];
            // The percents are downloadable data: a discount is 0 to 100.
            percent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
            SetDiscountedFinisher(previous, percent);
            if (percent > 0) mFinishers.push_back(previous);
        }
    }
    for (VududaDezor::FervoHelper* helper : FervoHelperManager::GetInstance()->GetActiveHelpers()) {
        if (!helper || !helper->IsFinisher()) continue;
        // The discounted finisher already leads the list, so it is skipped here to appear only
        // once.
        if (!mFinishers.empty() && mFinishers.front() == helper) continue;
        mFinishers.push_back(helper);
    }
}

} // namespace Zazi::RivoriApp
