// The language rules the game carries, evaluated by the game's own reader, say what ICU's rules
// say for every language the game has texts in.
#include "data/strings/LanguageRules.h"

#include <unicode/currunit.h>
#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/plurrule.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Zazi::StringPackager::PluralCategory;
namespace Rules = Zazi::StringPackager;

// Each character is shifted by 'a' - 'A' with no test of what it is, so the name must consist of
// the capitals A to Z alone: "FEW" becomes "few", ICU's keyword, while an underscore or a small
// letter would turn into some other character.
std::string Lower(const char* name) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The counts and ranks a player meets, and the magnitudes where the rules' other terms begin
// (a million in French, Italian, Spanish and Portuguese).
std::vector<int64_t> Numbers() {
    std::vector<int64_t> numbers;
    // The unbroken run takes in every remainder by 10 and by 100 several times over, so exceptions
    // such as 11 to 14, 111 and 1011 are met next to their plain neighbours.
    for (int64_t n = 0; n <= 1200; ++n) numbers.push_back(n);
    for (int64_t n : {10000, 100000, 999999, 1000000, 1000001, 2000000, 10000000, 100000000, 1000000000, 2147483647}) numbers.push_back(n);
    return numbers;
}

TEST(LanguageRulesTest, EveryLanguagesCategoriesAreIcusForCountsAndRanks) {
    // Without a lower bound on the table's size, an empty table would skip the loops below and the
    // test would pass having compared nothing.
    ASSERT_GE(Rules::kLanguageRulesCount, 11u);
    const std::vector<int64_t> numbers = Numbers();
    for (size_t index = 0; index < Rules::kLanguageRulesCount; ++index) {
        const Rules::LanguageRules& language = Rules::kLanguageRules[index];
        UErrorCode error = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> cardinal(icu::PluralRules::forLocale(icu::Locale(language.mLocale), UPLURAL_TYPE_CARDINAL, error));
        // ICU calls return at once when the error code passed in already holds a failure, so both
        // calls can share one variable and the single check after them covers either.
        std::unique_ptr<icu::PluralRules> ordinal(icu::PluralRules::forLocale(icu::Locale(language.mLocale), UPLURAL_TYPE_ORDINAL, error));
        ASSERT_TRUE(U_SUCCESS(error) && cardinal && ordinal) << language.mLocale;
        int mismatches = 0;
        for (int64_t n : numbers) {
            std::string expected;
            // toUTF8String appends to its argument, so both strings are declared inside the loop
            // and start empty for each number.
            cardinal->select(static_cast<double>(n)).toUTF8String(expected);
            EXPECT_EQ(Lower(Rules::PluralCategoryName(Rules::CardinalCategory(language, n))), expected) << language.mLocale << " count " << n;
            std::string expectedRank;
            ordinal->select(static_cast<double>(n)).toUTF8String(expectedRank);
            EXPECT_EQ(Lower(Rules::PluralCategoryName(Rules::OrdinalCategory(language, n))), expectedRank) << language.mLocale << " rank " << n;
            // From the first failure on, each number of a language counts here, matching or not,
            // and the eleventh ends the whole test, so that one broken rule doesn't print a line
            // for each of some 1200 numbers.
            if (::testing::Test::HasFailure() && ++mismatches > 10) return;
        }
    }
}

// The short text of a kilobyte and a megabyte beside the number, as ICU writes it: "%d" in the
// table's text of the category replaced by the number written as the language writes it.
std::string IcuByteText(const icu::MeasureFormat& units, int unit, double amount) {
    UErrorCode error = U_ZERO_ERROR;
    // Unit 0 is the kilobyte and any other value the megabyte; the numbering has to match
    // ByteUnit's, since OurByteText casts the same number to it. The create functions return a new
    // object that Measure adopts and deletes, so nothing is freed here.
    icu::Measure measure(amount, unit == 0 ? icu::MeasureUnit::createKilobyte(error) : icu::MeasureUnit::createMegabyte(error), error);
    icu::UnicodeString text;
    icu::FieldPosition position;
    units.formatMeasures(&measure, 1, text, position, error);
    std::string out;
    text.toUTF8String(out);
    return U_SUCCESS(error) ? out : std::string("(error)");
}

// Writes the amount with the caller's formatter and puts it in place of the first "%d" of the
// table's pattern. The formatter has to be set up like the one inside the MeasureFormat on the ICU
// side, or the digits would differ and hide whether the unit texts agree.
std::string OurByteText(const Rules::LanguageRules& language, int unit, PluralCategory category, double amount, const icu::NumberFormat& digits) {
    icu::UnicodeString number;
    digits.format(amount, number);
    std::string numberText;
    number.toUTF8String(numberText);
    std::string ours = Rules::ByteUnitPattern(language, static_cast<Rules::ByteUnit>(unit), category);
    const size_t at = ours.find("%d");
    if (at == std::string::npos) return "(no number in " + ours + ")";
    return ours.replace(at, 2, numberText);
}

// A number written with one decimal ("1.5", "2.0", "12.5"), as a download's size in megabytes
// is, takes ICU's category for the number with that shown fraction; whole kilobytes and
// megabytes with one decimal read as ICU's short unit texts write them.
TEST(LanguageRulesTest, EveryLanguagesNumbersWithOneDecimalTakeIcusCategoryAndSizesIcusUnitTexts) {
    // Numbers are held as whole tenths, so 15 stands for 1.5 and 20 for 2.0; this run goes from
    // 0.0 to 250.0 in steps of one tenth.
    std::vector<int64_t> tenths;
    for (int64_t n = 0; n <= 2500; ++n) tenths.push_back(n);
    // With a decimal shown v is 1, so a rule for whole millions that asks for v = 0 must fail even
    // at 10000000 tenths, which is 1000000.0.
    for (int64_t n : {10000, 10005, 100000, 9999999, 10000000, 10000010}) tenths.push_back(n);
    for (size_t index = 0; index < Rules::kLanguageRulesCount; ++index) {
        const Rules::LanguageRules& language = Rules::kLanguageRules[index];
        const icu::Locale locale(language.mLocale);
        UErrorCode error = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> cardinal(icu::PluralRules::forLocale(locale, UPLURAL_TYPE_CARDINAL, error));
        // The formatted number goes to select, not the bare double, because a double cannot hold a
        // trailing zero: 1.0 would be judged as the plain number 1, "one" in English, while the
        // written "1.0" is "other".
        const icu::number::LocalizedNumberFormatter oneDecimal =
            icu::number::NumberFormatter::withLocale(locale).precision(icu::number::Precision::fixedFraction(1));
        std::unique_ptr<icu::NumberFormat> tenthsDigits(icu::NumberFormat::createInstance(locale, error));
        std::unique_ptr<icu::NumberFormat> wholeDigits(icu::NumberFormat::createInstance(locale, error));
        ASSERT_TRUE(U_SUCCESS(error) && cardinal && tenthsDigits && wholeDigits) << language.mLocale;
        tenthsDigits->setGroupingUsed(false);
        tenthsDigits->setMinimumFractionDigits(1);
        tenthsDigits->setMaximumFractionDigits(1);
        wholeDigits->setGroupingUsed(false);
        wholeDigits->setMaximumFractionDigits(0);
        // The clones take the settings made above with them, so the setters have to run first.
        // MeasureFormat adopts the clone it is given and deletes it, while the originals stay with
        // their unique_ptrs for OurByteText.
        const icu::MeasureFormat tenthsUnits(locale, UMEASFMT_WIDTH_SHORT, tenthsDigits->clone(), error);
        const icu::MeasureFormat wholeUnits(locale, UMEASFMT_WIDTH_SHORT, wholeDigits->clone(), error);
        ASSERT_TRUE(U_SUCCESS(error)) << language.mLocale;
        int mismatches = 0;
        for (int64_t n : tenths) {
            const double amount = static_cast<double>(n) / 10.0;
            std::string expected;
            cardinal->select(oneDecimal.formatDouble(amount, error), error).toUTF8String(expected);
            ASSERT_TRUE(U_SUCCESS(error)) << language.mLocale;
            const PluralCategory category = Rules::CardinalCategoryOfTenths(language, n);
            EXPECT_EQ(Lower(Rules::PluralCategoryName(category)), expected) << language.mLocale << " " << amount;
            // The unit texts differ by category alone: the first numbers of each are enough.
            if (n > 300) continue;
            EXPECT_EQ(OurByteText(language, 1, category, amount, *tenthsDigits), IcuByteText(tenthsUnits, 1, amount))
                << language.mLocale << " megabytes";
            {
                // The same n is now read as a whole count: 15 was 1.5 megabytes above and is 15
                // kilobytes here, so the category is worked out afresh.
                const PluralCategory whole = Rules::CardinalCategory(language, n);
                EXPECT_EQ(OurByteText(language, 0, whole, static_cast<double>(n), *wholeDigits),
                          IcuByteText(wholeUnits, 0, static_cast<double>(n)))
                    << language.mLocale << " kilobytes";
            }
            if (::testing::Test::HasFailure() && ++mismatches > 10) return;
        }
    }
}

TEST(LanguageRulesTest, TheReaderTakesEachFormOfTheRulesAndRefusesWhatDoesNotParse) {
    struct Case {
        const char* rules;
        int64_t number;
        PluralCategory expected;
    };
    // For 23 the remainder by 10 is 3, inside 2..4, and the remainder by 100 is 23, outside
    // 12..14, hence "few"; 13 meets the first condition and fails the second. 3000000 divides by a
    // million and takes "many", whereas 0 fails i != 0, and the branch after "or" fails too since
    // e is 0. The broken rules are tried with 1, which a lenient reader could take for "one", so
    // "other" shows the refusal.
    const Case cases[] = {
        // Ranges, lists and moduli.
        {"one: n in 1..1; other: ", 1, PluralCategory::kOne},
        {"one: n in 1..1; other: ", 2, PluralCategory::kOther},
        {"few: n mod 10 in 2..4 and n mod 100 not in 12..14; other: ", 23, PluralCategory::kFew},
        {"few: n mod 10 in 2..4 and n mod 100 not in 12..14; other: ", 13, PluralCategory::kOther},
        {"many: n in 11, 8, 80..80, 800; other: ", 80, PluralCategory::kMany},
        {"many: n in 11, 8, 80..80, 800; other: ", 81, PluralCategory::kOther},
        // "or" joins and-lists; the first rule that holds wins.
        {"one: n = 1 or n = 3; two: n = 3; other: ", 3, PluralCategory::kOne},
        {"one: n is 5; other: ", 5, PluralCategory::kOne},
        {"one: n is not 5; other: ", 5, PluralCategory::kOther},
        {"one: n != 5; other: ", 4, PluralCategory::kOne},
        // A whole number has no fraction and no exponent.
        {"one: i = 1 and v = 0; other: ", 1, PluralCategory::kOne},
        {"many: e = 0 and i != 0 and i % 1000000 = 0 and v = 0 or e not in 0..5; other: ", 3000000, PluralCategory::kMany},
        {"many: e = 0 and i != 0 and i % 1000000 = 0 and v = 0 or e not in 0..5; other: ", 0, PluralCategory::kOther},
        // The rules see a number's magnitude.
        {"one: n in 1..1; other: ", -1, PluralCategory::kOne},
        {"one: n in 1..1; other: ", INT64_MIN, PluralCategory::kOther},
        // What does not parse counts as "other", never as the rule it broke off in.
        {"one: n in ; other: ", 1, PluralCategory::kOther},
        {"one: n mod 0 in 0; other: ", 1, PluralCategory::kOther},
        {"one: q in 1; other: ", 1, PluralCategory::kOther},
        {"one n in 1", 1, PluralCategory::kOther},
        {"single: n in 1; other: ", 1, PluralCategory::kOther},
        {"one: n in 1 1; other: ", 1, PluralCategory::kOther},
        {"", 1, PluralCategory::kOther},
        {nullptr, 1, PluralCategory::kOther},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::SelectPluralCategory(c.rules, c.number), c.expected) << (c.rules ? c.rules : "(null)") << " for " << c.number;
    }
}

TEST(LanguageRulesTest, TheReaderSeesTheShownFractionOfANumberWithOneDecimal) {
    struct Case {
        const char* rules;
        int64_t tenths;
        PluralCategory expected;
    };
    // 125 means 12.5: i is 12, f and t are 5, v and w are 1, and the remainder by 10 is 2.5, which
    // "in 2..2" refuses and "within 2..3" takes. 20 means 2.0: its zero counts for v but not for
    // w, so v is 1 and w is 0.
    const Case cases[] = {
        // n keeps its fraction: whole only where the decimal is 0, and "within" takes the
        // numbers between.
        {"one: n in 1..1; other: ", 10, PluralCategory::kOne},
        {"one: n in 1..1; other: ", 15, PluralCategory::kOther},
        {"one: n = 1, 2; other: ", 15, PluralCategory::kOther},
        {"one: n within 1..2; other: ", 15, PluralCategory::kOne},
        {"one: n within 1..2; other: ", 21, PluralCategory::kOther},
        {"one: n not within 1..2; other: ", 21, PluralCategory::kOne},
        {"one: n mod 10 in 2..2; other: ", 125, PluralCategory::kOther},
        {"one: n mod 10 in 2..2; other: ", 120, PluralCategory::kOne},
        {"one: n mod 10 within 2..3; other: ", 125, PluralCategory::kOne},
        // i is the whole part; a shown decimal is one visible fraction digit, even a 0.
        {"one: i = 1 and v = 0; other: ", 10, PluralCategory::kOther},
        {"one: i = 1 and v = 0; other: ", 15, PluralCategory::kOther},
        {"one: i = 1; other: ", 15, PluralCategory::kOne},
        {"one: v = 1; other: ", 20, PluralCategory::kOne},
        {"one: i = 12 and f = 5; other: ", 125, PluralCategory::kOne},
        {"one: t = 5 and w = 1; other: ", 125, PluralCategory::kOne},
        {"one: f = 0 and t = 0 and w = 0; other: ", 20, PluralCategory::kOne},
        {"one: f = 0; other: ", 21, PluralCategory::kOther},
        // The magnitude, as for whole numbers.
        {"one: n in 1..1; other: ", -10, PluralCategory::kOne},
        {"one: n in ; other: ", 10, PluralCategory::kOther},
        {nullptr, 10, PluralCategory::kOther},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rules::SelectPluralCategoryOfTenths(c.rules, c.tenths), c.expected) << (c.rules ? c.rules : "(null)") << " for " << c.tenths << " tenths";
    }
}

TEST(LanguageRulesTest, AnIdWithoutRulesOfItsOwnTakesTheEnglishOnesAndEachUnitHasATextForEveryCount) {
    // The result is used without a test for absence, so an id without rules has to lead to a real
    // entry. Checking 1 and 16 as well shows that ids with rules of their own are found by their
    // number.
    EXPECT_STREQ(Rules::GetLanguageRules(1).mLocale, "en");
    EXPECT_STREQ(Rules::GetLanguageRules(27).mLocale, "en") << "a language id without texts shows English";
    EXPECT_STREQ(Rules::GetLanguageRules(0xFFFFFFFFu).mLocale, "en") << "no language loaded";
    EXPECT_STREQ(Rules::GetLanguageRules(16).mLocale, "ru");
    for (size_t index = 0; index < Rules::kLanguageRulesCount; ++index) {
        const Rules::LanguageRules& language = Rules::kLanguageRules[index];
        for (int unit = 0; unit < Rules::kTimeUnitCount; ++unit) {
            for (int64_t n : Numbers()) {
                const std::string pattern = Rules::TimeUnitPattern(language, static_cast<Rules::TimeUnit>(unit), n);
                // The number needs a place in the text, so a pattern without "%d" fails; one of
                // just two characters would be the placeholder with no unit beside it.
                EXPECT_NE(pattern.find("%d"), std::string::npos) << language.mLocale << " unit " << unit << " count " << n;
                EXPECT_GT(pattern.size(), 2u) << language.mLocale << " unit " << unit << " count " << n << ": the unit has a name";
            }
        }
        for (int unit = 0; unit < Rules::kByteUnitCount; ++unit) {
            for (int64_t n : Numbers()) {
                // Each n is judged twice, as a count and as tenths: 10 is both ten and 1.0. The
                // two may fall into different categories, and the table needs a text for either.
                for (const PluralCategory category : {Rules::CardinalCategory(language, n), Rules::CardinalCategoryOfTenths(language, n)}) {
                    const std::string pattern = Rules::ByteUnitPattern(language, static_cast<Rules::ByteUnit>(unit), category);
                    EXPECT_NE(pattern.find("%d"), std::string::npos) << language.mLocale << " byte unit " << unit << " number " << n;
                    EXPECT_GT(pattern.size(), 2u) << language.mLocale << " byte unit " << unit << " number " << n << ": the unit has a name";
                }
            }
        }
    }
}

// A price reads as ICU writes it in every language: the currencies of the table by their
// symbols, any other by its code, the amount rounded to cents, grouped and marked as money.
TEST(LanguageRulesTest, EveryLanguageWritesAPriceAsIcuDoes) {
    for (size_t index = 0; index < Rules::kLanguageRulesCount; ++index) {
        const Rules::LanguageRules& language = Rules::kLanguageRules[index];
        for (const char16_t* currency : {u"USD", u"EUR", u"GBP", u"CHF"}) {
            std::string code;
            icu::UnicodeString(currency).toUTF8String(code);
            // 9.999 has to round up to 10.00, carrying into a new digit. 1234.5 needs a second
            // decimal and has the four-digit length that some locales, Spanish among them, leave
            // ungrouped, while 12345.67 and 1234567.0 are long enough to be grouped there too.
            for (double amount : {0.0, 0.99, 4.99, 9.999, 1234.5, 12345.67, 1234567.0}) {
                UErrorCode error = U_ZERO_ERROR;
                // The string may share its name with the namespace: a name before :: is looked up
                // among namespaces, types and templates alone, so icu::number below still finds
                // the library.
                std::string icu;
                icu::number::NumberFormatter::withLocale(icu::Locale(language.mLocale))
                    .unit(icu::CurrencyUnit(currency, error))
                    .formatDouble(amount, error)
                    .toString(error)
                    .toUTF8String(icu);
                ASSERT_TRUE(U_SUCCESS(error)) << language.mLocale;
                EXPECT_EQ(Rules::FormatMoney(language, amount, code), icu) << language.mLocale << " " << code << " " << amount;
            }
        }
    }
    // No currency: the amount alone; none below nothing.
    EXPECT_EQ(Rules::FormatMoney(Rules::GetLanguageRulesOfCode("fr"), 4.99, ""), "4,99");
    EXPECT_EQ(Rules::FormatMoney(Rules::GetLanguageRulesOfCode("en"), -3.0, "USD"), "$0.00");
}

TEST(LanguageRulesTest, ALanguageCodeFindsTheRulesOfItsLanguage) {
    // A bare language reaches its regional or script entry ("pt" gives pt_BR, "zh" gives zh_Hans),
    // a hyphen counts like the underscore of the table, and an unknown or empty code falls back to
    // English.
    const std::pair<const char*, const char*> cases[] = {{"fr", "fr"}, {"de", "de"}, {"pt", "pt_BR"}, {"pt_BR", "pt_BR"}, {"zh", "zh_Hans"},
                                                         {"zh-Hans", "zh_Hans"}, {"ja", "ja"}, {"en", "en"}, {"xx", "en"}, {"", "en"}};
    for (const auto& [code, locale] : cases) EXPECT_STREQ(Rules::GetLanguageRulesOfCode(code).mLocale, locale) << code;
    EXPECT_STREQ(Rules::GetLanguageRulesOfCode(nullptr).mLocale, "en");
}

} // namespace
