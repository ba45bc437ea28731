/*
 * Turns JSON objects into Requirement records and compares measured numbers with them.
 * RequirementData::Read finds where the conditions stand, in an array or in the object itself, and
 * hands each object to Requirement::Read, which maps words to kind and operator numbers through
 * the two tables. Key lists run from the longest name to the shortest, and the first key present
 * wins. A word that matches no table entry does not fail the read; it becomes kKindUnknown or
 * kOperatorAtLeast.
 */
#include "profile/player/Requirement.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "data/json/OutsideAmount.h"
#include "runtime/StringFunctions.h"
#include "runtime/kelvstl/string.h"

namespace Zazi::RivoriApp {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

struct RequirementWord {
    const char* mText;
    int32_t mNumber;
};

constexpr RequirementWord kRequirementKinds[] = {
    {"none", Requirement::kKindNone},
    {"level", Requirement::kKindLevel},
    {"goal", Requirement::kKindGoal},
    {"unlock", Requirement::kKindUnlock},
    {"spender", Requirement::kKindSpender},
    {"amountSpent", Requirement::kKindAmountSpent},
    {"lastDaySpent", Requirement::kKindLastDaySpent},
    {"powerupsUnlocked", Requirement::kKindPowerUpsUnlocked},
    {"scoredLastWeek", Requirement::kKindScoredLastWeek},
};

constexpr RequirementWord kRequirementComparisons[] = {
    {"greaterThanOrEqualTo", Requirement::kOperatorAtLeast},
    {"greaterThan", Requirement::kOperatorMore},
    {"equalTo", Requirement::kOperatorEqual},
    {"equal", Requirement::kOperatorEqual},
    {"notEqual", Requirement::kOperatorNot},
    {"notEqualTo", Requirement::kOperatorNot},
    {"lessThan", Requirement::kOperatorLess},
    {"lessThanOrEqualTo", Requirement::kOperatorAtMost},
};

template <size_t N>
int32_t NumberOfWord(const RequirementWord (&table)[N], const char* text, int32_t otherwise) {
    if (!text) return otherwise;
    for (const RequirementWord& entry : table) {
        // Stricmp ignores letter case, which is why the defaults "None" and "GreaterThanOrEqualTo"
        // in Requirement::Read find their entries.
        if (StdC::Stricmp(entry.mText, text) == 0) return entry.mNumber;
    }
    return otherwise;
}

// The first of the keys that the object holds, read as an integer.
bool ReadFirstIntOf(Json::JsonDomNode* object, std::initializer_list<const char*> keys, int32_t& out) {
    for (const char* key : keys) {
        // A missing key leaves out alone: with none of the keys present, a fresh Requirement keeps
        // mValue at -1.
        if (!JsonUtil::HasMember(object, key)) continue;
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(object, key), INT32_MIN, INT32_MAX, out, "Requirement");
        return true;
    }
    return false;
}

kelvstl::string ReadFirstTextOf(Json::JsonDomNode* object, std::initializer_list<const char*> keys, const char* otherwise) {
    for (const char* key : keys) {
        if (!JsonUtil::HasMember(object, key)) continue;
        kelvstl::string text;
        JsonUtil::GetString(JsonUtil::GetMember(object, key), text);
        return text;
    }
    return kelvstl::string(otherwise);
}

} // namespace

int32_t Requirement::KindFromText(const char* text) { return NumberOfWord(kRequirementKinds, text, kKindUnknown); }

int32_t Requirement::ComparisonFromText(const char* text) { return NumberOfWord(kRequirementComparisons, text, kOperatorAtLeast); }

// Expects a freshly made Requirement. The "minLevel" branch does not set mOperator and counts on
// the initial kOperatorAtLeast: a "minLevel" of 5 gives kind 2, value 5, operator 0. Being tested
// first, it also hides "maxLevel" and the long form in the same object.
void Requirement::Read(Json::JsonDomNode* object) {
    if (JsonUtil::HasMember(object, "minLevel")) {
        mType = kKindLevel;
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(object, "minLevel"), INT32_MIN, INT32_MAX, mValue, "minLevel");
        return;
    }
    if (JsonUtil::HasMember(object, "maxLevel")) {
        mType = kKindLevel;
        Zazi::Json::OutsideAmount::ReadField(JsonUtil::GetMember(object, "maxLevel"), INT32_MIN, INT32_MAX, mValue, "maxLevel");
        mOperator = kOperatorAtMost;
        return;
    }
    ReadFirstIntOf(object, {"requirementValue", "requireValue", "value"}, mValue);
    // The temporary string lives to the end of the full expression, so c_str() stays valid during
    // the table search.
    mType = KindFromText(ReadFirstTextOf(object, {"requirementType", "requireType", "type"}, "None").c_str());
    mOperator = ComparisonFromText(
        ReadFirstTextOf(object, {"requirementComparison", "requireComparison", "comparison"}, "GreaterThanOrEqualTo")
            .c_str());
}

bool Requirement::Compare(int32_t measured) const {
    switch (mOperator) {
    case kOperatorAtLeast: return measured >= mValue;
    case kOperatorMore: return measured > mValue;
    case kOperatorLess: return measured < mValue;
    case kOperatorAtMost: return measured <= mValue;
    case kOperatorNot: return measured != mValue;
    // kOperatorEqual has no case of its own and lands here, as does a number outside the operator
    // list. With mValue 10, a measured 10 passes here and under at-least, but not under more.
    default: return measured == mValue;
    }
}

void RequirementData::Read(Json::JsonDomNode* object) {
    if (Json::JsonDomArray* list = JsonUtil::GetArrayMember(object, "requirements")) {
        const int32_t count = JsonUtil::GetArraySize(list);
        for (int32_t i = 0; i < count; ++i) {
            Requirement requirement;
            requirement.Read(JsonUtil::GetArrayElement(list, i));
            mRequirements.push_back(requirement);
        }
        // Read only beside an array. A single condition in the object leaves mAll as it is, which
        // changes nothing, since "all" and "any" agree on one condition.
        if (JsonUtil::HasMember(object, "requiresAll")) JsonUtil::GetBool(JsonUtil::GetMember(object, "requiresAll"), mAll);
        return;
    }
    // These keys mark an object that is its own requirement; a bare "value" or "type" does not,
    // though Requirement::Read understands both. Returning after the first hit keeps an object
    // with both "minLevel" and "maxLevel" at one record, the minimum.
    for (const char* key : {"requirementValue", "requireValue", "minLevel", "maxLevel"}) {
        if (!JsonUtil::HasMember(object, key)) continue;
        Requirement requirement;
        requirement.Read(object);
        mRequirements.push_back(requirement);
        return;
    }
}

} // namespace Zazi::RivoriApp
