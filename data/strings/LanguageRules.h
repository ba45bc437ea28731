#pragma once
// How each language puts a count, a rank, a time and a size together: its plural categories,
// cardinal (1 coin, 2 coins) and ordinal (1st, 2nd, 3rd), its short names of a day, an hour, a
// minute and a second, of a kilobyte and a megabyte, its short forms of large numbers and its
// decimal mark. The table is generated from the rules each language keeps (see
// LanguageRulesTable.cpp), so that no language is counted by another's rules.
#include <cstddef>
#include <cstdint>
#include <string>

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

enum class ByteUnit : uint8_t { kKilobyte, kMegabyte };

// The currencies a price is written with the symbol of; any other is written with its code.
constexpr int kCurrencyCount = 3;
extern const char* const kCurrencyCodes[kCurrencyCount];
constexpr int kByteUnitCount = 2;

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
    // By unit, then by cardinal category: a download's size beside its number ("%d" standing for
    // the number as written, decimal mark and all: "12,5 МБ"); null for a category no number
    // takes.
    const char* mByteUnits[kByteUnitCount][kPluralCategoryCount];
    // What stands between a number's whole part and its decimal ("12.5", "12,5").
    const char* mDecimalMark;
    // A count of none is written as the plural ("0 moedas") though the rules give 0 another
    // category: how the language's readers write a count the game shows, not a rule of its grammar.
    bool mZeroCountIsPlural;
    // A price in each currency of kCurrencyCodes, "%s" standing for its amount ("$%s",
    // "%s\u00a0€", "US$\u00a0%s"), and in any other, "\u00a4" standing for the currency's code.
    const char* mPrices[kCurrencyCount];
    const char* mOtherCurrencyPrice;
    // The marks of an amount of money, and the fewest digits of a whole part that is grouped
    // (4: "1.234,50", 5: "1234,50" but "12.345,50").
    const char* mMoneyGroup;
    const char* mMoneyDecimal;
    uint8_t mMoneyGroupingDigits;
};

extern const LanguageRules kLanguageRules[];
extern const size_t kLanguageRulesCount;

// The rules of the language; English's for an id the table does not hold (no language loaded,
// or one without texts of its own, which shows the English ones).
const LanguageRules& GetLanguageRules(uint32_t languageId);

// The rules of the language of a language code ("fr", "pt", "pt_BR", "zh-Hans"): the first of the
// table whose locale's language is the code's; English's for a code of no language in the table.
const LanguageRules& GetLanguageRulesOfCode(const char* code);

// A price as the language writes it: the amount to two decimals, grouped and marked as money,
// in the currency's pattern ("$4.99", "4,99\u00a0€", "1\u202f234,50\u00a0$US"); a currency
// of no pattern by its code ("CHF\u00a04.99"), and an amount alone without a code.
std::string FormatMoney(const LanguageRules& rules, double amount, const std::string& currencyCode);

// The category of the whole number under rules of the form above; the rules see its magnitude,
// as they are written for. Rules that do not parse give "other".
PluralCategory SelectPluralCategory(const char* rules, int64_t number);
PluralCategory CardinalCategory(const LanguageRules& rules, int64_t number);
PluralCategory OrdinalCategory(const LanguageRules& rules, int64_t number);
// The category of a count the game shows beside its noun: the cardinal one, but "other" for none
// where the language writes none as the plural.
PluralCategory CountCategory(const LanguageRules& rules, int64_t count);
// The category of a number written with one decimal ("12.5", and "2.0", whose shown fraction the
// rules see too), given in tenths.
PluralCategory SelectPluralCategoryOfTenths(const char* rules, int64_t tenths);
PluralCategory CardinalCategoryOfTenths(const LanguageRules& rules, int64_t tenths);

// "ZERO", "ONE", "TWO", "FEW", "MANY", "OTHER": the end of a text id chosen by category.
const char* PluralCategoryName(PluralCategory category);

// The unit's text for the count ("%d" standing for it) in the language: the text of its
// category, else of "other".
const char* TimeUnitPattern(const LanguageRules& rules, TimeUnit unit, int64_t count);
// The byte unit's text for a number of the category ("%d" standing for it): the text of the
// category, else of "other".
const char* ByteUnitPattern(const LanguageRules& rules, ByteUnit unit, PluralCategory category);

} // namespace Zazi::StringPackager
