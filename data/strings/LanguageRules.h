#pragma once
// How each language puts a count, a rank and a time together: its plural categories, cardinal
// (1 coin, 2 coins) and ordinal (1st, 2nd, 3rd), and its short names of a day, an hour, a minute
// and a second. The table is generated from the rules each language keeps (see
// LanguageRulesTable.cpp), so that no language is counted by another's rules.
#include <cstddef>
#include <cstdint>

namespace Zazi::StringPackager {

enum class PluralCategory : uint8_t { kZero, kOne, kTwo, kFew, kMany, kOther };
constexpr int kPluralCategoryCount = 6;

enum class TimeUnit : uint8_t { kDay, kHour, kMinute, kSecond };
constexpr int kTimeUnitCount = 4;

// Large numbers written short: the powers of ten from a thousand to a billion.
constexpr int kCompactFirstPower = 3;
constexpr int kCompactPowerCount = 7;
struct CompactForm {
    // The number shown is the value divided by ten to this power; 0 where the language writes
    // numbers of this size whole.
    uint8_t mDivisorPower;
    // The shown number's text, "%d" standing for it ("%dK", "%d\u00a0тыс.", "%d万").
    const char* mPattern;
};

struct LanguageRules {
    uint32_t mLanguage;
    const char* mLocale;
    // "keyword: condition; ...; other: ", the conditions over the number's operands as the
    // rules write them; a number no condition holds for is "other".
    const char* mCardinalRules;
    const char* mOrdinalRules;
    // By unit, then by cardinal category: the unit beside its number, "%d" standing for the
    // number; null for a category the language's rules never give.
    const char* mTimeUnits[kTimeUnitCount][kPluralCategoryCount];
    // What stands between two units of one time ("2d 5h").
    const char* mTimeUnitJoint;
    // By the value's power of ten, from kCompactFirstPower.
    CompactForm mCompact[kCompactPowerCount];
};

extern const LanguageRules kLanguageRules[];
extern const size_t kLanguageRulesCount;

// The rules of the language; English's for an id the table does not hold (no language loaded,
// or one without texts of its own, which shows the English ones).
const LanguageRules& GetLanguageRules(uint32_t languageId);

// The category of the whole number under rules of the form above; the rules see its magnitude,
// as they are written for. Rules that do not parse give "other".
PluralCategory SelectPluralCategory(const char* rules, int64_t number);
PluralCategory CardinalCategory(const LanguageRules& rules, int64_t number);
PluralCategory OrdinalCategory(const LanguageRules& rules, int64_t number);

// "ZERO", "ONE", "TWO", "FEW", "MANY", "OTHER": the end of a text id chosen by category.
const char* PluralCategoryName(PluralCategory category);

// The unit's text for the count ("%d" standing for it) in the language: the text of its
// category, else of "other".
const char* TimeUnitPattern(const LanguageRules& rules, TimeUnit unit, int64_t count);

} // namespace Zazi::StringPackager
