#pragma once
// Reads the goal and daily-challenge records of the data store into the records the statistics
// manager counts with. The records live below the game's name tables and rules, so their
// reading lives here, beside the goal manager that owns them.
//
// Reading never fails: an absent key keeps the value the record held, a text outside its
// vocabulary becomes -1, and a member of the wrong kind is skipped. Every array is walked once,
// so the work is bounded by the record's own size.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
}
namespace Zazi::RivoriCore {
class CustomRules;
}

namespace Zazi::RivoriApp {

class DailyChallenge;
class DailyChallengeGoal;
class Goal;
class Tournament;

class GoalRecordReader {
public:
    // One goal record ("Goals.goals" element); the conditions, prizes and additional
    // information are read afresh, so a second read leaves one copy of each.
    static void ReadGoal(Goal& goal, Json::JsonDomNode* node);

    // One daily-challenge record. Its "rules" go into the rules object given, which the caller
    // owns and hands to the challenge; objectives and rewards are read afresh.
    static void ReadDailyChallenge(DailyChallenge& challenge, RivoriCore::CustomRules& rules, Json::JsonDomNode* node);

    // One tournament record ("Tournaments.tournaments" element) and the player's record of it
    // ("Tournaments.playerTournaments" element, or null). Its "rules" go into the rules object
    // given, which the caller owns and hands to the tournament; prizes and conditions are read
    // afresh, and the rule texts and required power-ups are made from the rules.
    static void ReadTournament(Tournament& tournament, RivoriCore::CustomRules& rules, Json::JsonDomNode* node,
                               Json::JsonDomNode* player);
    // The short and long text of a displayed tournament rule key; empty for another key.
    static kelvstl::string GetRuleShortText(const RivoriCore::CustomRules& rules, const kelvstl::string& key);
    static kelvstl::string GetRuleLongText(const RivoriCore::CustomRules& rules, const kelvstl::string& key);
    // The required-power-up rule's text with the power-up's localised name; empty when no
    // power-up has that id.
    static kelvstl::string FormatRequiredPowerUpRule(int32_t powerUpId);

    // The objective's localised texts by its statistic, with the target filled in.
    static void BuildObjectiveTexts(DailyChallengeGoal& objective);
    // The short and long texts of the challenge's displayed rules and of its game time.
    static void BuildRuleTexts(DailyChallenge& challenge);

    // "coins" 0, "spins" 1, "power_ups" 2, "finishers" 3 (in any letter case), else -1.
    static int32_t RewardTypeFromName(const kelvstl::string& name);
    // The table's text; "UNKNOWN" for another value and the empty text for -1.
    static const char* RewardTypeToName(int32_t type);
};

} // namespace Zazi::RivoriApp
