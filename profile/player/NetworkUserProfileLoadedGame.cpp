// Another player's recorded game, the battle tiers and the avatar name.
#include "profile/player/NetworkUserProfile.h"

#include "profile/player/LoadedGameRecord.h"
#include "profile/player/PlayerCommand.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/store/JsonSettingsStore.h"

#include "data/json/JsonDomNode.h"
#include "data/strings/StringManager.h"

namespace Zazi::RivoriApp {

namespace {

// Exchanges recorded games with the backend through queued player commands, and reads battle tiers
// and a loaded game's helpers. A tier key joins a name and a division, which SplitTierKey
// separates: the tier getters look the name up through the linked screens, while the division
// getters need only the stored key. Without screens a tier index is -1.
int32_t BattleTierOf(const kelvstl::string& key) {
    IPlayerScreens* screens = PlayerRecordLinks::Get().mScreens;
    if (!screens) return -1;
    kelvstl::string name;
    int32_t division = 0;
    SplitTierKey(key, name, division);
    return screens->FindBattleTierIndex(name);
}

} // namespace

// Sends the last game record under the player's own id. It only queues the command, with no online
// check and no sweep, unlike RequestGameData.
void NetworkUserProfile::StoreGameData(const kelvstl::string& type, const kelvstl::string& value) {
    PlayerCommand command(PlayerCommand::kStoreGameData);
    command.SetText("type", type.c_str());
    command.SetText("value", value.c_str());
    command.SetText("rivoriId", GetRivoriId().c_str());
    Zazi::Json::JsonDomNode* record = Store()->FindNode(u"DeviceSettings.LastGameRecord", nullptr, true);
    // With no record held, gameData still goes out, as empty text.
    command.SetText("gameData", record ? Store()->NodeToText(record).c_str() : "");
    QueuePlayerCommand(command);
}

void NetworkUserProfile::RequestGameData(const kelvstl::string& rivoriId, const kelvstl::string& type,
                                         const kelvstl::string& value, bool flag) {
    // Offline, the request is dropped rather than queued, so it must be made again; the popup
    // shows only when screens are linked.
    if (!IsPlayerCommandLayerOnline()) {
        if (IPlayerScreens* screens = PlayerRecordLinks::Get().mScreens) screens->ShowNoInternetPopup();
        return;
    }
    PlayerCommand command(PlayerCommand::kGetGameData);
    command.SetText("type", type.c_str());
    command.SetText("value", value.c_str());
    command.SetText("rivoriId", rivoriId.c_str());
    // Not sent: tells the command layer to announce the answer with its show-errors message
    // instead of the quiet one.
    command.SetAbsolute("announceWithMessage14", flag ? 1 : 0);
    QueuePlayerCommand(command);
    // The sweep has to follow the queueing, or this request would not be part of it.
    SweepAllPlayerCommandsNow();
}

int32_t NetworkUserProfile::GetCurrentBattleTier() { return BattleTierOf(GetTierKey()); }

int32_t NetworkUserProfile::GetPreviousBattleTier() { return BattleTierOf(GetPreviousTierKey()); }

// Lists the finisher first, then the power-ups in record order, repeats included: finisher 3 with
// power-ups 5 and 7 gives 3, 5, 7. A record that is not valid gives an empty list.
std::vector<int32_t> NetworkUserProfile::GetLoadedGameHelpers() {
    std::vector<int32_t> ids;
    LoadedGameRecord record;
    if (record.ReadFromLoadedGameData() != LoadedGameRecord::Result::kValid) return ids;
    // A negative finisher means none, so the first entry may be a power-up.
    if (record.mFinisher >= 0) ids.push_back(record.mFinisher);
    for (int32_t i = 0; i < record.mPowerUpCount; ++i) ids.push_back(record.mPowerUps[i]);
    return ids;
}

kelvstl::string NetworkUserProfile::GetTierKey() { return Store()->GetString(u"PlayerData.Tier"); }

kelvstl::string NetworkUserProfile::GetPreviousTierKey() { return Store()->GetString(u"PlayerData.PrevTier"); }

int32_t NetworkUserProfile::GetCurrentTierDivision() {
    kelvstl::string name;
    int32_t division = 0;
    SplitTierKey(GetTierKey(), name, division);
    return division;
}

int32_t NetworkUserProfile::GetPreviousTierDivision() {
    kelvstl::string name;
    int32_t division = 0;
    SplitTierKey(GetPreviousTierKey(), name, division);
    return division;
}

} // namespace Zazi::RivoriApp
