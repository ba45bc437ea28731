// The battle tier file and the daily battle quest weights of a download, in one input (two
// parts), read by the tier manager at start-up; then every lookup the screens make of tiers,
// sub-tiers and quest rewards, and the quest reward drawn for each tier.
#include "data/json/JsonUtil.h"
#include "fuzz/FuzzSupport.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "screens/battles/BattleTierManager.h"
#include "screens/battles/DailyBattleQuestManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace Zazi::RivoriApp;

// The order matters: part i of the input becomes container i, so the first part is the tier file
// and the second the quest weights. SplitParts is asked for two parts to match.
const char16_t* const kTierContainers[] = {u"BattleTiers", u"DailyBattleQuestWeights"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    FuzzSupport::UseScratchHomeAndMessageServer();
    const std::vector<std::string> parts = FuzzSupport::SplitParts(data, size, 2);
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(u"{}", u"DeviceSettings"));
    UserProfile::GetInstance()->GetNetworkUserProfile()->EnsurePlayerData();
    for (size_t i = 0; i < parts.size(); ++i) {
        // Each byte becomes one UTF-16 unit (0xE9 becomes U+00E9), so no input is refused for bad
        // encoding. The text is passed on as a C string, so a zero byte ends it.
        const std::u16string text = FuzzSupport::Latin1FromBytes(reinterpret_cast<const uint8_t*>(parts[i].data()), parts[i].size());
        store->AddContainer(new JsonSettingsStore::Container(text.c_str(), kTierContainers[i]));
    }
    BattleTierManager* tiers = BattleTierManager::GetInstance();
    // Both managers are initialised after the containers have been added, since those hold the
    // files under test.
    tiers->Init();
    DailyBattleQuestManager* quest = DailyBattleQuestManager::GetInstance();
    quest->Init();
    // Starts one below the first index and ends one past the count: three tiers give -1 to 3. The
    // limit of 64 bounds the work when a file lists very many tiers.
    for (int32_t index = -1; index <= tiers->GetTierCount() && index < 64; ++index) {
        const BattleTier* tier = tiers->FindTier(index);
        if (!tier) continue;
        for (int32_t position = -1; position <= tier->GetSubTierCount(); ++position) {
            // Looks the sub-tier up again by the number stored in it, which comes from the file
            // and need not equal its position.
            if (const BattleSubTier* sub = tier->GetSubTierAt(position)) tier->FindSubTier(sub->mSubIndex);
        }
        // A tier named SILVER gives the current key "SILVER-2" and the previous key "SILVER-1", a
        // change of sub-tier within one tier. The file need not define either sub-tier.
        const kelvstl::string key = tier->mName + "-2";
        tiers->ParseTierKey(key);
        store->SetString(u"PlayerData.Tier", key.c_str());
        store->SetString(u"PlayerData.PrevTier", (tier->mName + "-1").c_str());
        tiers->GetTierChange();
        tiers->UpdateDisplayedTierChange();
        if (const BattleTierDBQReward* reward = tier->GetQuestReward()) {
            // Both ends of the loop lie outside the list, so an empty list is still asked for
            // positions -1 and 0.
            for (int32_t position = -1; position <= reward->GetPowerUpTypeCount(); ++position) reward->GetPowerUpType(position);
            for (int32_t position = -1; position <= reward->GetFinisherTypeCount(); ++position) reward->GetFinisherType(position);
            for (int32_t kind : {BattleTierDBQRewardType::kPowerUp, BattleTierDBQRewardType::kFinisher}) {
                DailyBattleQuestManager::ChooseByWeight(*reward, kind, 0);
            }
        }
        // Drawn even when the tier has no quest reward, with the player's stored tier set to this
        // one.
        quest->DrawQuestRewards();
        // The next tier draws afresh: another quest.
        Zazi::GameFoundation::JsonUtil::JsonDocument document;
        // The quest number follows the index, so it differs on every pass: index 0 gives 100 and
        // index 1 gives 101, in both places of the reply.
        const std::string reply = R"({"questId":)" + std::to_string(index + 100) + R"(,"battleQuest":{"questId":)" + std::to_string(index + 100) + "}}";
        Zazi::GameFoundation::JsonUtil::LoadDocumentFromBuffer(&document, reply.data(), reply.size(), true);
        quest->ReadQuest(Zazi::GameFoundation::JsonUtil::GetRootObject(&document));
    }
    // The managers are destroyed before the profile and store, and the queue is emptied last so
    // that no message waits for the next input.
    DailyBattleQuestManager::DestroyInstance();
    BattleTierManager::DestroyInstance();
    UserProfile::DestroyInstance();
    JsonSettingsStore::DestroyInstance();
    Zazi::GameFoundation::GameMessaging::GetServer()->ProcessQueue();
    return 0;
}
