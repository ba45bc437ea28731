#include "profile/player/UserProfile.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp {

UserProfile::UserProfile() : mNetworkUserProfile(new NetworkUserProfile()) {}

UserProfile::~UserProfile() { delete mNetworkUserProfile; }

void UserProfile::LoadSettings() {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    const struct {
        const char16_t* path;
        const char16_t* name;
        bool startEmpty;  // PlayerData starts from the record's defaults instead
    } files[] = {
        {u"Coefficients/DeviceSettings.json", u"DeviceSettings", true},
        {u"Coefficients/PlayerData.json", u"PlayerData", false},
        {u"Coefficients/BonusBoards.json", u"BonusBoards", true},
    };
    for (const auto& file : files) {
        if (store->Load(file.path) && store->GetRoot(file.name)) continue;
        if (file.startEmpty) store->AddContainer(new JsonSettingsStore::Container(u"{}", file.name));
    }
    mNetworkUserProfile->EnsurePlayerData();
    mNetworkUserProfile->LoadHelperInventory();
}

bool UserProfile::SaveSettings() {
    ++mSaveCount;
    mNetworkUserProfile->SaveHelperInventory();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    bool saved = true;
    // A container that is not loaded has nothing to save; only a failed write counts.
    for (const char16_t* name : {u"DeviceSettings", u"PlayerData", u"BonusBoards"}) {
        if (store->FindContainer(name) && !store->SaveContainer(name)) saved = false;
    }
    mNetworkUserProfile->RefreshCounters();
    return saved;
}

int32_t UserProfile::GetSPLeaderboardScore() {
    return JsonSettingsStore::GetInstance()->GetInt(u"DeviceSettings.SPLeaderboardResponse.currentSPLBScore.Score");
}

void UserProfile::SetSPLeaderboardScore(int32_t score) {
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // The path is made when missing: a fresh device has no leaderboard response yet.
    if (!store->GetObject(u"DeviceSettings.SPLeaderboardResponse", nullptr, true))
        store->CreateObject(u"DeviceSettings.SPLeaderboardResponse");
    if (!store->GetObject(u"DeviceSettings.SPLeaderboardResponse.currentSPLBScore", nullptr, true))
        store->CreateObject(u"DeviceSettings.SPLeaderboardResponse.currentSPLBScore");
    store->SetInt(u"DeviceSettings.SPLeaderboardResponse.currentSPLBScore.Score", score);
}

void UserProfile::SetLastRankUpTime(int64_t seconds) {
    JsonSettingsStore::GetInstance()->SetInt64(u"DeviceSettings.LastRankUpTimeInSeconds", seconds);
}

} // namespace Zazi::RivoriApp
