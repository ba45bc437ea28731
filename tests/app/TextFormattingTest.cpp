#include "app/TextFormatting.h"

#include "data/strings/StringManager.h"
#include "support/KelvStrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace Zazi::RivoriApp;

namespace {

using TestSupport::Std;


// Without a loaded language the string manager answers each id with itself, which shows where
// each localized piece went.
const std::string kSeparator = "STRID_CORE_GENERIC_SEPARATOR";
// The short words are the language's rules', English's without a language.
const std::string kThousands = "K";
const std::string kMillions = "M";
const std::string kDecimal = "STRID_CORE_GENERIC_DECIMAL";

class TextFormattingTest : public ::testing::Test {
protected:
    Zazi::StringPackager::StringManager mStrings;
};

TEST_F(TextFormattingTest, ShortNumbersGroupThenAbbreviate) {
    struct Case {
        int32_t value;
        std::string expected;
    };
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {9999, "9" + kSeparator + "999"},
        {-12345, "-12" + kSeparator + "345"},
        {10000, "10" + kThousands},
        {12999, "12" + kThousands},
        {999999, "999" + kThousands},
        {1000000, "1" + kMillions},
        {1050000, "1" + kMillions},
        {1099999, "1" + kMillions},
        {1100000, "1" + kDecimal + "1" + kMillions},
        {1990000, "1" + kDecimal + "9" + kMillions},
        {999999999, "999" + kDecimal + "9" + kMillions},
        {1000000000, ""},
        {INT32_MAX, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Std(FormatShortNumber(c.value)), c.expected) << c.value;
    EXPECT_EQ(Std(GetThousandsSeparator()), kSeparator);
}

// A narrow label is short from a thousand on, cut like the rounded form; a price keeps every
// digit, so no price reads less than it costs, and is written whole below ten thousand.
TEST_F(TextFormattingTest, SmallShortNumbersStartAtAThousandAndPricesAtTenThousand) {
    struct Case {
        int32_t value;
        std::string small;
        std::string exact;
    };
    const Case cases[] = {
        {999, "999", "999"},
        {1000, "1" + kThousands, "1" + kSeparator + "000"},
        {1250, "1" + kThousands, "1" + kSeparator + "250"},
        {1500, "1" + kThousands, "1" + kSeparator + "500"},
        {1999, "1" + kThousands, "1" + kSeparator + "999"},
        {9999, "9" + kThousands, "9" + kSeparator + "999"},
        {10000, "10" + kThousands, "10" + kThousands},
        {15500, "15" + kThousands, "15" + kDecimal + "5" + kThousands},
        {25999, "25" + kThousands, "25" + kDecimal + "999" + kThousands},
        {1250000, "1" + kDecimal + "2" + kMillions, "1" + kDecimal + "25" + kMillions},
        {1000000000, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Std(FormatShortNumber(c.value, ShortNumberForm::kSmall)), c.small) << c.value;
        EXPECT_EQ(Std(FormatShortNumber(c.value, ShortNumberForm::kExact)), c.exact) << c.value;
    }
}

TEST_F(TextFormattingTest, DurationsShowTheTwoLargestUnits) {
    constexpr int64_t s = 1000, m = 60 * s, h = 60 * m, d = 24 * h;
    struct Case {
        int64_t ms;
        const char* expected;
    };
    const Case cases[] = {
        {-5, ""},           {0, ""},
        {999, ""},          {s, "1s"},
        {m, "1m"},          {m + s, "1m 1s"},
        {h, "1h"},          {h + m, "1h 1m"},
        {h + m + s, "1h 1m"}, {d, "1d"},
        {d + h, "1d 1h"},   {d + h + m, "1d 1h"},
        {400 * d + 5 * h, "400d 5h"},
    };
    for (const Case& c : cases) EXPECT_EQ(Std(FormatDuration(c.ms)), c.expected) << c.ms;
    // Without a synchronised server time the whole target is formatted.
    EXPECT_EQ(Std(FormatTimeUntil(h + m)), "1h 1m");
}

TEST_F(TextFormattingTest, ClocksShowHoursOnlyFromOneHour) {
    struct Case {
        int64_t seconds;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0:00"}, {59, "0:59"}, {3599, "59:59"}, {3600, "1:00:00"}, {90000, "25:00:00"}, {3661, "1:01:01"},
        {-30, "0:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Std(FormatClock(c.seconds)), c.expected) << c.seconds;
}

TEST_F(TextFormattingTest, PaddedNumbersAndOrdinals) {
    EXPECT_EQ(Std(FormatPaddedNumber(42, 5)), "00042");
    EXPECT_EQ(Std(FormatPaddedNumber(42, -1)), "42");
    EXPECT_EQ(Std(FormatPaddedNumber(-42, 5)), "-0042");
    struct Case {
        int32_t n;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0th"},   {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},   {11, "11th"},
        {12, "12th"}, {13, "13th"},   {21, "21st"},   {22, "22nd"},   {23, "23rd"}, {101, "101st"},
        {111, "111th"}, {112, "112th"}, {113, "113th"},
        // The rules read a number's magnitude; no screen shows a rank below 1.
        {-1, "-1st"},
    };
    for (const Case& c : cases) EXPECT_EQ(Std(FormatOrdinal(c.n)), c.expected) << c.n;
}

TEST_F(TextFormattingTest, TemplateGetsItsOneArgumentSubstitutedAsText) {
    // The ids stand for their own texts here.
    EXPECT_EQ(Std(FormatLocalizedTemplate("Gold League", "Welcome to %s!")), "Welcome to Gold League!");
    EXPECT_EQ(Std(FormatLocalizedTemplate("Gold", "%s")), "Gold");
    EXPECT_EQ(Std(FormatLocalizedTemplate("Gold", "100%% %s")), "100% Gold");
    EXPECT_EQ(Std(FormatLocalizedTemplate("Gold", "No argument")), "No argument");
    // The argument is text too: its own marks are never read as conversions.
    EXPECT_EQ(Std(FormatLocalizedTemplate("%s%n%d", "[%s]")), "[%s%n%d]");
}

// A Korean particle written in both forms after a conversion takes the form of what is put in.
TEST_F(TextFormattingTest, TemplatesChooseTheKoreanParticleOfWhatTheyPutIn) {
    EXPECT_EQ(Std(FormatLocalizedTemplate("폭탄", "%s을(를) 구매했습니다.")), "폭탄을 구매했습니다.");
    EXPECT_EQ(Std(FormatLocalizedTemplate("번개", "%s을(를) 구매했습니다.")), "번개를 구매했습니다.");
    EXPECT_EQ(Std(FormatCheckedTemplate("%s(으)로, 친구 %d명과", "[%s %d]", {"지진", 3})), "지진으로, 친구 3명과");
    EXPECT_EQ(Std(FormatCheckedTemplate("%s(으)로, 친구 %d명과", "[%s %d]", {"플레이어", 3})), "플레이어로, 친구 3명과");
    EXPECT_EQ(Std(FormatCheckedTemplate("%d이(가) 남았습니다", "[%d]", {3})), "3이 남았습니다");
    EXPECT_EQ(Std(FormatCheckedTemplate("%d이(가) 남았습니다", "[%d]", {2})), "2가 남았습니다");
}

TEST_F(TextFormattingTest, TemplateWithAnyOtherConversionIsRefused) {
    const char* refused[] = {"%d coins for %s", "%s and %s", "%n%s", "%x", "%", "trailing %", "%5s", "%ls"};
    for (const char* pattern : refused) EXPECT_EQ(Std(FormatLocalizedTemplate("Gold", pattern)), "") << pattern;
}

TEST_F(TextFormattingTest, CheckedTemplateTakesNumbersAndTextsOfTheirKindInOrder) {
    // The ids stand for their own texts here; the English template is what a mismatch falls back on.
    struct Case {
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        {"%d/%d %s", "3/12 MB"},
        {"%d of %d (%s)", "3 of 12 (MB)"},
        {"100%% %d %d %s", "100% 3 12 MB"},
        // A translation that does not match is refused: the English text stands in.
        {"%s/%d %d", "[3/12 MB]"},
        {"%d/%d", "[3/12 MB]"},
        {"%d/%d %s %d", "[3/12 MB]"},
        {"%5d/%d %s", "[3/12 MB]"},
        {"%n%d/%d %s", "[3/12 MB]"},
        {"%d/%d %s%", "[3/12 MB]"},
        {"%ld/%d %s", "[3/12 MB]"},
        // Zero padding to one digit's width, as a clock's minutes and seconds: nothing else.
        {"%02d/%03d %s", "03/012 MB"},
        {"%01d/%d %s", "3/12 MB"},
        {"%00d/%d %s", "[3/12 MB]"},
        {"%012d/%d %s", "[3/12 MB]"},
        {"%02s/%d %s", "[3/12 MB]"},
        {"%02", "[3/12 MB]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Std(FormatCheckedTemplate(c.pattern, "[%d/%d %s]", {3, 12, "MB"})), c.expected) << c.pattern;
    }
    // A text argument's own marks are never read as conversions.
    EXPECT_EQ(Std(FormatCheckedTemplate("Hi %s", "Hi %s", {"%d%n%s"})), "Hi %d%n%s");
    // A padded negative number keeps its sign.
    EXPECT_EQ(Std(FormatCheckedTemplate("%02d:%02d", "%d", {-5, 7})), "-5:07");
    // Large numbers keep every digit.
    EXPECT_EQ(Std(FormatCheckedTemplate("%d", "%d", {int64_t{5000000000}})), "5000000000");
    // An English template that does not match either gives nothing.
    EXPECT_EQ(Std(FormatCheckedTemplate("%s", "%s", {7})), "");
}

} // namespace

