// The goal, daily-challenge and daily-challenge tutorial containers of a download, in one input
// (three parts), read by the goal manager as after a reload: goals, the day's set and the
// tutorial's sets, each record read twice as a second reload reads it again in place.
#include "fuzz/FuzzSupport.h"
#include "profile/player/StatsManager.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "screens/goals/GoalManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const char16_t* const kGoalContainers[] = {u"Goals", u"DailyChallenge", u"DailyChallengeFtue"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    FuzzSupport::UseScratchHome();
    if (!Zazi::GameFoundation::GameMessaging::GetServer()) Zazi::GameFoundation::GameMessaging::CreateServer(nullptr);
    const std::vector<std::string> parts = FuzzSupport::SplitParts(data, size, 3);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::u16string text = FuzzSupport::Latin1FromBytes(reinterpret_cast<const uint8_t*>(parts[i].data()), parts[i].size());
        store->AddContainer(new JsonSettingsStore::Container(text.c_str(), kGoalContainers[i]));
    }
    Zazi::RivoriApp::GoalManager* manager = Zazi::RivoriApp::GoalManager::GetInstance();
    for (int pass = 0; pass < 2; ++pass) {
        manager->LoadGoals(true);
        manager->LoadDailyChallenges(true);
    }
    manager->IsDailyChallengeFtueDone();
    manager->GetDailyChallengeTimeLeftMs();
    Zazi::RivoriApp::GoalManager::DestroyInstance();
    Zazi::RivoriApp::StatsManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
