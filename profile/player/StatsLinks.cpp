/*
 * Keeps the one set of service links for the whole program and answers for links that are not
 * registered. Each tournament text function reads the text link anew on each call, so registering
 * or clearing it takes effect at the next text.
 */
#include "profile/player/StatsLinks.h"

#include "profile/player/UserProfile.h"

#include <string>

namespace Zazi::RivoriApp {

StatsLinks& StatsLinks::Get() {
    // Made on the first call, so a subsystem can register its link during start-up whatever the
    // order in which other statics are initialised.
    static StatsLinks links;
    return links;
}

NetworkUserProfile* CurrentNetworkProfile() {
    // Asks HasInstance first, so GetInstance is not called while there is no profile.
    return UserProfile::HasInstance() ? UserProfile::GetInstance()->GetNetworkUserProfile() : nullptr;
}

kelvstl::string TournamentString(const char* id) {
    ITournamentTexts* texts = StatsLinks::Get().mTournamentTexts;
    return texts ? texts->GetString(id) : kelvstl::string(id);
}

kelvstl::string TournamentNumber(int32_t value) {
    ITournamentTexts* texts = StatsLinks::Get().mTournamentTexts;
    return texts ? texts->FormatNumber(value) : kelvstl::string(std::to_string(value).c_str());
}

kelvstl::string TournamentOrdinal(int32_t value) {
    ITournamentTexts* texts = StatsLinks::Get().mTournamentTexts;
    return texts ? texts->FormatOrdinal(value) : kelvstl::string(std::to_string(value).c_str());
}

kelvstl::string TournamentDuration(int64_t milliseconds) {
    ITournamentTexts* texts = StatsLinks::Get().mTournamentTexts;
    // No plain form stands in for a duration, so callers must be ready for empty text.
    return texts ? texts->FormatDuration(milliseconds) : kelvstl::string();
}

kelvstl::string TournamentPrice(int32_t value) {
    ITournamentTexts* texts = StatsLinks::Get().mTournamentTexts;
    return texts ? texts->FormatPrice(value) : kelvstl::string(std::to_string(value).c_str());
}

kelvstl::string TournamentTemplate(const char* id, const kelvstl::string& argument) {
    ITournamentTexts* texts = StatsLinks::Get().mTournamentTexts;
    return texts ? texts->FillTemplate(id, argument) : kelvstl::string(id);
}

} // namespace Zazi::RivoriApp
