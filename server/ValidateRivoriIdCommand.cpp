#include "server/ValidateRivoriIdCommand.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordStore.h"
#include "profile/player/UserProfile.h"
#include "profile/store/JsonSettingsStore.h"

namespace Zazi::RivoriApp::NARC {

bool ValidateRivoriIdCommand::HandleSuccess(Zazi::Json::JsonDomNode* response) {
    if (!response) return false;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    kelvstl::string id;
    kelvstl::string token;
    if (!store->TryGetString(u"rivoriId", id, response) || id.empty()) return false;
    store->TryGetString(u"stutsRub", token, response);

    UserProfile* user = UserProfile::GetInstance();
    NetworkUserProfile* profile = user->GetNetworkUserProfile();
    if (profile->GetPlayerDataString(u"RivoriId") != id) profile->SetRivoriId(id.c_str(), 0);
    // An answer without a token keeps the one the player has: storing nothing would wipe it
    // and ask for validation again.
    if (!token.empty()) profile->SetStutsRub(token.c_str());
    profile->SetIdValidated(true);
    SendGameMessage(kMessageIdValidated, nullptr);
    user->SetLastKnownRivoriId(id);
    user->SetLastKnownToken(profile->GetStutsRub());
    user->EnsurePlayerDataDefaults();
    user->SaveSettings();
    return true;
}

} // namespace Zazi::RivoriApp::NARC
