/*
 * Picks a plural category for a number by reading a language's rule text at call time, and takes
 * unit texts and price formats from the language's table row. The category functions end in
 * SelectOfScaled, which runs one RuleReader over the text; null or unparsable rules come out as
 * kOther. The unit functions use the category as a column index into the row. FormatMoney works
 * apart from the plural rules. Nothing is kept between calls: the functions share the constant
 * kLanguageRules table.
 */
#include "data/strings/LanguageRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Zazi::StringPackager {

namespace {

// Must equal mLanguage of the table's "en" row, because GetLanguageRules finds its fallback by
// this id.
constexpr uint32_t kEnglish = 1;

// A reader over one rule text, for a whole number or one written with a single decimal. The
// number is held in units of its last shown digit (tenths with a decimal), so that n keeps its
// fraction: a relation over n holds for "in" only where n is whole, for "within" anywhere in the
// range. The exponent's operands (e, c) are 0.
class RuleReader {
public:
    // The text is not copied and must outlive the reader. Reading moves mText forward, so one
    // reader serves one Select. 12.5 arrives as 125 with tenths set, the whole number 12 as 12
    // without.
    RuleReader(const char* text, uint64_t scaled, bool tenths) : mText(text), mScaled(scaled), mScale(tenths ? 10 : 1) {}

    // The keyword of the first rule whose condition holds; false when the text does not parse.
    bool Select(PluralCategory& category) {
        while (SkipSpaces(), *mText) {
            const char* keyword = mText;
            while (*mText && *mText != ':') ++mText;
            if (*mText != ':') return false;
            const size_t length = static_cast<size_t>(mText - keyword);
            ++mText;
            SkipSpaces();
            // Stays true when nothing follows the colon, so "other: " matches whatever number
            // reaches it.
            bool holds = true;
            // "other" has no condition.
            if (*mText && *mText != ';' && !Condition(holds)) return false;
            SkipSpaces();
            if (*mText == ';') ++mText;
            else if (*mText) return false;
            // The first rule that holds ends the reading, so the order of the rules decides and
            // the text after it is not checked.
            if (holds) return Keyword(keyword, length, category);
        }
        // An empty text, or one where no rule held, is a valid result and not a parse failure.
        category = PluralCategory::kOther;
        return true;
    }

private:
    void SkipSpaces() {
        while (*mText == ' ') ++mText;
    }

    // Takes the word if it stands next; otherwise only spaces are skipped, so callers can try one
    // word after another. A lower-case letter or digit right behind refuses the match: "in" is not
    // taken out of "int".
    bool Word(const char* word) {
        SkipSpaces();
        const size_t length = std::strlen(word);
        if (std::strncmp(mText, word, length) != 0) return false;
        const char after = mText[length];
        if ((after >= 'a' && after <= 'z') || (after >= '0' && after <= '9')) return false;
        mText += length;
        return true;
    }

    // Fails when no digit stands next. From 10^17 on, further digits are consumed but not added,
    // so the value stays below 10^18 and a later multiplication by a scale of 10 still fits 64
    // bits.
    bool Number(uint64_t& value) {
        SkipSpaces();
        if (*mText < '0' || *mText > '9') return false;
        value = 0;
        // A bound past any count the game shows is still read whole, without overflow.
        for (; *mText >= '0' && *mText <= '9'; ++mText) value = value < 100000000000000000ull ? value * 10 + static_cast<uint64_t>(*mText - '0') : value;
        return true;
    }

    // or-joined and-lists of relations.
    bool Condition(bool& holds) {
        // "and" binds tighter than "or". Relations are parsed even when the result is settled,
        // because Select expects the position to end behind the whole condition. Russian "many"
        // for 7: the list with i mod 10 in 0..0 fails, the one with 5..9 holds, so the condition
        // holds.
        bool any = false;
        do {
            bool all = true;
            do {
                bool relation = false;
                if (!Relation(relation)) return false;
                all = all && relation;
            } while (Word("and"));
            any = any || all;
        } while (Word("or"));
        holds = any;
        return true;
    }

    // Reads an operand, an optional modulus, an optional negation, a comparison word and a list of
    // ranges, in that order. Returning false means the text does not parse; the outcome of the
    // comparison goes to holds.
    bool Relation(bool& holds) {
        SkipSpaces();
        // The operand in units of its scale: only n carries a fraction.
        const uint64_t fraction = mScaled % mScale;
        uint64_t value = 0;
        uint64_t scale = 1;
        // For 12.5 n is 125 at scale 10, i is 12, v is 1, f and t are 5 and w is 1. For 1.0 v is
        // still 1, so the English "one: i in 1..1 and v in 0..0" does not hold.
        switch (*mText) {
        case 'n': value = mScaled; scale = mScale; break;
        case 'i': value = mScaled / mScale; break;
        case 'v': value = mScale == 10 ? 1 : 0; break;
        case 'f': case 't': value = fraction; break;
        case 'w': value = fraction != 0 ? 1 : 0; break;
        case 'e': case 'c': value = 0; break;
        default: return false;
        }
        ++mText;
        uint64_t modulus = 0;
        if (Word("mod") || Word("%")) {
            if (!Number(modulus) || modulus == 0) return false;
            // The modulus is brought to the operand's scale so that the fraction survives: 12.5
            // mod 10 is 125 % 100 = 25, which is 2.5.
            value %= modulus * scale;
        }
        // Negation may stand before the word ("not in"), after it ("is not") or inside it ("!=").
        // It is applied once, to the result of the whole list.
        bool negated = false;
        if (Word("not")) negated = true;
        bool anywhere = false;
        if (Word("in") || Word("=")) {
        } else if (Word("within")) {
            anywhere = true;
        } else if (Word("is")) {
            if (Word("not")) negated = true;
        } else if (Word("!=")) {
            negated = true;
        } else {
            return false;
        }
        // A value with a fraction is in no list of whole numbers, only within a range.
        const bool whole = value % scale == 0;
        bool inside = false;
        // The list is read to its end even after a match, so that the text behind it parses. A
        // single number is a range with equal ends. French "i in 0..0, 1..1" with i = 1 misses the
        // first range and hits the second.
        do {
            uint64_t low = 0;
            if (!Number(low)) return false;
            uint64_t high = low;
            SkipSpaces();
            if (mText[0] == '.' && mText[1] == '.') {
                mText += 2;
                if (!Number(high)) return false;
            }
            // Both bounds are inclusive. For 1.5 against 1..2, "within" compares 15 with 10 and 20
            // and holds, while "in" fails because 15 % 10 is not 0.
            const bool inRange = anywhere ? value >= low * scale && value <= high * scale
                                          : whole && value / scale >= low && value / scale <= high;
            inside = inside || inRange;
            SkipSpaces();
        } while (*mText == ',' && ++mText);
        holds = inside != negated;
        return true;
    }

    // The keyword points into the rule text without a terminator, so its length is compared too.
    // kAll and kWords must keep the same order. An unknown keyword counts as a parse failure.
    static bool Keyword(const char* keyword, size_t length, PluralCategory& category) {
        constexpr PluralCategory kAll[] = {PluralCategory::kZero, PluralCategory::kOne,  PluralCategory::kTwo,
                                           PluralCategory::kFew,  PluralCategory::kMany, PluralCategory::kOther};
        constexpr const char* kWords[] = {"zero", "one", "two", "few", "many", "other"};
        for (int index = 0; index < kPluralCategoryCount; ++index) {
            if (std::strlen(kWords[index]) == length && std::strncmp(kWords[index], keyword, length) == 0) {
                category = kAll[index];
                return true;
            }
        }
        return false;
    }

    const char* mText;
    uint64_t mScaled;
    uint64_t mScale;
};

// The rules see the number's magnitude, as they are written for.
PluralCategory SelectOfScaled(const char* rules, int64_t scaled, bool tenths) {
    if (!rules) return PluralCategory::kOther;
    // Negating in unsigned arithmetic keeps INT64_MIN defined; as int64_t it would overflow.
    const uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    PluralCategory category = PluralCategory::kOther;
    RuleReader reader(rules, magnitude, tenths);
    return reader.Select(category) ? category : PluralCategory::kOther;
}

} // namespace

// The order is shared with LanguageRules::mPrices: FormatMoney uses a code's index here to pick
// the pattern.
const char* const kCurrencyCodes[kCurrencyCount] = {"USD", "EUR", "GBP"};

const LanguageRules& GetLanguageRulesOfCode(const char* code) {
    // Only the part before the first '_' or '-' is compared, with case: "zh-Hans" and "zh_Hans"
    // both reduce to "zh". Equal lengths are required so that a prefix does not match. A null or
    // empty code has length 0 and skips the search.
    const auto languageLength = [](const char* text) { return std::strcspn(text, "_-"); };
    const size_t length = code ? languageLength(code) : 0;
    for (size_t index = 0; length > 0 && index < kLanguageRulesCount; ++index) {
        const char* locale = kLanguageRules[index].mLocale;
        if (languageLength(locale) == length && std::strncmp(locale, code, length) == 0) return kLanguageRules[index];
    }
    return GetLanguageRules(kEnglish);
}

std::string FormatMoney(const LanguageRules& rules, double amount, const std::string& currencyCode) {
    // In cents, rounded; a price past any a store asks is held at its ceiling, and none is below 0.
    constexpr double kMostCents = 1e12;
    // NaN fails the test amount > 0 and becomes 0. The cap is applied before the cast, so the
    // value fits the integer.
    const auto cents = static_cast<uint64_t>(amount > 0 ? std::min(std::floor(amount * 100.0 + 0.5), kMostCents) : 0.0);
    char digits[24];
    const int count = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(cents / 100));
    // A null mark or a zero digit count in the row selects the default. With 4 digits 1234 becomes
    // "1,234"; with 5 it stays "1234".
    const char* group = rules.mMoneyGroup ? rules.mMoneyGroup : ",";
    const char* mark = rules.mMoneyDecimal ? rules.mMoneyDecimal : ".";
    const bool grouped = count >= (rules.mMoneyGroupingDigits ? rules.mMoneyGroupingDigits : 4);
    // The amount's text: digits, marks of a few bytes each, and two decimals.
    char number[96];
    size_t length = 0;
    // Stops one byte short of the buffer, which leaves room for the terminator written afterwards.
    const auto put = [&number, &length](const char* text) {
        for (; *text && length + 1 < sizeof number; ++text) number[length++] = *text;
    };
    for (int i = 0; i < count; ++i) {
        // A mark goes before a digit when the digits left, itself included, are a multiple of 3:
        // in 1234567 at i = 1 and i = 4.
        if (grouped && i > 0 && (count - i) % 3 == 0) put(group);
        const char digit[2] = {digits[i], '\0'};
        put(digit);
    }
    put(mark);
    const char fraction[3] = {static_cast<char>('0' + cents % 100 / 10), static_cast<char>('0' + cents % 10), '\0'};
    put(fraction);
    number[length] = '\0';
    if (currencyCode.empty()) return number;
    // Stays null for an unlisted currency and for a listed one without a pattern in this row.
    const char* pattern = nullptr;
    for (int index = 0; index < kCurrencyCount; ++index) {
        if (currencyCode == kCurrencyCodes[index]) pattern = rules.mPrices[index];
    }
    // A currency of no pattern of its own: its code where the language writes a code ("\u00a4").
    const bool byCode = !pattern;
    if (byCode) pattern = rules.mOtherCurrencyPrice ? rules.mOtherCurrencyPrice : "\xC2\xA4\xC2\xA0%s";
    char price[160];
    length = 0;
    const auto append = [&price, &length](const char* text) {
        for (; *text && length + 1 < sizeof price; ++text) price[length++] = *text;
    };
    // Placeholders are replaced while the pattern is copied, so inserted text is not scanned
    // again. The two-byte currency sign is replaced only when writing by code; otherwise it is
    // copied byte by byte like other text.
    for (const char* at = pattern; *at;) {
        if (at[0] == '%' && at[1] == 's') {
            append(number);
            at += 2;
        } else if (byCode && at[0] == '\xC2' && at[1] == '\xA4') {
            append(currencyCode.c_str());
            at += 2;
        } else {
            const char one[2] = {*at++, '\0'};
            append(one);
        }
    }
    price[length] = '\0';
    return price;
}

const LanguageRules& GetLanguageRules(uint32_t languageId) {
    // Row 0 is returned only if the table has no English row. An unknown id takes the loop to the
    // end, so the English row is found wherever it stands.
    const LanguageRules* english = &kLanguageRules[0];
    for (size_t index = 0; index < kLanguageRulesCount; ++index) {
        if (kLanguageRules[index].mLanguage == languageId) return kLanguageRules[index];
        if (kLanguageRules[index].mLanguage == kEnglish) english = &kLanguageRules[index];
    }
    return *english;
}

PluralCategory SelectPluralCategory(const char* rules, int64_t number) { return SelectOfScaled(rules, number, false); }

// 20 here is not the same as 2 in SelectPluralCategory: the value is equal, but v is 1.
PluralCategory SelectPluralCategoryOfTenths(const char* rules, int64_t tenths) { return SelectOfScaled(rules, tenths, true); }

PluralCategory CardinalCategoryOfTenths(const LanguageRules& rules, int64_t tenths) {
    return SelectPluralCategoryOfTenths(rules.mCardinalRules, tenths);
}

PluralCategory CardinalCategory(const LanguageRules& rules, int64_t number) { return SelectPluralCategory(rules.mCardinalRules, number); }

PluralCategory OrdinalCategory(const LanguageRules& rules, int64_t number) { return SelectPluralCategory(rules.mOrdinalRules, number); }

PluralCategory CountCategory(const LanguageRules& rules, int64_t count) {
    // French rules put 0 under "one"; the flag moves just that count to kOther, and 1 still
    // follows the rules.
    if (count == 0 && rules.mZeroCountIsPlural) return PluralCategory::kOther;
    return CardinalCategory(rules, count);
}

const char* PluralCategoryName(PluralCategory category) {
    switch (category) {
    case PluralCategory::kZero: return "ZERO";
    case PluralCategory::kOne: return "ONE";
    case PluralCategory::kTwo: return "TWO";
    case PluralCategory::kFew: return "FEW";
    case PluralCategory::kMany: return "MANY";
    case PluralCategory::kOther: break;
    }
    return "OTHER";
}

const char* TimeUnitPattern(const LanguageRules& rules, TimeUnit unit, int64_t count) {
    // The unit is checked before it indexes the table. The category needs no check, as
    // CardinalCategory returns one of the six. For Russian, 2 takes the kFew text.
    const auto row = static_cast<size_t>(unit);
    if (row >= static_cast<size_t>(kTimeUnitCount)) return "%d";
    const char* pattern = rules.mTimeUnits[row][static_cast<size_t>(CardinalCategory(rules, count))];
    if (!pattern) pattern = rules.mTimeUnits[row][static_cast<size_t>(PluralCategory::kOther)];
    return pattern ? pattern : "%d";
}

const char* ByteUnitPattern(const LanguageRules& rules, ByteUnit unit, PluralCategory category) {
    const auto row = static_cast<size_t>(unit);
    const auto column = static_cast<size_t>(category);
    // The category comes from the caller here, so the column is checked as well as the row.
    if (row >= static_cast<size_t>(kByteUnitCount) || column >= static_cast<size_t>(kPluralCategoryCount)) return "%d";
    const char* pattern = rules.mByteUnits[row][column];
    if (!pattern) pattern = rules.mByteUnits[row][static_cast<size_t>(PluralCategory::kOther)];
    return pattern ? pattern : "%d";
}

} // namespace Zazi::StringPackager
