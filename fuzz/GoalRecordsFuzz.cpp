// The goal, daily-challenge, daily-challenge tutorial and tournament containers of a download, in
// one input (up to four parts), read by the goal manager as after a reload: goals, the day's set,
// the tutorial's sets and the tournaments, each record read twice as a second reload reads it
// again in place; every prize read must have passed the amount rule.
#include "fuzz/FuzzSupport.h"
#include "profile/player/GoalRecords.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/Tournament.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "screens/goals/GoalManager.h"

#include <cstddef>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char16_t* const kGoalContainers[] = {u"Goals", u"DailyChallenge", u"DailyChallengeFtue", u"Tournaments"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    FuzzSupport::UseScratchHome();
    if (!Zazi::GameFoundation::GameMessaging::GetServer()) Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
    const std::vector<std::string> parts = FuzzSupport::SplitParts(data, size, 4);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::u16string text = FuzzSupport::Latin1FromBytes(reinterpret_cast<const uint8_t*>(parts[i].data()), parts[i].size());
        store->AddContainer(new JsonSettingsStore::Container(text.c_str(), kGoalContainers[i]));
    }
    Zazi::RivoriApp::GoalManager* manager = Zazi::RivoriApp::GoalManager::GetInstance();
    for (int pass = 0; pass < 2; ++pass) {
        manager->LoadGoals(true);
        manager->LoadDailyChallenges(true);
        manager->UpdateTournaments();
    }
    // Every prize read passed the amount rule, and every tournament prize names a checked range:
    // nobody without a standing is paid.
    const int64_t coins = Zazi::Json::OutsideAmount::Ceiling(Zazi::Json::OutsideAmount::Kind::kCoins);
    const int64_t uses = Zazi::Json::OutsideAmount::Ceiling(Zazi::Json::OutsideAmount::Kind::kHelperUses);
    for (const auto* goal : manager->GetGoals()) {
        if (!goal) continue;
        for (const Zazi::RivoriApp::PrizeInstance& prize : goal->mPrizes) {
            if (prize.mKind == Zazi::RivoriApp::PrizeInstance::kKindCoins) FuzzSupport::CheckGrant(0, prize.mAmount, coins);
            for (const auto& helper : prize.mHelpers) FuzzSupport::CheckGrant(0, helper.second, uses);
        }
    }
    for (const auto* tournament : manager->GetTournaments()) {
        if (!tournament) continue;
        for (const Zazi::RivoriApp::PrizeInstance& prize : tournament->mPrizes) {
            FuzzSupport::CheckGrant(0, prize.mAmount, coins);
            if (prize.mMinPosition < 0 || prize.mMaxPosition < 1 || prize.mMinPosition > prize.mMaxPosition) std::abort();
        }
        for (int32_t standing : {0, -1, INT32_MIN}) {
            if (tournament->FindPrizeForPosition(standing)) std::abort();
        }
    }
    manager->IsDailyChallengeFtueDone();
    manager->GetDailyChallengeTimeLeftMs();
    Zazi::RivoriApp::GoalManager::DestroyInstance();
    Zazi::RivoriApp::StatsManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
