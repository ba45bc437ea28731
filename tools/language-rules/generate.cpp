// Writes data/strings/LanguageRulesTable.cpp from the installed ICU data: for each language the
// game has texts in, its plural rules (cardinal and ordinal, as rule text the game evaluates
// itself), the text of a day, an hour, a minute and a second for every category, with what
// stands between two units, its short forms of large numbers (1.5K, 1,5 тыс., 1.5만, 1.5万), the
// short text of a kilobyte and a megabyte for every category, the decimal mark, and how it
// writes a price in the currencies a store names (4,99 €, $4.99, US$ 4,99). The game
// carries these few kilobytes instead of ICU itself, whose libraries and data would be mapped
// into every launch.
//
// Usage: generate [--check] output-file
//   --check compares instead of writing and fails when the committed table is stale.
#include <unicode/dcfmtsym.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>
#include <unicode/currunit.h>
#include <unicode/plurrule.h>
#include <unicode/uversion.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The ICU version the committed table was made from, so that other data is noticed instead of
// silently changing the table.
constexpr const char* kPinnedVersion = "72.1";

struct Language {
    unsigned id;           // the string manager's language id
    const char* name;      // its table, for the comment
    const char* locale;
    bool ownScript;        // written in a script of its own, so a Latin unit letter would be foreign
    // Its screens write a unit right after its number and the next unit right after it
    // ("2日5時間"), where the rules' short units stand apart ("2 日 5 時間").
    bool unspacedUnits;
    // A count of none takes the plural where the rules give 0 the singular's category: a
    // Brazilian reader writes "0 moedas", never "0 moeda".
    bool zeroCountIsPlural;
};

constexpr Language kLanguages[] = {
    {0, "SPA_ES", "es", false, false, false},      {1, "ENG_US", "en", false, false, false},
    {2, "GER_DE", "de", false, false, false},      {3, "FRE_FR", "fr", false, false, false},
    {4, "ITA_IT", "it", false, false, false},      {5, "Dutch", "nl", false, false, false},
    {9, "Brazilian", "pt_BR", false, false, true}, {12, "Korean", "ko", true, false, false},
    {16, "Russian", "ru", true, false, false},     {20, "Simplified Chinese", "zh_Hans", true, false, false},
    {23, "Japanese", "ja", true, true, false},
};

constexpr const char* kCategories[] = {"zero", "one", "two", "few", "many", "other"};

// The currencies whose symbol the table holds; any other is written by its code. Keep the
// order of LanguageRules.h's kCurrencyCodes.
constexpr const char16_t* kCurrencies[] = {u"USD", u"EUR", u"GBP"};
// A currency code ICU knows no symbol of: its place in the language's price is where a code goes.
constexpr const char16_t* kCodeOnlyCurrency = u"XTS";

std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// A C string literal of UTF-8 text, with every byte past ASCII escaped so the table reads the
// same in any editor.
std::string Literal(const std::string& text) {
    std::string out = "\"";
    bool lastWasEscape = false;
    for (unsigned char c : text) {
        if (c >= 0x80) {
            char buffer[8];
            std::snprintf(buffer, sizeof(buffer), "\\x%02X", c);
            out += buffer;
            lastWasEscape = true;
            continue;
        }
        // A hex digit right after an escape would join it.
        if (lastWasEscape && std::isxdigit(c)) out += "\" \"";
        if (c == '"' || c == '\\') out += '\\';
        out += static_cast<char>(c);
        lastWasEscape = false;
    }
    return out + "\"";
}

bool HasAsciiLetter(const std::string& text) {
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    }
    return false;
}

// The text without its spaces (plain, no-break and narrow no-break), for a language whose units
// stand right beside their numbers.
std::string WithoutSpaces(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        if (text.compare(i, 2, "\xC2\xA0") == 0) {
            ++i;
            continue;
        }
        if (text.compare(i, 3, "\xE2\x80\xAF") == 0) {
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

icu::MeasureUnit* CreateUnit(int unit, UErrorCode& error) {
    switch (unit) {
    case 0: return icu::MeasureUnit::createDay(error);
    case 1: return icu::MeasureUnit::createHour(error);
    case 2: return icu::MeasureUnit::createMinute(error);
    default: return icu::MeasureUnit::createSecond(error);
    }
}

std::string FormatUnits(const icu::MeasureFormat& format, const int* amounts, const int* units, int count, UErrorCode& error,
                        bool unspaced = false) {
    icu::UnicodeString text;
    icu::FieldPosition position;
    if (count == 1) {
        icu::Measure one(amounts[0], CreateUnit(units[0], error), error);
        format.formatMeasures(&one, 1, text, position, error);
    } else {
        icu::Measure two[2] = {icu::Measure(amounts[0], CreateUnit(units[0], error), error),
                               icu::Measure(amounts[1], CreateUnit(units[1], error), error)};
        format.formatMeasures(two, 2, text, position, error);
    }
    return unspaced ? WithoutSpaces(Utf8(text)) : Utf8(text);
}

// The smallest whole number of the category under the rules, or -1 when none below the limit.
long long SampleOf(const icu::PluralRules& rules, const char* category) {
    for (long long n = 0; n <= 10000000; n = n < 1000 ? n + 1 : n * 10) {
        if (Utf8(rules.select(static_cast<int32_t>(n))) == category) return n;
    }
    return -1;
}

// The smallest number written with one decimal (in tenths) whose category under the rules is
// the one named, or -1 when none below the limit.
long long TenthsSampleOf(const icu::PluralRules& rules, const icu::Locale& locale, const char* category) {
    UErrorCode error = U_ZERO_ERROR;
    const icu::number::LocalizedNumberFormatter tenths =
        icu::number::NumberFormatter::withLocale(locale).precision(icu::number::Precision::fixedFraction(1));
    for (long long n = 0; n <= 100000; n = n < 1000 ? n + 1 : n * 10) {
        const icu::number::FormattedNumber number = tenths.formatDouble(static_cast<double>(n) / 10.0, error);
        if (U_SUCCESS(error) && Utf8(rules.select(number, error)) == category) return n;
    }
    return -1;
}

// The short text of a kilobyte or a megabyte for each category, with "%d" where the number
// stands: from the smallest whole number of the category, else the smallest with one decimal.
bool ByteUnitsOf(const icu::Locale& locale, const icu::PluralRules& cardinal, int unit, std::string (&patterns)[6]) {
    for (int category = 0; category < 6; ++category) {
        UErrorCode error = U_ZERO_ERROR;
        long long sample = SampleOf(cardinal, kCategories[category]);
        const bool whole = sample >= 0;
        if (!whole) sample = TenthsSampleOf(cardinal, locale, kCategories[category]);
        if (sample < 0) continue;
        // The game groups a number's digits itself; here they stay together so they are found.
        icu::NumberFormat* digits = icu::NumberFormat::createInstance(locale, error);
        if (!digits) return false;
        digits->setGroupingUsed(false);
        digits->setMinimumFractionDigits(whole ? 0 : 1);
        digits->setMaximumFractionDigits(whole ? 0 : 1);
        icu::UnicodeString numberText;
        const double amount = whole ? static_cast<double>(sample) : static_cast<double>(sample) / 10.0;
        digits->format(amount, numberText);
        icu::MeasureFormat format(locale, UMEASFMT_WIDTH_SHORT, digits, error);
        icu::Measure measure(amount, unit == 0 ? icu::MeasureUnit::createKilobyte(error) : icu::MeasureUnit::createMegabyte(error), error);
        icu::UnicodeString text;
        icu::FieldPosition position;
        format.formatMeasures(&measure, 1, text, position, error);
        if (U_FAILURE(error)) return false;
        const std::string unitText = Utf8(text);
        const std::string number = Utf8(numberText);
        const size_t at = unitText.find(number);
        if (at == std::string::npos || unitText.find(number, at + 1) != std::string::npos) return false;
        patterns[category] = unitText.substr(0, at) + "%d" + unitText.substr(at + number.size());
    }
    return true;
}

// The unit text around the number, with "%d" where the number stands; empty when the number's
// digits are not found as they were put in.
std::string PatternOf(const std::string& text, long long sample) {
    const std::string digits = std::to_string(sample);
    const size_t at = text.find(digits);
    if (at == std::string::npos || text.find(digits, at + 1) != std::string::npos) return std::string();
    return text.substr(0, at) + "%d" + text.substr(at + digits.size());
}

// The short form of numbers of the power of ten, as "{divisor power, pattern}": the pattern holds
// "%d" where the number divided by ten to the divisor power stands. Power 0 and no pattern where
// the language writes such numbers whole (Japanese and Chinese below ten thousand).
std::string CompactFormOf(const icu::Locale& locale, int power, UErrorCode& error) {
    long long sample = 5;
    for (int i = 0; i < power; ++i) sample *= 10;
    std::string text;
    icu::number::NumberFormatter::withLocale(locale)
        .notation(icu::number::Notation::compactShort())
        .grouping(UNUM_GROUPING_OFF)
        .formatInt(sample, error)
        .toString(error)
        .toUTF8String(text);
    const size_t at = text.find('5');
    size_t end = at;
    while (end != std::string::npos && end + 1 < text.size() && text[end + 1] == '0') ++end;
    if (U_FAILURE(error) || at == std::string::npos || text.find_first_of("0123456789", end + 1) != std::string::npos) {
        error = U_INVALID_FORMAT_ERROR;
        return std::string();
    }
    const int divisorPower = power - static_cast<int>(end - at);
    if (divisorPower == 0) return "{0, nullptr}";
    return "{" + std::to_string(divisorPower) + ", " + Literal(text.substr(0, at) + "%d" + text.substr(end + 1)) + "}";
}

// The price of 1234.50 in the currency as the language writes it, its digits ungrouped when
// ungrouped is asked: "$1,234.50", "1234,50 €".
std::string PriceText(const icu::Locale& locale, const char16_t* currency, bool grouped, UErrorCode& error) {
    std::string text;
    icu::number::NumberFormatter::withLocale(locale)
        .unit(icu::CurrencyUnit(currency, error))
        .grouping(grouped ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF)
        .formatDouble(1234.5, error)
        .toString(error)
        .toUTF8String(text);
    return text;
}

// The price's text around its amount, "%s" standing for the amount ("$%s", "%s\u00a0€"); empty
// when the amount is not found once.
std::string PricePatternOf(const icu::Locale& locale, const char16_t* currency, const std::string& decimal, UErrorCode& error) {
    const std::string text = PriceText(locale, currency, false, error);
    const std::string amount = "1234" + decimal + "50";
    const size_t at = text.find(amount);
    if (U_FAILURE(error) || at == std::string::npos || text.find(amount, at + 1) != std::string::npos) return std::string();
    return text.substr(0, at) + "%s" + text.substr(at + amount.size());
}

bool Generate(std::string& out) {
    if (std::strcmp(U_ICU_VERSION, kPinnedVersion) != 0) {
        std::cerr << "ICU " << U_ICU_VERSION << " is installed; the table is pinned to " << kPinnedVersion << "\n";
        return false;
    }
    std::ostringstream file;
    file << "// Made by tools/language-rules/generate.cpp from the installed ICU data (" << kPinnedVersion << "); do not edit.\n"
         << "#include \"data/strings/LanguageRules.h\"\n\n"
         << "namespace Zazi::StringPackager {\n\n"
         << "const LanguageRules kLanguageRules[] = {\n";
    for (const Language& language : kLanguages) {
        UErrorCode error = U_ZERO_ERROR;
        const icu::Locale locale(language.locale);
        std::unique_ptr<icu::PluralRules> cardinal(icu::PluralRules::forLocale(locale, UPLURAL_TYPE_CARDINAL, error));
        std::unique_ptr<icu::PluralRules> ordinal(icu::PluralRules::forLocale(locale, UPLURAL_TYPE_ORDINAL, error));
        // Narrow units where they are the language's own letters; a language of its own script
        // whose narrow units are Latin letters takes its short ones.
        UMeasureFormatWidth width = UMEASFMT_WIDTH_NARROW;
        {
            icu::MeasureFormat narrow(locale, UMEASFMT_WIDTH_NARROW, error);
            const int amounts[] = {2, 5};
            const int units[] = {0, 1};
            if (language.ownScript && HasAsciiLetter(FormatUnits(narrow, amounts, units, 2, error))) width = UMEASFMT_WIDTH_SHORT;
        }
        // The game groups a number's digits itself; here they stay together so they are found.
        icu::NumberFormat* digits = icu::NumberFormat::createInstance(locale, error);
        if (digits) digits->setGroupingUsed(false);
        icu::MeasureFormat format(locale, width, digits, error);
        if (U_FAILURE(error) || !cardinal || !ordinal) {
            std::cerr << language.locale << ": " << u_errorName(error) << "\n";
            return false;
        }
        file << "    // " << language.name << " (" << language.locale << ")\n"
             << "    {" << language.id << ", " << Literal(language.locale) << ",\n"
             << "     " << Literal(Utf8(cardinal->getRules())) << ",\n"
             << "     " << Literal(Utf8(ordinal->getRules())) << ",\n"
             << "     {";
        for (int unit = 0; unit < 4; ++unit) {
            file << (unit ? ",\n      {" : "{");
            for (int category = 0; category < 6; ++category) {
                const long long sample = SampleOf(*cardinal, kCategories[category]);
                std::string pattern;
                if (sample >= 0) {
                    const int amounts[] = {static_cast<int>(sample)};
                    const int units[] = {unit};
                    pattern = PatternOf(FormatUnits(format, amounts, units, 1, error, language.unspacedUnits), sample);
                    if (pattern.empty()) {
                        std::cerr << language.locale << ": the number is not found in its unit text\n";
                        return false;
                    }
                }
                file << (category ? ", " : "") << (pattern.empty() ? std::string("nullptr") : Literal(pattern));
            }
            file << "}";
        }
        // What stands between two units: the two together less each alone.
        const int amounts[] = {2, 5};
        const int units[] = {0, 1};
        const std::string both = FormatUnits(format, amounts, units, 2, error, language.unspacedUnits);
        const std::string first = FormatUnits(format, amounts, units, 1, error, language.unspacedUnits);
        const std::string second = FormatUnits(format, amounts + 1, units + 1, 1, error, language.unspacedUnits);
        if (U_FAILURE(error) || both.size() < first.size() + second.size() || both.compare(0, first.size(), first) != 0 ||
            both.compare(both.size() - second.size(), second.size(), second) != 0) {
            std::cerr << language.locale << ": two units are not the two alone with a joint between\n";
            return false;
        }
        file << "},\n     " << Literal(both.substr(first.size(), both.size() - first.size() - second.size())) << ",\n     {";
        for (int power = 3; power <= 9; ++power) file << (power > 3 ? ", " : "") << CompactFormOf(locale, power, error);
        if (U_FAILURE(error)) {
            std::cerr << language.locale << ": a short number form is not one number with its word\n";
            return false;
        }
        file << "},\n     {";
        for (int unit = 0; unit < 2; ++unit) {
            std::string patterns[6];
            if (!ByteUnitsOf(locale, *cardinal, unit, patterns)) {
                std::cerr << language.locale << ": the number is not found in its byte unit text\n";
                return false;
            }
            file << (unit ? ",\n      {" : "{");
            for (int category = 0; category < 6; ++category) {
                file << (category ? ", " : "") << (patterns[category].empty() ? std::string("nullptr") : Literal(patterns[category]));
            }
            file << "}";
        }
        const icu::DecimalFormatSymbols symbols(locale, error);
        if (U_FAILURE(error)) {
            std::cerr << language.locale << ": " << u_errorName(error) << "\n";
            return false;
        }
        file << "},\n     " << Literal(Utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol))) << ", "
             << (language.zeroCountIsPlural ? "true" : "false") << ",\n     {";
        // A price: its pattern in each currency of the table and, a code standing in "\u00a4",
        // in any other; the marks of money, and whether four digits are grouped ("1.234,50 €")
        // or only five ("1234,50 €").
        const std::string moneyDecimal = Utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kMonetarySeparatorSymbol));
        const std::string moneyGroup = Utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kMonetaryGroupingSeparatorSymbol));
        for (size_t currency = 0; currency < sizeof(kCurrencies) / sizeof(kCurrencies[0]); ++currency) {
            const std::string pattern = PricePatternOf(locale, kCurrencies[currency], moneyDecimal, error);
            if (pattern.empty()) {
                std::cerr << language.locale << ": a price's amount is not found in its text\n";
                return false;
            }
            file << (currency ? ", " : "") << Literal(pattern);
        }
        std::string codePattern = PricePatternOf(locale, kCodeOnlyCurrency, moneyDecimal, error);
        const size_t code = codePattern.find("XTS");
        if (codePattern.empty() || code == std::string::npos) {
            std::cerr << language.locale << ": a price's code is not found in its text\n";
            return false;
        }
        codePattern.replace(code, 3, "\xC2\xA4");
        const bool groupsFour = PriceText(locale, kCurrencies[0], true, error).find(moneyGroup) != std::string::npos;
        file << "},\n     " << Literal(codePattern) << ", " << Literal(moneyGroup) << ", " << Literal(moneyDecimal) << ", "
             << (groupsFour ? 4 : 5) << "},\n";
    }
    file << "};\n\n"
         << "const size_t kLanguageRulesCount = sizeof(kLanguageRules) / sizeof(kLanguageRules[0]);\n\n"
         << "} // namespace Zazi::StringPackager\n";
    out = file.str();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::cerr << "usage: generate [--check] output-file\n";
        return 2;
    }
    const char* path = argv[argc - 1];
    std::string table;
    if (!Generate(table)) return 1;
    if (check) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream held;
        held << in.rdbuf();
        if (held.str() != table) {
            std::cerr << path << " is stale: run tools/language-rules/generate.cpp to write it again\n";
            return 1;
        }
        return 0;
    }
    std::ofstream(path, std::ios::binary) << table;
    return 0;
}
