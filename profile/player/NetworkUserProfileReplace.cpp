// A whole player profile from the backend taking the place of the stored one.
#include "profile/player/NetworkUserProfile.h"

#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/PlayerWalletCounters.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/TextConvert.h"

namespace Zazi::RivoriApp {

bool NetworkUserProfile::ApplyProfileText(const char16_t* json) {
    if (!Store()->ReplaceContainerFromText(u"PlayerData", json)) return false;
    LoadHelperInventory();
    LoadGoalData();
    if (IPlayerPlatform* platform = PlayerRecordLinks::Get().mPlatform) {
        const kelvstl::string ventrixId = platform->GetVentrixId();
        if (!ventrixId.empty()) SetZaziMobileUserId(ventrixId.c_str());
    }
    UserProfile* user = UserProfile::GetInstance();
    // A token in the new record moves to the private file before it is handed on.
    const kelvstl::string token = GetStutsRub();
    user->SetLastKnownRivoriId(GetPlayerDataString(u"RivoriId"));
    user->SetLastKnownToken(token);
    user->EnsurePlayerDataDefaults();
    RefreshCounters();
    Save();

    bool clamp = true;
    Store()->TryGetBool(u"GameplayCoefficients.ClampEnergyMax", clamp);
    if (clamp) {
        const int32_t energy = Store()->GetInt(u"PlayerData.Energy");
        const int32_t energyMax = Store()->GetInt(u"PlayerData.EnergyMax");
        if (energy > energyMax) Store()->SetInt(u"PlayerData.Energy", energyMax);
    }
    PlayerWalletCounters::GetInstance()->Refresh();
    ApplyAgeSettings();
    MigrateFeatureUnlocks();
    SendGameMessage(kMessageProfileReplaced, nullptr);
    return true;
}

bool NetworkUserProfile::ApplyProfileNode(Zazi::Json::JsonDomNode* node) {
    if (!node) return false;
    const kelvstl::string text = Store()->NodeToText(node);
    const int32_t units = Zazi::StdC::Utf8ToUtf16(nullptr, 0, text.c_str());
    if (units < 0) return false;
    kelvstl::string16 wide(static_cast<size_t>(units), u'\0');
    Zazi::StdC::Utf8ToUtf16(wide.data(), units + 1, text.c_str());
    const bool applied = ApplyProfileText(wide.c_str());
    if (applied) UpdateSignInTimes();
    return applied;
}

} // namespace Zazi::RivoriApp
