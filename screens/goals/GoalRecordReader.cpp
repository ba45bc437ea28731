#include "screens/goals/GoalRecordReader.h"

#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "game/core/CustomRules.h"
#include "game/core/NameTables.h"
#include "profile/player/GoalRecords.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/OutsideText.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/Tournament.h"
#include "profile/store/JsonSettingsStore.h"
#include "screens/hud/GoldRushRules.h"

#include <cstring>
#include <string>

namespace Zazi::RivoriApp {

namespace {

using Json::JsonDomNode;

constexpr int32_t kGoalSectionChallenge = 0;
constexpr int32_t kGoalSectionTournament = 3;
constexpr int32_t kStatPointsScored = 1;

JsonSettingsStore* RecordStore() { return JsonSettingsStore::GetInstance(); }

bool IsObject(const JsonDomNode* node) { return node && node->mKind == JsonDomNode::kKindObject; }

// The member of that name of an object node, or null; the name is one component (no dots).
JsonDomNode* MemberOf(JsonDomNode* node, const char16_t* name) {
    return IsObject(node) ? RecordStore()->FindNode(name, node, true) : nullptr;
}

Json::JsonDomArray* ArrayMember(JsonDomNode* node, const char16_t* name) {
    JsonDomNode* member = MemberOf(node, name);
    return member && member->mKind == JsonDomNode::kKindArray ? member->AsJsonDomArray() : nullptr;
}

// Reads into out only when the key is there and holds a value of the kind: a member of another
// kind keeps what the record held, as an absent one does.
void ReadText(JsonDomNode* node, const char16_t* key, kelvstl::string& out) {
    JsonDomNode* member = MemberOf(node, key);
    if (member && member->mKind == JsonDomNode::kKindString) RecordStore()->TryGetString(key, out, node);
}

// A whole number read at its full width within its kind's range; anything else keeps what the
// record held. A score from a server is the best a new game must beat: one beyond 32 bits must
// not pass as its low bits, nor one below zero.
void ReadInt(JsonDomNode* node, const char16_t* key, Json::OutsideAmount::Kind kind, int32_t& out) {
    RecordStore()->ReadGain(key, kind, out, node);
}

// A field that may lie below zero (a rank's change, a condition's parameter), at full width.
void ReadSigned(JsonDomNode* node, const char16_t* key, int32_t& out) {
    RecordStore()->ReadField(key, INT32_MIN, INT32_MAX, out, node);
}

void ReadBool(JsonDomNode* node, const char16_t* key, bool& out) {
    JsonDomNode* member = MemberOf(node, key);
    if (member && member->mKind == JsonDomNode::kKindBool) RecordStore()->TryGetBool(key, out, node);
}

// A prize's amount at its full width, through the rule: false only when the rule refuses it; a
// member absent or not an integer offers nothing and leaves out as it was.
bool ReadPrizeGain(JsonDomNode* node, const char16_t* key, Json::OutsideAmount::Kind kind, int32_t& out) {
    JsonDomNode* member = MemberOf(node, key);
    if (!member || member->mKind != JsonDomNode::kKindInteger) return true;
    return Json::OutsideAmount::ReadGain(member, kind, out, "goal prize");
}

// A position of a prize's range, at its full width; false when absent or outside lowest to
// INT32_MAX.
bool ReadPrizePosition(JsonDomNode* node, const char16_t* key, int32_t lowest, int32_t& out) {
    return Json::OutsideAmount::ReadField(MemberOf(node, key), lowest, INT32_MAX, out, "a goal prize's position");
}

// The text of a member, empty when absent or not a text.
kelvstl::string TextOf(JsonDomNode* node, const char16_t* key) {
    kelvstl::string text;
    ReadText(node, key, text);
    return text;
}

// A text of a vocabulary, converted: -1 for a text outside it; a member that is no text keeps the
// value held, as an absent one does.
void ReadTerm(JsonDomNode* node, const char16_t* key, int32_t& out, int32_t (*convert)(const char*)) {
    JsonDomNode* member = MemberOf(node, key);
    if (member && member->mKind == JsonDomNode::kKindString) out = convert(TextOf(node, key).c_str());
}

// ---- Goal records ---------------------------------------------------------------------------

void ReadConditions(BaseGoal& goal, JsonDomNode* node) {
    Json::JsonDomArray* conditions = ArrayMember(node, u"conditions");
    if (!conditions) return;
    for (JsonDomNode* element : conditions->mElements) {
        // An element that is no object still counts as a condition, one that no game meets.
        GoalCondition condition;
        if (IsObject(element)) {
            condition.mType = RivoriCore::GetGoalRequirementId(TextOf(element, u"type").c_str());
            ReadSigned(element, u"param", condition.mParam);
            ReadText(element, u"paramText", condition.mParamText);
        }
        goal.mConditions.push_back(condition);
    }
}

void ReadPrizes(Goal& goal, JsonDomNode* node) {
    Json::JsonDomArray* prizes = ArrayMember(node, u"prizeAward");
    if (!prizes) return;
    for (JsonDomNode* element : prizes->mElements) {
        if (!IsObject(element)) continue;
        const kelvstl::string type = TextOf(element, u"prizeType");
        PrizeInstance prize;
        if (type == "coins") {
            // A prize of no coins is kept (it pays nothing); one the rule refuses is dropped.
            prize.mKind = PrizeInstance::kKindCoins;
            if (!ReadPrizeGain(element, u"prizeValue", Json::OutsideAmount::Kind::kCoins, prize.mAmount)) continue;
        } else if (type == "helperUnlock") {
            int32_t value = 0;
            ReadInt(element, u"prizeValue", Json::OutsideAmount::Kind::kId, value);
            prize.mKind = PrizeInstance::kKindUnlock;
            prize.mAmount = value;
        } else if (type == "helperUses") {
            // The helper is named by the additional data, the uses by the value.
            int32_t helper = 0;
            int32_t uses = 0;
            ReadInt(element, u"prizeAdditionalData", Json::OutsideAmount::Kind::kId, helper);
            if (!ReadPrizeGain(element, u"prizeValue", Json::OutsideAmount::Kind::kHelperUses, uses)) continue;
            prize.mKind = PrizeInstance::kKindHelpers;
            prize.mHelpers.push_back({helper, uses});
        } else {
            continue;
        }
        goal.mPrizes.push_back(prize);
    }
}

void ReadAdditionalInfo(Goal& goal, JsonDomNode* node) {
    Json::JsonDomArray* entries = ArrayMember(node, u"additionalInfo");
    if (!entries) return;
    for (JsonDomNode* element : entries->mElements) {
        if (!IsObject(element)) continue;
        const kelvstl::string id = TextOf(element, u"id");
        const kelvstl::string value = TextOf(element, u"value");
        bool replaced = false;
        for (auto& [key, held] : goal.mAdditionalInfo) {
            if (key != id) continue;
            held = value;
            replaced = true;
            break;
        }
        if (!replaced) goal.mAdditionalInfo.push_back({id, value});
    }
}

// ---- Daily-challenge records ----------------------------------------------------------------

// The displayed rules of a daily challenge, in the order their texts are listed.
constexpr const char16_t* kDailyChallengeDisplayRules[] = {
    u"display_fastCascade", u"display_fastDrop",         u"display_frenzyOn", u"display_morePowerups",
    u"display_noPowerups",  u"display_gameEndsOnTopOut", u"display_hugeRain", u"display_noFrenzy",
    u"display_noRain",      u"display_singePowerup",
};

struct RuleTexts {
    const char* mName;
    const char* mShort;
    const char* mLong;
};

// The timer's short text is built from the game time; "display_gameEndsOnTopOut" has none.
constexpr RuleTexts kRuleTexts[] = {
    {"display_timerLimit", nullptr, "STRID_CORE_TOURNAMENTS_RULE_TIMERLIMIT_LONG"},
    {"display_fastCascade", "STRID_CORE_TOURNAMENTS_RULE_FASTCASCADE", "STRID_CORE_TOURNAMENTS_RULE_FASTCASCADE_LONG"},
    {"display_fastDrop", "STRID_CORE_TOURNAMENTS_RULE_FASTDROP", "STRID_CORE_TOURNAMENTS_RULE_FASTDROP_LONG"},
    {"display_frenzyOn", "STRID_CORE_TOURNAMENTS_RULE_FRENZYON", "STRID_CORE_TOURNAMENTS_RULE_FRENZYON_LONG"},
    {"display_hugeRain", "STRID_CORE_TOURNAMENTS_RULE_HUGERAIN", "STRID_CORE_TOURNAMENTS_RULE_HUGERAIN_LONG"},
    {"display_morePowerups", "STRID_CORE_TOURNAMENTS_RULE_MOREPOWERUPS", "STRID_CORE_TOURNAMENTS_RULE_MOREPOWERUPS_LONG"},
    {"display_noFrenzy", "STRID_CORE_TOURNAMENTS_RULE_NOFRENZY", "STRID_CORE_TOURNAMENTS_RULE_NOFRENZY_LONG"},
    {"display_noPowerups", "STRID_CORE_TOURNAMENTS_RULE_NOPOWERUPS", "STRID_CORE_TOURNAMENTS_RULE_NOPOWERUPS_LONG"},
    {"display_noRain", "STRID_CORE_TOURNAMENTS_RULE_NORAIN", "STRID_CORE_TOURNAMENTS_RULE_NORAIN_LONG"},
    {"display_singePowerup", "STRID_CORE_TOURNAMENTS_RULE_SINGLEPOWERUP", "STRID_CORE_TOURNAMENTS_RULE_SINGLEPOWERUP_LONG"},
};

const RuleTexts* FindRuleTexts(const kelvstl::string& name) {
    for (const RuleTexts& entry : kRuleTexts) {
        if (name == entry.mName) return &entry;
    }
    return nullptr;
}

void ReadChallengeRules(DailyChallenge& challenge, RivoriCore::CustomRules& rules, JsonDomNode* node) {
    // The challenge's rules are always its own object, read or not, so a game of it never plays
    // with the rules of another.
    challenge.mCustomRules = &rules;
    JsonDomNode* member = MemberOf(node, u"rules");
    if (!member || member->mKind == JsonDomNode::kKindNull) return;
    rules.Read(member);
    rules.mTexts.clear();
    for (const char16_t* name : kDailyChallengeDisplayRules) {
        if (!MemberOf(member, name)) continue;
        std::string narrow;
        for (const char16_t* c = name; *c; ++c) narrow += static_cast<char>(*c);
        rules.mTexts.push_back(kelvstl::string(narrow.c_str()));
    }
}

void ReadObjectives(DailyChallenge& challenge, JsonDomNode* node) {
    Json::JsonDomArray* objectives = ArrayMember(node, u"objectives");
    if (!objectives) return;
    for (JsonDomNode* element : objectives->mElements) {
        DailyChallengeGoal objective;
        objective.mStatId = RivoriCore::GetStatisticId(TextOf(element, u"name").c_str());
        ReadInt(element, u"target", Json::OutsideAmount::Kind::kScore, objective.mTarget);
        GoalRecordReader::BuildObjectiveTexts(objective);
        challenge.mObjectives.push_back(objective);
    }
}

void ReadRewards(DailyChallenge& challenge, JsonDomNode* node) {
    Json::JsonDomArray* prizes = ArrayMember(node, u"prizes");
    if (!prizes) return;
    for (JsonDomNode* element : prizes->mElements) {
        DailyChallengeReward reward;
        reward.mType = GoalRecordReader::RewardTypeFromName(TextOf(element, u"rewardType"));
        ReadInt(element, u"reward", Json::OutsideAmount::Kind::kCoins, reward.mAmount);
        ReadInt(element, u"rewardId", Json::OutsideAmount::Kind::kId, reward.mRewardId);
        challenge.mRewards.push_back(reward);
    }
}

struct ObjectiveTexts {
    int32_t mStatId;
    const char* mObjective;
    // Null: the same as the objective text.
    const char* mInGame;
};

constexpr ObjectiveTexts kObjectiveTexts[] = {
    {1, "STRID_CORE_DC_OBJECTIVE_POINTS", nullptr},
    {2, "STRID_CORE_DC_OBJECTIVE_CLEAR", nullptr},
    {3, "STRID_CORE_DC_OBJECTIVE_SINGLE", nullptr},
    {4, "STRID_CORE_DC_OBJECTIVE_DOUBLE", nullptr},
    {5, "STRID_CORE_DC_OBJECTIVE_TRIPLE", nullptr},
    {6, "STRID_CORE_DC_OBJECTIVE_RIVORI", "STRID_CORE_DC_OBJECTIVE_INGAME_RIVORI"},
    {7, "STRID_CORE_DC_OBJECTIVE_RIVORIP", "STRID_CORE_DC_OBJECTIVE_INGAME_RIVORIP"},
    {9, "STRID_CORE_DC_OBJECTIVE_B2BRIVORI", "STRID_CORE_DC_OBJECTIVE_INGAME_B2BRIVORI"},
    {11, "STRID_CORE_DC_OBJECTIVE_ALLCLEAR", "STRID_CORE_DC_OBJECTIVE_INGAME_ALLCLEAR"},
    {12, "STRID_CORE_DC_OBJECTIVE_FRENZY", nullptr},
    {13, "STRID_CORE_DC_OBJECTIVE_MULTIPLIER", nullptr},
    {14, "STRID_CORE_DC_OBJECTIVE_CASCADE", "STRID_CORE_DC_OBJECTIVE_INGAME_CASCADE"},
    {15, "STRID_CORE_DC_OBJECTIVE_PU", nullptr},
    {16, "STRID_CORE_DC_OBJECTIVE_DROP", nullptr},
    {17, "STRID_CORE_DC_OBJECTIVE_PLAYFOR", "STRID_CORE_DC_OBJECTIVE_INGAME_PLAYFOR"},
};

// A string-table text is data: it is filled with the target through the pattern filler, which
// takes exactly one conversion of the expected kind and never hands the text to a formatter.
kelvstl::string FillObjectiveText(const char* id, const kelvstl::string& target, char conversion) {
    return GoldRushRules::FillPattern(GetLocalizedText(id), target, conversion);
}

constexpr const char* kRewardTypeNames[] = {"coins", "spins", "power_ups", "finishers"};

// ---- Tournament records ---------------------------------------------------------------------

// The displayed rules of a tournament, in the fixed order their texts are listed whatever the
// order of the data.
constexpr const char16_t* kTournamentDisplayRules[] = {
    u"display_timerLimit",       u"display_fastCascade",      u"display_fastDrop",
    u"display_frenzyOn",         u"display_morePowerups",     u"display_powerupRequired1",
    u"display_powerupRequired2", u"display_powerupRequired3", u"display_noPowerups",
    u"display_gameEndsOnTopOut", u"display_hugeRain",         u"display_noFrenzy",
    u"display_noRain",           u"display_singePowerup",     u"display_RequriedNumOfPowerUps",
    u"display_FinisherRequired",
};

// The tournament rules the daily challenges' table does not have, or words otherwise. The texts
// built from the rules' numbers are made in TournamentRuleText.
constexpr RuleTexts kTournamentOnlyRuleTexts[] = {
    {"display_gameEndsOnTopOut", "STRID_CORE_TOURNAMENTS_RULE_TOPOUT", "STRID_CORE_TOURNAMENTS_RULE_TOPOUT_LONG"},
    {"display_powerupRequired1", nullptr, "STRID_CORE_TOURNAMENTS_RULE_POWERUPREQUIRED_LONG"},
    {"display_powerupRequired2", nullptr, "STRID_CORE_TOURNAMENTS_RULE_POWERUPREQUIRED_LONG"},
    {"display_powerupRequired3", nullptr, "STRID_CORE_TOURNAMENTS_RULE_POWERUPREQUIRED_LONG"},
    {"display_RequriedNumOfPowerUps", "STRID_CORE_TOURNAMENT_RULE_PUREQ", nullptr},
    {"display_FinisherRequired", "STRID_CORE_TOURNAMENT_RULE_FINREQ", "STRID_CORE_TOURNAMENT_RULE_FINREQ_DES"},
};

const RuleTexts* FindTournamentRuleTexts(const kelvstl::string& name) {
    for (const RuleTexts& entry : kTournamentOnlyRuleTexts) {
        if (name == entry.mName) return &entry;
    }
    return FindRuleTexts(name);
}

kelvstl::string NarrowKey(const char16_t* name) {
    kelvstl::string narrow;
    for (const char16_t* c = name; *c; ++c) narrow += static_cast<char>(*c);
    return narrow;
}

void ReadTournamentRules(Tournament& tournament, RivoriCore::CustomRules& rules, JsonDomNode* node) {
    tournament.mCustomRules = &rules;
    // A second read starts from unset rules, so a rule the server dropped does not linger.
    rules.Clear();
    rules.mTexts.clear();
    JsonDomNode* member = MemberOf(node, u"rules");
    if (!IsObject(member)) return;
    rules.Read(member);
    for (const char16_t* name : kTournamentDisplayRules) {
        if (MemberOf(member, name)) rules.mTexts.push_back(NarrowKey(name));
    }
}

// A prize pays its coins for one position ("position") or a range ("minPosition" to
// "maxPosition"); ranges are taken in data order, unsorted. Places count from 1, and a range may
// start at 0, the place of no standing: 0-3 pays the players placed 1 to 3, as 1-3 does. A prize
// without a position, with a range that is not 0 <= from <= to with 1 <= to, or with coins the
// rule refuses pays nobody and is dropped.
void ReadTournamentPrizes(Tournament& tournament, JsonDomNode* node) {
    Json::JsonDomArray* prizes = ArrayMember(node, u"prizes");
    if (!prizes) return;
    for (JsonDomNode* element : prizes->mElements) {
        PrizeInstance prize;
        prize.mKind = PrizeInstance::kKindCoins;
        if (!ReadPrizeGain(element, u"coins", Json::OutsideAmount::Kind::kCoins, prize.mAmount)) continue;
        if (MemberOf(element, u"minPosition")) {
            if (!ReadPrizePosition(element, u"minPosition", 0, prize.mMinPosition) ||
                !ReadPrizePosition(element, u"maxPosition", 1, prize.mMaxPosition))
                continue;
        } else {
            if (!ReadPrizePosition(element, u"position", 1, prize.mMinPosition)) continue;
            prize.mMaxPosition = prize.mMinPosition;
        }
        if (prize.mMinPosition > prize.mMaxPosition) continue;
        tournament.mPrizes.push_back(prize);
    }
}

void ReadTournamentPlayer(Tournament& tournament, JsonDomNode* player) {
    if (!IsObject(player)) {
        tournament.mStanding = 0;
        tournament.mChange = 0;
        tournament.mEmailSent = false;
        tournament.mTotalPlayers = 0;
        return;
    }
    int64_t standing = tournament.mStanding;
    if (Json::OutsideAmount::ReadField(MemberOf(player, u"standing"), INT64_MIN, INT64_MAX, standing, "standing")) tournament.mStanding = Tournament::RankOf(standing);
    ReadInt(player, u"value", Json::OutsideAmount::Kind::kScore, tournament.mValue);
    ReadSigned(player, u"change", tournament.mChange);
    ReadBool(player, u"emailSent", tournament.mEmailSent);
    ReadInt(player, u"totalPlayers", Json::OutsideAmount::Kind::kCount, tournament.mTotalPlayers);
}

void BuildTournamentRuleTexts(Tournament& tournament, const RivoriCore::CustomRules& rules) {
    tournament.mRuleTexts.clear();
    tournament.mRuleLongTexts.clear();
    for (const kelvstl::string& key : rules.mTexts) {
        tournament.mRuleTexts.push_back(GoalRecordReader::GetRuleShortText(rules, key));
        tournament.mRuleLongTexts.push_back(GoalRecordReader::GetRuleLongText(rules, key));
    }
    tournament.mRequiredPowerUpIds.clear();
    for (int32_t id : {rules.mRequiredPowerupId1, rules.mRequiredPowerupId2, rules.mRequiredPowerupId3}) {
        if (id > 0) tournament.mRequiredPowerUpIds.push_back(id);
    }
}

} // namespace

void GoalRecordReader::ReadGoal(Goal& goal, JsonDomNode* node) {
    goal.mConditions.clear();
    goal.mPrizes.clear();
    goal.mAdditionalInfo.clear();
    if (!IsObject(node)) return;
    ReadTerm(node, u"type", goal.mType, RivoriCore::GetGoalKindId);
    ReadText(node, u"name", goal.mName);
    ReadText(node, u"title", goal.mTitle);
    ReadText(node, u"icon", goal.mIcon);
    ReadText(node, u"group", goal.mGroup);
    ReadText(node, u"requirementsText", goal.mRequirementsText);
    ReadText(node, u"currentValueText", goal.mCurrentValueText);
    ReadText(node, u"bannerText", goal.mBannerText);
    ReadInt(node, u"level", Json::OutsideAmount::Kind::kCount, goal.mLevel);
    ReadText(node, u"taskType", goal.mIdText);
    ReadTerm(node, u"taskType", goal.mTaskType, RivoriCore::GetStatisticId);
    ReadInt(node, u"taskValue", Json::OutsideAmount::Kind::kScore, goal.mTaskValue);
    ReadTerm(node, u"periodType", goal.mPeriodType, RivoriCore::GetGoalScopeId);
    ReadInt(node, u"timesToComplete", Json::OutsideAmount::Kind::kCount, goal.mTimesToComplete);
    ReadBool(node, u"streak", goal.mStreak);
    ReadBool(node, u"dependent", goal.mDependent);
    goal.mCountingUp = true;
    ReadBool(node, u"countingUp", goal.mCountingUp);
    if (goal.mType == Goal::kTypeChallenge || goal.mType == Goal::kTypeTrackedChallenge) {
        goal.mSection = kGoalSectionChallenge;
    } else if (goal.mType == Goal::kTypeTournamentChallenge) {
        goal.mSection = kGoalSectionTournament;
    } else {
        goal.mSection = RivoriCore::GetGoalCategoryId(TextOf(node, u"section").c_str());
    }
    ReadConditions(goal, node);
    ReadPrizes(goal, node);
    ReadAdditionalInfo(goal, node);
}

void GoalRecordReader::ReadDailyChallenge(DailyChallenge& challenge, RivoriCore::CustomRules& rules, JsonDomNode* node) {
    challenge.mObjectives.clear();
    challenge.mRewards.clear();
    if (!IsObject(node)) return;
    ReadInt(node, u"dailyChallengeLevel", Json::OutsideAmount::Kind::kCount, challenge.mDailyChallengeLevel);
    ReadText(node, u"title", challenge.mTitle);
    ReadInt(node, u"tryCost", Json::OutsideAmount::Kind::kPrice, challenge.mTryCost);
    ReadInt(node, u"retryCost", Json::OutsideAmount::Kind::kPrice, challenge.mRetryCost);
    ReadSigned(node, u"passCondition", challenge.mPassCondition);
    ReadSigned(node, u"failCondition", challenge.mFailCondition);
    ReadInt(node, u"powerUpFactor", Json::OutsideAmount::Kind::kMultiplier, challenge.mPowerUpFactor);
    // An RGB colour: 24 bits.
    RecordStore()->ReadField(u"themeColor", 0, 0xFFFFFF, challenge.mThemeColor, node);
    ReadText(node, u"inGameBg", challenge.mInGameBg);
    ReadText(node, u"inGameBgFrenzy", challenge.mInGameBgFrenzy);
    const kelvstl::string mode = TextOf(node, u"dailyChallengeGameMode");
    challenge.mIsHoliday = mode == "HOLIDAY";
    challenge.mDailyChallengeGameMode = challenge.mIsHoliday ? DailyChallenge::kModeHoliday
                                        : mode == "RETRO"    ? DailyChallenge::kModeRetro
                                                             : DailyChallenge::kModeNormal;
    ReadChallengeRules(challenge, rules, node);
    ReadObjectives(challenge, node);
    ReadRewards(challenge, node);
    BuildRuleTexts(challenge);
}

void GoalRecordReader::BuildObjectiveTexts(DailyChallengeGoal& objective) {
    objective.mInGameText.clear();
    objective.mObjectiveText.clear();
    for (const ObjectiveTexts& entry : kObjectiveTexts) {
        if (entry.mStatId != objective.mStatId) continue;
        // Every target is written with the language's group separators; the points' texts take it
        // as "%s", the others' as "%d".
        const bool points = objective.mStatId == kStatPointsScored;
        const kelvstl::string target = FormatNumberWithSeparator(objective.mTarget, GetThousandsSeparator());
        const char conversion = points ? 's' : 'd';
        objective.mObjectiveText = FillObjectiveText(entry.mObjective, target, conversion);
        objective.mInGameText = FillObjectiveText(entry.mInGame ? entry.mInGame : entry.mObjective, target, conversion);
        return;
    }
}

void GoalRecordReader::BuildRuleTexts(DailyChallenge& challenge) {
    challenge.mShortRuleTexts.clear();
    challenge.mLongRuleTexts.clear();
    int32_t gameTimeMs = challenge.mCustomRules ? challenge.mCustomRules->mGameTimeMs : -1;
    if (gameTimeMs == -1) {
        gameTimeMs = 0;
        RecordStore()->ReadGain(u"CoreMechanicsCoefficients.GameTimeInMs", Json::OutsideAmount::Kind::kMilliseconds, gameTimeMs);
    }
    challenge.mTimerRuleText = GoldRushRules::FormatTimeLimit(gameTimeMs);
    if (!challenge.mCustomRules) return;
    for (const kelvstl::string& name : challenge.mCustomRules->mTexts) {
        const RuleTexts* texts = FindRuleTexts(name);
        kelvstl::string shortText;
        kelvstl::string longText;
        if (texts && texts->mLong) {
            shortText = texts->mShort ? GetLocalizedText(texts->mShort) : challenge.mTimerRuleText;
            longText = GetLocalizedText(texts->mLong);
        }
        challenge.mShortRuleTexts.push_back(shortText);
        challenge.mLongRuleTexts.push_back(longText);
    }
}

void GoalRecordReader::ReadTournament(Tournament& tournament, RivoriCore::CustomRules& rules, JsonDomNode* node,
                                      JsonDomNode* player) {
    tournament.mConditions.clear();
    tournament.mPrizes.clear();
    if (!IsObject(node)) return;
    int64_t id = tournament.mTournamentId;
    // Tournament ids are only compared: any 64-bit id is one.
    if (Json::OutsideAmount::ReadField(RecordStore()->FindNode(u"id", node, true), INT64_MIN, INT64_MAX, id, "tournament id")) tournament.mTournamentId = id;
    // Held to a title's length, which keeps any string id whole: a name of 100 KB drew nothing.
    // The card cuts the localised name to what it draws.
    tournament.mName = OutsideText::Bounded(TextOf(node, u"name"), OutsideText::kTitleCharacters, "tournament name");
    tournament.mIcon = TextOf(node, u"tournamentIcon");
    tournament.mBgIcon = TextOf(node, u"bgIcon");
    tournament.mBgColor = TextOf(node, u"bgColor");
    tournament.mPlayEnergy = 0;
    tournament.mReplayEnergy = 0;
    ReadInt(node, u"playEnergy", Json::OutsideAmount::Kind::kEnergy, tournament.mPlayEnergy);
    ReadInt(node, u"replayEnergy", Json::OutsideAmount::Kind::kEnergy, tournament.mReplayEnergy);
    tournament.mBannerText = OutsideText::Bounded(TextOf(node, u"bannerText"), OutsideText::kTitleCharacters, "tournament banner");
    tournament.mInGameBg = TextOf(node, u"inGameBg");
    tournament.mInGameBgFrenzy = TextOf(node, u"inGameBgFrenzy");
    // The names are compared exactly: "retro" is no mode of its own.
    const kelvstl::string mode = TextOf(node, u"tournamentMode");
    tournament.mTournamentMode = mode == "HOLIDAY" ? Tournament::kModeHoliday
                                 : mode == "RETRO"  ? Tournament::kModeRetro
                                                    : Tournament::kModeNormal;
    tournament.mTaskType = RivoriCore::GetStatisticId(TextOf(node, u"taskType").c_str());
    tournament.mTaskTitle = OutsideText::Bounded(TextOf(node, u"taskTitle"), OutsideText::kTitleCharacters, "tournament task");
    tournament.mTaskDesc = OutsideText::Bounded(TextOf(node, u"taskDesc"), OutsideText::kBodyCharacters, "tournament task description");
    // A cost type of -1 is energy, at the amount of the energy fields.
    tournament.mEntryCostType = 0;
    tournament.mEntryCost = 0;
    ReadSigned(node, u"entryCostType", tournament.mEntryCostType);
    if (tournament.mEntryCostType == -1) tournament.mEntryCost = tournament.mPlayEnergy;
    else ReadInt(node, u"entryCost", Json::OutsideAmount::Kind::kPrice, tournament.mEntryCost);
    tournament.mReplayCostType = 0;
    tournament.mReplayCost = 0;
    ReadSigned(node, u"replayCostType", tournament.mReplayCostType);
    if (tournament.mReplayCostType == -1) tournament.mReplayCost = tournament.mReplayEnergy;
    else ReadInt(node, u"replayCost", Json::OutsideAmount::Kind::kPrice, tournament.mReplayCost);
    tournament.mTieBreakTimeSecs = 0;
    ReadInt(node, u"tieBreakTimeSecs", Json::OutsideAmount::Kind::kSeconds, tournament.mTieBreakTimeSecs);
    if (tournament.mEntryCostType == -1) tournament.mEntryCostType = Tournament::kCostEnergy;
    if (tournament.mReplayCostType == -1) tournament.mReplayCostType = Tournament::kCostEnergy;
    ReadTournamentPlayer(tournament, player);
    tournament.mPriority = 0;
    ReadSigned(node, u"priority", tournament.mPriority);
    // Read afresh: the requirements' reader appends.
    tournament.mRequirements = RequirementData();
    tournament.mRequirements.Read(node);
    ReadConditions(tournament, node);
    ReadTournamentPrizes(tournament, node);
    ReadTournamentRules(tournament, rules, node);
    BuildTournamentRuleTexts(tournament, rules);
}

kelvstl::string GoalRecordReader::GetRuleShortText(const RivoriCore::CustomRules& rules, const kelvstl::string& key) {
    if (key == "display_timerLimit") return GoldRushRules::FormatTimeLimit(rules.mGameTimeMs);
    if (key == "display_powerupRequired1") return FormatRequiredPowerUpRule(rules.mRequiredPowerupId1);
    if (key == "display_powerupRequired2") return FormatRequiredPowerUpRule(rules.mRequiredPowerupId2);
    if (key == "display_powerupRequired3") return FormatRequiredPowerUpRule(rules.mRequiredPowerupId3);
    const RuleTexts* texts = FindTournamentRuleTexts(key);
    return texts && texts->mShort ? GetLocalizedText(texts->mShort) : kelvstl::string();
}

kelvstl::string GoalRecordReader::GetRuleLongText(const RivoriCore::CustomRules& rules, const kelvstl::string& key) {
    if (key == "display_RequriedNumOfPowerUps") {
        return GoldRushRules::FillPattern(GetLocalizedText("STRID_CORE_TOURNAMENT_RULE_PUREQ_DES"),
                                          FormatNumberWithSeparator(rules.mRequiredNumOfPowerUps, GetThousandsSeparator()), 'd');
    }
    const RuleTexts* texts = FindTournamentRuleTexts(key);
    return texts && texts->mLong ? GetLocalizedText(texts->mLong) : kelvstl::string();
}

kelvstl::string GoalRecordReader::FormatRequiredPowerUpRule(int32_t powerUpId) {
    kelvstl::string name;
    IGoalCatalogue* catalogue = StatsLinks::Get().mGoals;
    if (!catalogue || !catalogue->GetHelperName(powerUpId, name)) return kelvstl::string();
    return GoldRushRules::FillPattern(GetLocalizedText("STRID_CORE_TOURNAMENTS_RULE_POWERUPREQUIRED"), name, 's');
}

int32_t GoalRecordReader::RewardTypeFromName(const kelvstl::string& name) {
    kelvstl::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (int32_t i = 0; i < 4; ++i) {
        if (lower == kRewardTypeNames[i]) return i;
    }
    return -1;
}

const char* GoalRecordReader::RewardTypeToName(int32_t type) {
    if (type == -1) return "";
    return type >= 0 && type < 4 ? kRewardTypeNames[type] : "UNKNOWN";
}

} // namespace Zazi::RivoriApp
