/*
 * Serves the text requests of the tournament records by passing them to the application's string
 * lookup and formatters, with the constructor and destructor managing the link through which it is
 * reached.
 */
#include "screens/tournaments/TournamentTexts.h"

#include "app/AppUtilities.h"
#include "app/TextFormatting.h"

namespace Zazi::RivoriApp {

TournamentTexts::TournamentTexts() { StatsLinks::Get().mTournamentTexts = this; }

TournamentTexts::~TournamentTexts() {
    // A newer instance may have taken the link: with A made before B, destroying A must leave B
    // registered.
    if (StatsLinks::Get().mTournamentTexts == this) StatsLinks::Get().mTournamentTexts = nullptr;
}

kelvstl::string TournamentTexts::GetString(const char* id) { return GetLocalizedText(id); }

kelvstl::string TournamentTexts::FormatNumber(int32_t value) {
    return FormatNumberWithSeparator(value, GetThousandsSeparator());
}

// The qualified name is needed, since the bare one would find this method again and recurse
// without end.
kelvstl::string TournamentTexts::FormatOrdinal(int32_t value) { return Zazi::RivoriApp::FormatOrdinal(value); }

kelvstl::string TournamentTexts::FormatDuration(int64_t milliseconds) { return Zazi::RivoriApp::FormatDuration(milliseconds); }

kelvstl::string TournamentTexts::FormatPrice(int32_t value) { return FormatShortNumber(value, ShortNumberForm::kExact); }

kelvstl::string TournamentTexts::FillTemplate(const char* id, const kelvstl::string& argument) {
    kelvstl::string filled;
    if (ApplyCheckedTemplate(GetLocalizedText(id), {argument}, filled)) return filled;
    return argument;
}

} // namespace Zazi::RivoriApp
