// A global rewards answer of the game server: the list is merged twice (a reward already held
// is kept, the second answer drops what it no longer lists) and the waiting reward is claimed,
// which grants what its items name to the player record.
#include "data/json/JsonDomDocument.h"
#include "data/json/JsonUtil.h"
#include "fuzz/FuzzSupport.h"
#include "game/powerups/FervoHelperCatalog.h"
#include "game/powerups/FervoHelperManager.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "server/EconomyAnswers.h"
#include "services/store/GlobalRewardsManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    using namespace Zazi::RivoriApp;
    namespace JsonUtil = Zazi::GameFoundation::JsonUtil;
    FuzzSupport::UseScratchHomeAndMessageServer();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"DeviceSettings"));
    const std::u16string helpers = FuzzSupport::Wide(std::string(FuzzSupport::PackageFolder()) + "/Assets/Coefficients/helper.json");
    store->LoadContainer(helpers.c_str(), u"", true);
    FervoHelperManager::GetInstance()->Load();
    FervoHelperCatalog catalog;
    FervoHelperCatalog::Register(&catalog);
    UserProfile::GetInstance()->GetNetworkUserProfile()->EnsurePlayerData();

    GlobalRewardsManager* rewards = GlobalRewardsManager::GetInstance();
    rewards->Init();
    for (int pass = 0; pass < 2; ++pass) {
        JsonUtil::JsonDocument document;
        JsonUtil::LoadDocumentFromBuffer(&document, data, size, true);
        NARC::EconomyAnswers::DeliverRewards(JsonUtil::GetRootObject(&document));
        rewards->ClaimActiveReward();
        rewards->RefreshState();
    }
    GlobalRewardsManager::DestroyInstance();
    FervoHelperCatalog::Register(nullptr);
    UserProfile::DestroyInstance();
    FervoHelperManager::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    return 0;
}
