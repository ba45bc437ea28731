#include "server/CommandCodes.h"

#include <cstring>

namespace Zazi::RivoriApp::NARC {

namespace {

constexpr const char* kResultNames[] = {"SUCCESS", "WARNING", "FAILURE", "FATAL", "TIMEOUT"};
constexpr int32_t kResultCount = static_cast<int32_t>(sizeof(kResultNames) / sizeof(kResultNames[0]));

constexpr const char kUnknownMessage[] = "UNKNOWN MESSAGE";
constexpr const char kSomethingWrong[] = "STRID_CORE_BATTLE_ERROR_SOMETHING_WRONG_RETRY";

struct MessageEntry {
    const char* mName;
    const char* mStringId;
};

// Codes 7, 10 and 18 have no name of their own.
constexpr MessageEntry kMessages[] = {
    {"FIND_BATTLE_OPPONENTS_SUCCEEDED", kSomethingWrong},
    {"TOO_EARLY_FOR_FINDING_BATTLE_OPPONENTS", "STRID_CORE_BATTLE_ERROR_EARLY_FOR_FINDING"},
    {"BATTLE_FTUE_NOT_COMPLETED", "STRID_CORE_BATTLE_ERROR_FTUE_NOT_COMPLETED"},
    {"MAX_BATTLE_OPPONENTS_THRESHOLD_REACHED", "STRID_CORE_BATTLE_ERROR_OPPONENTS_THRESHOLD_REACHED"},
    {"NO_BATTLE_OPPONENTS_FOUND", "STRID_CORE_BATTLE_ERROR_NO_OPPONENTS_FOUND_RETRY"},
    {"FIND_BATTLE_OPPONENTS_FAILED", kSomethingWrong},
    {"FIND_BATTLE_OPPONENTS_TIMEDOUT", kSomethingWrong},
    {kUnknownMessage, kSomethingWrong},
    {"SERVER_FAILED_TO_SERVE_FTUE_BOT", kSomethingWrong},
    {"SERVER_FAILED_TO_RETRIEVE_BATTLES", kSomethingWrong},
    {kUnknownMessage, kSomethingWrong},
    {"UPDATE_BATTLE_SUCCEEDED", kSomethingWrong},
    {"BATTLE_ALREADY_EXPIRED", "STRID_CORE_BATTLE_ERROR_ALREADY_EXPIRED"},
    {"BATTLE_CONCURRENT_MODIFICATION_ERROR", kSomethingWrong},
    {"CONCURRENT_MODIFICATION_ERROR", kSomethingWrong},
    {"INVALID_OR_MISSING_BATTLE_UPDATE_REQUEST_DATA", kSomethingWrong},
    {"INVALID_BATTLE_UPDATE_COMMAND", kSomethingWrong},
    {"UNEXPECTED_BATTLE_UPDATE_COMMAND", kSomethingWrong},
    {kUnknownMessage, kSomethingWrong},
    {"LEADERBOARD_IS_UNDER_MAINTENANCE", kSomethingWrong},
    {"SERVER_FAILED_TO_RETRIEVE_BATTLE_LEADERBOARD", kSomethingWrong},
    {"REQUESTED_LEADERBOARD_IS_EMPTY", "STRID_CORE_LEADERBOARD_NORECORDS"},
    {"PLAYER_IS_YET_TO_BE_PART_OF_A_VALID_TIER", "STRID_CORE_BATTLES_LEADERBOARD_UNLOCK"},
    {"PLAYER_IS_NOT_RANKED", "STRID_CORE_LEADERBOARD_NORANK"},
    {"PLAYER_RANK_IS_BEING_CALCULATED", "STRID_CORE_LEADERBOARD_FETCHINGRANK"},
    {"PLAYER_CANNOT_BE_A_PART_OF_ANY_LEADERBOARD_YET", "STRID_CORE_LEADERBOARD_FTUENOTCOMPLETE"},
    {"SERVER_FAILED_TO_FETCH_PLAYER_AND_SURROUNDING_RANKS", "STRID_CORE_LEADERBOARD_RANKFAILED"},
    {"SERVER_FAILED_TO_FETCH_ENOUGH_SURROUNDING_RANKS", "STRID_CORE_LEADERBOARD_RANKFAILED"},
    {"TOO_EARLY_TO_GET_TIER_TOP_PLAYERS", kSomethingWrong},
    {"INVALID_REQUEST_DATA", kSomethingWrong},
    {"SERVER_FAILED_TO_RETRIEVE_TIER_TOP_PLAYERS", kSomethingWrong},
};
constexpr int32_t kMessageCount = static_cast<int32_t>(sizeof(kMessages) / sizeof(kMessages[0]));

} // namespace

const char* ResultCodeName(int32_t code) { return code >= 0 && code < kResultCount ? kResultNames[code] : "UNKNOWN"; }

int32_t ParseResultCode(const char* text) {
    if (!text) return -1;
    for (int32_t code = 0; code < kResultCount; ++code) {
        if (std::strcmp(text, kResultNames[code]) == 0) return code;
    }
    return -1;
}

const char* MessageCodeName(int32_t code) { return code >= 0 && code < kMessageCount ? kMessages[code].mName : kUnknownMessage; }

int32_t ParseMessageCode(const char* text) {
    if (!text) return -1;
    for (int32_t code = 0; code < kMessageCount; ++code) {
        if (std::strcmp(text, kMessages[code].mName) == 0) return code;
    }
    return -1;
}

bool IsValidMessageCode(int32_t code) { return code >= 1 && code <= 30; }

bool IsRetryableMessageCode(int32_t code) {
    switch (code) {
    case 1: case 2: case 3: case 12: case 15: case 16: return false;
    default: return true;
    }
}

const char* MessageCodeToStringId(int32_t code) {
    return code >= 0 && code < kMessageCount ? kMessages[code].mStringId : kSomethingWrong;
}

} // namespace Zazi::RivoriApp::NARC
