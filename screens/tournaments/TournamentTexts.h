#pragma once
// The texts of the tournament records, from the application's string tables and formatters:
// registered as the statistics manager's tournament-text link while it lives.
#include "profile/player/StatsLinks.h"

namespace Zazi::RivoriApp {

class TournamentTexts : public ITournamentTexts {
public:
    TournamentTexts();
    ~TournamentTexts() override;
    TournamentTexts(const TournamentTexts&) = delete;
    TournamentTexts& operator=(const TournamentTexts&) = delete;

    kelvstl::string GetString(const char* id) override;
    kelvstl::string FormatNumber(int32_t value) override;
    kelvstl::string FormatOrdinal(int32_t value) override;
    kelvstl::string FormatDuration(int64_t milliseconds) override;
    kelvstl::string FormatPrice(int32_t value) override;
    // A template that does not hold exactly one "%s" gives the argument alone.
    kelvstl::string FillTemplate(const char* id, const kelvstl::string& argument) override;
};

} // namespace Zazi::RivoriApp
