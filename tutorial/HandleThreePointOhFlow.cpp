/*
 * As the splash screen leaves, one script step takes the network profile, if there is one, and
 * grants it the newer unlock ids that its older ones call for.
 */
#include "tutorial/HandleThreePointOhFlow.h"

#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "screens/framework/MenuFTUEScript.h"

namespace Zazi::RivoriApp::Scripting {

HandleThreePointOhFlow::HandleThreePointOhFlow() {
    AddScript(kScreen, kMsgSplashLeaving, MenuFTUEScript::kGameServer, [] {
        if (NetworkUserProfile* profile = UserProfile::GetInstance()->GetNetworkUserProfile()) MigrateUnlocks(*profile);
    });
}

void HandleThreePointOhFlow::MigrateUnlocks(NetworkUserProfile& profile) {
    // Adding an id the profile already holds does nothing, so overlapping lines add each id once.
    if (profile.IsUnlocked(1112)) profile.AddUnlock(1152);
    if (profile.IsUnlocked(1125)) {
        profile.AddUnlock(1132);
        profile.AddUnlock(1148);
    }
    if (profile.IsUnlocked(1126)) {
        profile.AddUnlock(1132);
        profile.AddUnlock(1148);
    }
    // Either id is enough: a profile holding only 1119 still gets both 1147 and 1152.
    if (profile.IsUnlocked(1105) || profile.IsUnlocked(1119)) {
        profile.AddUnlock(1147);
        profile.AddUnlock(1152);
    }
    // Added whether or not an older id matched, so a profile with none of them is marked too.
    profile.AddUnlock(kUnlockMigrated);
}

} // namespace Zazi::RivoriApp::Scripting
