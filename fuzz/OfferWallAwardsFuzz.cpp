// An answer of the offer-wall award service, as the award poller reads it: the awards it lists
// are summed, taken, credited and kept for their acknowledgement; reading the same answer
// again soon adds nothing.
#include "fuzz/FuzzSupport.h"
#include "profile/leveling/LevelingManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameTimeSystem.h"
#include "services/ads/SuperSonicAwards.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Zazi::RivoriApp;
    if (size > Zazi::RivoriApp::SuperSonicAwards::kMaxAnswerBytes + 1) return 0;
    FuzzSupport::UseScratchHomeAndMessageServer();
    static const bool timeSystem = Zazi::GameFoundation::GameTimeSystem::CreateInstance();
    (void)timeSystem;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    for (const char16_t* name : {u"DeviceSettings", u"GameDesignerCoefficients", u"LevelingAwards"}) {
        store->AddContainer(new JsonSettingsStore::Container(u"{}", name));
    }
    Profile::LevelingManager::GetInstance();
    UserProfile::GetInstance()->GetNetworkUserProfile()->EnsurePlayerData();
    auto* awards = new SuperSonicAwards();
    awards->AddRef();
    const std::string body(reinterpret_cast<const char*>(data), size);
    const int64_t ceiling = Zazi::Json::OutsideAmount::Ceiling(Zazi::Json::OutsideAmount::Kind::kCoins);
    const int32_t first = awards->ReadAnswer(body);
    FuzzSupport::CheckGrant(0, first, ceiling);
    if (awards->TakeCoins() != first) std::abort();
    awards->MarkTakenCredited();
    // An award that did not fit beside the others is taken by a later read; each is taken once,
    // so the same answer read again soon adds nothing.
    for (size_t reads = 0;; ++reads) {
        const int32_t more = awards->ReadAnswer(body);
        FuzzSupport::CheckGrant(0, more, ceiling);
        if (reads > size) std::abort();
        if (more == 0) break;
        awards->TakeCoins();
        awards->MarkTakenCredited();
    }
    awards->Stop();
    awards->Release();
    UserProfile::DestroyInstance();
    Profile::LevelingManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
