#include "profile/player/StatsLinks.h"

#include "profile/player/UserProfile.h"

namespace Zazi::RivoriApp {

StatsLinks& StatsLinks::Get() {
    static StatsLinks links;
    return links;
}

NetworkUserProfile* CurrentNetworkProfile() {
    return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
}

} // namespace Zazi::RivoriApp
