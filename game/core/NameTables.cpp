/*
 * Translates the names used in data files into numeric ids by scanning small constant tables from
 * the top. Most lookups share one exact, case-sensitive search, while the goal category lookup has
 * its own loop that ignores ASCII case. The way back from id to name exists for statistics, and
 * themes are named by a switch. The tables are constant and the returned texts are literals, so
 * callers free nothing and no order of calls matters.
 */
#include "game/core/NameTables.h"

#include <cstring>

namespace Zazi::RivoriCore {

namespace {

// The id is stored beside the name rather than taken from the array position, so a table may have
// gaps and its entries can be reordered without changing an id.
struct NamedId {
    const char* mName;
    int32_t mId;
};

// Ids 47 to 50 are known by name only; 37 and 46 have no name.
constexpr NamedId kStatistics[] = {
    {"pointsScored", 1},
    {"linesCleared", 2},
    {"singlesCleared", 3},
    {"doublesCleared", 4},
    {"triplesCleared", 5},
    {"rivoriCleared", 6},
    {"rivoriPlusCleared", 7},
    {"rivoriOrGreaterCleared", 8},
    {"backToBacks", 9},
    {"tSpins", 10},
    {"allClears", 11},
    {"frenzies", 12},
    {"multiplier", 13},
    {"cascades", 14},
    {"powerUpsTriggered", 15},
    {"pieceDropped", 16},
    {"secondsPlayed", 17},
    {"gamesPlayed", 18},
    {"daysPlayed", 19},
    {"firstPlaceFinishes", 20},
    {"friends", 21},
    {"invitesSent", 22},
    {"friendsPassed", 23},
    {"level", 24},
    {"challengesComplete", 25},
    {"challengeSetsComplete", 26},
    {"uniqueFinishers", 27},
    {"uniquePowerUpTrios", 28},
    {"upgradesUnlocked", 29},
    {"powerUpsUnlocked", 30},
    {"profilePicsUnlocked", 31},
    {"bonusSpinsUsed", 32},
    {"tournamentsJoins", 33},
    {"tournamentGamesPlayed", 34},
    {"tournamentsRepeated", 35},
    {"tournamentsWon", 36},
    {"tournamentsRetried", 38},
    {"tournamentDailyFervoWon", 39},
    {"tournamentSpecificPlayed", 40},
    {"tournamentMultiplePlayed", 41},
    {"battleGamesPlayed", 42},
    {"dailychallengeGamesPlayed", 43},
    {"battleGamesWon", 44},
    {"dailychallengeGamesCompleted", 45},
    {"skill_battleGamesWon_NoFriendliesNoRematches", 47},
    {"skill_tournamentsRanks_StandInTopTen", 48},
    {"retention_PowerUpUnlock", 49},
    {"skill_battleTrophiesWon", 50},
};
// Bounds the way back from id to name: "retention_PowerUpUnlock" gives 49, yet 49 gives the empty
// text.
constexpr int32_t kLastNamedStatistic = 45;

// An id means nothing without its table: "cascade" is 3 here and 2 among the scopes.
constexpr NamedId kGoalRequirements[] = {
    {"frenzy", 1},
    {"multiplier", 2},
    {"cascade", 3},
    {"backToBack", 4},
    {"powerUp", 5},
    {"powerUpInGame", 6},
    {"noPowerUpOrFinisherInGame", 7},
    {"finisher", 8},
    {"finisherInGame", 9},
    {"finisherInStreak", 10},
    {"fullyPoweredGame", 11},
    {"colorMatchLine", 12},
    {"multiColorLine", 13},
    {"powerUpMatchLine", 14},
    {"numPowerupsInGame", 15},
    {"finishUnderRank", 16},
    {"requiredTourney", 17},
    {"requiresHelperUnlock", 18},
};

constexpr NamedId kGoalScopes[] = {
    {"game", 1},
    {"cascade", 2},
    {"frenzy", 3},
    {"betweenElimination", 4},
    {"betweenEliminationOrTopout", 5},
    {"daily", 6},
    {"weeklyReset", 7},
};

// Ids start at 0 here and in the categories, so a caller must test for -1 rather than for zero.
constexpr NamedId kGoalKinds[] = {
    {"achievement", 0},
    {"challenge", 1},
    {"trackedChallenge", 2},
    {"tournamentChallenge", 3},
    {"skill", 4},
    {"retention", 5},
};

constexpr NamedId kGoalCategories[] = {
    {"challenge", 0},
    {"all", 1},
    {"standard", 2},
    {"tournament", 3},
    {"battle", 4},
    {"dailyChallenge", 5},
};

// N is deduced from the array, so the loop covers a table of whatever length without an end
// marker.
template <size_t N>
int32_t FindExact(const NamedId (&table)[N], const char* name) {
    if (!name) return -1;
    for (const NamedId& entry : table)
        if (std::strcmp(entry.mName, name) == 0) return entry.mId;
    return -1;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (FoldAscii(*a) != FoldAscii(*b)) return false;
    // The loop stops at the end of the shorter text, so equality also needs both to have ended:
    // "all" against "ALLY" stops on the terminator and 'Y' and fails.
    return *a == *b;
}

} // namespace

int32_t GetStatisticId(const char* name) { return FindExact(kStatistics, name); }

const char* GetStatisticName(int32_t id) {
    if (id < 1 || id > kLastNamedStatistic) return "";
    // Id 37 passes the range test but has no entry, so it runs through the table to the empty
    // text.
    for (const NamedId& entry : kStatistics)
        if (entry.mId == id) return entry.mName;
    return "";
}

int32_t GetGoalRequirementId(const char* name) { return FindExact(kGoalRequirements, name); }
int32_t GetGoalScopeId(const char* name) { return FindExact(kGoalScopes, name); }
int32_t GetGoalKindId(const char* name) { return FindExact(kGoalKinds, name); }

int32_t GetGoalCategoryId(const char* name) {
    if (!name) return -1;
    for (const NamedId& entry : kGoalCategories)
        if (EqualIgnoringCase(entry.mName, name)) return entry.mId;
    return -1;
}

const char* GetThemeName(int32_t theme) {
    switch (theme) {
    case 1:
        return "Retro";
    case 2:
        return "Holiday";
    default:
        return "";
    }
}

} // namespace Zazi::RivoriCore
