/*
 * Checks date formatting and parsing against tables of expected text, against the C library's
 * strftime, and against each other. Most tests build a tm with MakeTm, so that its day of week and
 * day of year fit the date, and pass it through Format, which wraps Strftime in a fixed buffer.
 * The round trip writes random moments with Strftime, reads them back with Strptime and compares
 * the fields that each format carries. Failure shows as length zero from Strftime and as a null
 * pointer from Strptime. The zone test changes TZ for the whole process, so its fixture restores
 * it.
 */
#include "runtime/Strftime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Zazi::StdC;

// Takes the year and month as people write them and shifts them to what tm holds: 2016 and 2
// become tm_year 116 and tm_mon 1. timegm also normalises, so a field out of range cannot be
// passed in here; tests that need one set it on the result.
tm MakeTm(int year, int month, int day, int hour, int minute, int second) {
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    const time_t unixTime = timegm(&t);
    gmtime_r(&unixTime, &t);  // fills the day of week and of year
    return t;
}

// A failed Strftime returns 0, so failure and empty output both come back as an empty string.
// Tests that must tell a failure apart call Strftime directly and look at the buffer.
std::string Format(const char* format, const tm& t, const TimeLocale* locale = nullptr) {
    char buffer[256];
    const size_t length = Strftime(buffer, sizeof(buffer), format, &t, locale);
    return std::string(buffer, length);
}

// One date serves all rows, with values below ten in most fields so that padding shows. The week
// numbers follow from tm_yday 35 and tm_wday 5: %U is (35 + 7 - 5) / 7 = 5, and %W, counting from
// Monday, is (35 + 7 - 4) / 7 = 5. The brackets around %G%g make its empty output visible, and an
// unknown conversion such as %q yields its own letter.
TEST(StrftimeTest, WritesEveryConversion) {
    const tm t = MakeTm(2016, 2, 5, 14, 7, 9);  // a Friday, day 36 of the year
    const std::pair<const char*, const char*> cases[] = {
        {"%a", "Fri"},
        {"%A", "Friday"},
        {"%b", "Feb"},
        {"%h", "Feb"},
        {"%B", "February"},
        {"%c", "Fri Feb 05 14:07:09 2016"},
        {"%x", "02/05/16"},
        {"%X", "14:07:09"},
        {"%r", "02:07:09 PM"},
        {"%C", "20"},
        {"%d", "05"},
        {"%D", "02/05/16"},
        {"%e", " 5"},
        {"%F", "2016-02-05"},
        {"[%G%g]", "[]"},
        {"%H", "14"},
        {"%I", "02"},
        {"%j", "036"},
        {"%m", "02"},
        {"%M", "07"},
        {"%S", "09"},
        {"a%nb%tc", "a\nb\tc"},
        {"%p", "PM"},
        {"%R", "14:07"},
        {"%T", "14:07:09"},
        {"%u", "5"},
        {"%w", "5"},
        {"%U", "05"},
        {"%W", "05"},
        {"%V", "05"},
        {"%y", "16"},
        {"%Y", "2016"},
        {"100%%", "100%"},
        {"%q", "q"},
        {"plain text", "plain text"},
        {"%#d %#j %#m", "5 36 2"},
        {"%Ed %Od %EY", "05 05 2016"},
        {"%#c", "Fri Feb 5 14:7:9 2016"},
        {"%#x|%#X", "2/5/16|14:7:9"},
        {"%#D", "02/05/16"},  // '#' reaches only what %c, %x and %X expand to
        {"%#e", " 5"},
        {"trailing %", "trailing "},
    };
    for (const auto& [format, expected] : cases) EXPECT_EQ(Format(format, t), expected) << format;
}

// Hours 0 and 12 both print as 12 and differ only in AM or PM, while 23 prints as 23 - 12 = 11.
// Sunday is 7 for %u but 0 for %w. Week 1 of %V is the first with at least four days in the new
// year: 1 January 2021 is a Friday, leaving three days, so it still counts as week 53. Year 905
// prints without padding, but its century is 09.
TEST(StrftimeTest, HoursAndWeeksAtTheirEdges) {
    struct Case {
        tm mTime;
        const char* mFormat;
        const char* mExpected;
    };
    const Case cases[] = {
        {MakeTm(2016, 1, 1, 0, 0, 0), "%I %p", "12 AM"},
        {MakeTm(2016, 1, 1, 11, 0, 0), "%I %p", "11 AM"},
        {MakeTm(2016, 1, 1, 12, 0, 0), "%I %p", "12 PM"},
        {MakeTm(2016, 1, 1, 23, 0, 0), "%I %p", "11 PM"},
        {MakeTm(2016, 1, 3, 0, 0, 0), "%u %w", "7 0"},
        {MakeTm(2021, 1, 1, 0, 0, 0), "%V", "53"},   // first week of three days belongs to the year before
        {MakeTm(2021, 1, 4, 0, 0, 0), "%V", "01"},
        {MakeTm(2020, 1, 1, 0, 0, 0), "%V", "01"},   // first week of five days counts
        {MakeTm(2020, 12, 31, 0, 0, 0), "%V", "53"},
        {MakeTm(2018, 1, 1, 0, 0, 0), "%V", "01"},   // starts on a Monday
        {MakeTm(2016, 12, 31, 0, 0, 0), "%j", "366"},
        {MakeTm(905, 3, 4, 0, 0, 0), "%Y %C %y", "905 09 05"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format(c.mFormat, c.mTime), c.mExpected) << c.mFormat;
}

// Where the conversions mean the same as the C library's in its "C" locale, the two agree.
TEST(StrftimeTest, AgreesWithTheCLibraryOverARandomSweep) {
    // Conversions whose meaning differs here are left out, such as %G, which writes nothing, and
    // %Z, which writes an offset in seconds. The range of years keeps %Y at four digits, so
    // padding of short years cannot cause a mismatch.
    const char* format = "%a %A %b %B %C %d %e %H %I %j %m %M %S %u %w %U %W %y %Y %D %F %R %T %p %% %h";
    // The fixed seed repeats the same dates on each run, so a failure can be reproduced.
    std::mt19937_64 random(36);
    std::uniform_int_distribution<int64_t> pick(0, 253402300799ll);  // years 1970 to 9999
    for (int i = 0; i < 5000; ++i) {
        const time_t unixTime = static_cast<time_t>(pick(random));
        tm t{};
        gmtime_r(&unixTime, &t);
        char expected[512];
        // The C library leaves the buffer unspecified when it returns 0, so the test has to stop
        // here before comparing the text.
        ASSERT_GT(strftime(expected, sizeof(expected), format, &t), 0u);
        ASSERT_EQ(Format(format, t), expected) << unixTime;
    }
}

// Day and month names are looked up by tm_wday and tm_mon, so an index outside the table has to
// fail the whole call. %c fails too because its expansion contains the day name.
TEST(StrftimeTest, NamesOutOfRangeFail) {
    tm t = MakeTm(2016, 2, 5, 14, 7, 9);
    // Starts with other text so that the empty string found after the failed call proves that
    // Strftime wrote a terminator.
    char buffer[64] = "untouched";
    t.tm_wday = 7;
    EXPECT_EQ(Strftime(buffer, sizeof(buffer), "%a", &t), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(Strftime(buffer, sizeof(buffer), "%A", &t), 0u);
    EXPECT_EQ(Strftime(buffer, sizeof(buffer), "%c", &t), 0u);
    EXPECT_EQ(Format("%d", t), "05");  // numbers do not look at the day of week
    t.tm_wday = -1;
    EXPECT_EQ(Strftime(buffer, sizeof(buffer), "%a", &t), 0u);
    // Rebuilds the date so that the month alone is out of range in the checks that follow.
    t = MakeTm(2016, 2, 5, 14, 7, 9);
    t.tm_mon = 12;
    EXPECT_EQ(Strftime(buffer, sizeof(buffer), "%b", &t), 0u);
    EXPECT_EQ(Strftime(buffer, sizeof(buffer), "%B", &t), 0u);
    EXPECT_EQ(Strftime(buffer, sizeof(buffer), "%h", &t), 0u);
}

// The size passed to Strftime includes the terminator. %j writes three characters, so a size of 3
// fails and 4 succeeds with length 3; each format is tried at both sizes.
TEST(StrftimeTest, OutputThatDoesNotFitGivesZero) {
    const tm t = MakeTm(2016, 2, 5, 14, 7, 9);
    const char* formats[] = {"%c", "%A, %d %B %Y", "x", "%j", "%%"};
    for (const char* format : formats) {
        const std::string full = Format(format, t);
        // An empty result would make the vector below empty as well, and tight[0] would then read
        // outside it.
        ASSERT_FALSE(full.empty());
        // Exactly sized heap blocks: a write past the size would be caught by the sanitizer.
        std::vector<char> tight(full.size());
        EXPECT_EQ(Strftime(tight.data(), tight.size(), format, &t), 0u) << format;
        EXPECT_EQ(tight[0], '\0');
        std::vector<char> exact(full.size() + 1);
        EXPECT_EQ(Strftime(exact.data(), exact.size(), format, &t), full.size()) << format;
        EXPECT_STREQ(exact.data(), full.c_str());
    }
    // An empty format also returns 0 when it succeeds, so the length alone does not tell success
    // from failure. With size 1 the terminator is still written; with size 0 there is no room even
    // for that.
    char one[1] = {'x'};
    EXPECT_EQ(Strftime(one, 1, "", &t), 0u);
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(Strftime(one, 0, "", &t), 0u);
}

// A locale's format may contain conversions that expand again. Here %c expands to itself, so both
// functions must give up instead of recursing without end. The second locale shows that %p takes
// its text from the table passed in: 14:07 selects mPm.
TEST(StrftimeTest, LocaleFormatsThatExpandForeverFail) {
    TimeLocale looping = GetDefaultTimeLocale();
    looping.mDateTimeFormat = "%c";
    const tm t = MakeTm(2016, 2, 5, 14, 7, 9);
    char buffer[64];
    EXPECT_EQ(Strftime(buffer, sizeof(buffer), "%c", &t, &looping), 0u);
    tm parsed{};
    EXPECT_EQ(Strptime("x", "%c", &parsed, &looping), nullptr);

    TimeLocale other = GetDefaultTimeLocale();
    other.mAm = "vorm.";
    other.mPm = "nachm.";
    EXPECT_EQ(Format("%p", t, &other), "nachm.");
}

// Keeps the zone in a std::string because the pointer from getenv may no longer be valid after
// setenv. mHadZone tells a variable that was unset from one set to empty text, as the two are
// restored differently.
class StrftimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = getenv("TZ");
        mHadZone = tz != nullptr;
        if (mHadZone) mSavedZone = tz;
    }
    void TearDown() override {
        if (mHadZone) setenv("TZ", mSavedZone.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    bool mHadZone = false;
    std::string mSavedZone;
};

// A TZ string counts hours west of Greenwich, so its sign is the reverse of the printed offset:
// "<-05>5" gives -0500, or -5 * 3600 = -18000 seconds. %Z writes a plus sign and then the seconds
// right-aligned in six columns, hence "+-18000". None of the zones has summer time, so the date
// does not matter.
TEST_F(StrftimeZoneTest, ZoneConversionsShowTheCurrentOffset) {
    struct Case {
        const char* mZone;
        const char* mOffset;
        const char* mSeconds;
    };
    const Case cases[] = {
        {"UTC0", "+0000", "+     0"},
        {"<-05>5", "-0500", "+-18000"},
        {"<+0530>-5:30", "+0530", "+ 19800"},
    };
    const tm t = MakeTm(2016, 2, 5, 14, 7, 9);
    for (const Case& c : cases) {
        setenv("TZ", c.mZone, 1);
        // Makes the C library read the changed TZ before the offset is asked for.
        tzset();
        EXPECT_EQ(Format("%z", t), c.mOffset) << c.mZone;
        EXPECT_EQ(Format("%Z", t), c.mSeconds) << c.mZone;
    }
}

// Fields a round trip has to bring back.
enum : unsigned {
    // Each field is a separate bit, so a format's fields combine with | and are tested with &.
    kYear = 1,
    kMonth = 2,
    kDay = 4,
    kHour = 8,
    kMinute = 16,
    kSecond = 32,
    kWeekday = 64,
    kYearDay = 128,
};

// Each format lists the fields it can restore; %c, for example, leaves out kYearDay because its
// text has no day of the year. The century and the two-digit year may come in either order, so
// both %C%y and %y%C must give the full year.
TEST(StrptimeTest, ReadsBackWhatStrftimeWrites) {
    const std::pair<const char*, unsigned> formats[] = {
        {"%a", kWeekday},
        {"%A", kWeekday},
        {"%b", kMonth},
        {"%B", kMonth},
        {"%h", kMonth},
        {"%c", kWeekday | kMonth | kDay | kHour | kMinute | kSecond | kYear},
        {"%C%y", kYear},
        {"%y%C", kYear},
        {"%d", kDay},
        {"%D", kMonth | kDay | kYear},
        {"%e", kDay},
        {"%H", kHour},
        {"%I %p", kHour},
        {"%r", kHour | kMinute | kSecond},
        {"%j", kYearDay},
        {"%m", kMonth},
        {"%M%n%S", kMinute | kSecond},
        {"%S%t%H", kSecond | kHour},
        {"%R", kHour | kMinute},
        {"%T", kHour | kMinute | kSecond},
        {"%w", kWeekday},
        {"%x", kMonth | kDay | kYear},
        {"%X", kHour | kMinute | kSecond},
        {"%y", kYear},
        {"%Y", kYear},
        {"%Y%m%d%H%M%S", kYear | kMonth | kDay | kHour | kMinute | kSecond},
        {"%% %Ey %Od %#H", kYear | kDay | kHour},
        {"<%A, %d. %B %Y>", kWeekday | kDay | kMonth | kYear},
    };
    std::mt19937_64 random(2068);
    // 1969 to 2068: the years a two-digit year stands for.
    std::uniform_int_distribution<int64_t> pick(-31536000ll, 3124223999ll);
    for (int i = 0; i < 500; ++i) {
        const time_t unixTime = static_cast<time_t>(pick(random));
        tm t{};
        gmtime_r(&unixTime, &t);
        for (const auto& [format, fields] : formats) {
            char text[128];
            ASSERT_GT(Strftime(text, sizeof(text), format, &t), 0u) << format;
            tm parsed{};
            // No field of the dates used can be -99, so one that Strptime failed to store shows up
            // as a mismatch instead of passing by chance.
            parsed.tm_year = parsed.tm_mon = parsed.tm_mday = parsed.tm_wday = parsed.tm_yday = -99;
            parsed.tm_hour = parsed.tm_min = parsed.tm_sec = -99;
            const char* end = Strptime(text, format, &parsed);
            // The returned pointer must stand at the terminator, which shows that the whole text
            // was consumed.
            ASSERT_EQ(end, text + strlen(text)) << format << " on \"" << text << "\"";
            if (fields & kYear) {
                ASSERT_EQ(parsed.tm_year, t.tm_year) << format << " " << text;
            }
            if (fields & kMonth) {
                ASSERT_EQ(parsed.tm_mon, t.tm_mon) << format << " " << text;
            }
            if (fields & kDay) {
                ASSERT_EQ(parsed.tm_mday, t.tm_mday) << format << " " << text;
            }
            if (fields & kHour) {
                ASSERT_EQ(parsed.tm_hour, t.tm_hour) << format << " " << text;
            }
            if (fields & kMinute) {
                ASSERT_EQ(parsed.tm_min, t.tm_min) << format << " " << text;
            }
            if (fields & kSecond) {
                ASSERT_EQ(parsed.tm_sec, t.tm_sec) << format << " " << text;
            }
            if (fields & kWeekday) {
                ASSERT_EQ(parsed.tm_wday, t.tm_wday) << format << " " << text;
            }
            if (fields & kYearDay) {
                ASSERT_EQ(parsed.tm_yday, t.tm_yday) << format << " " << text;
            }
        }
    }
}

// A two-digit year up to 68 means 20xx, so "68" gives 168 and "69" gives 69. An explicit century
// overrides that: "05" with "19" is 1905, stored as 5. %Y takes at most four digits, so "20161"
// leaves the last one unread. Names match in full or short form whatever the case, and a space in
// the format skips the byte 0xA0 too. %U and %W consume nothing.
TEST(StrptimeTest, ParsesTheEdgeCases) {
    struct Case {
        const char* mText;
        const char* mFormat;
        int tm::*mField;
        int mValue;
        size_t mConsumed;
    };
    const Case cases[] = {
        {"12:30 AM", "%I:%M %p", &tm::tm_hour, 0, 8},
        {"12:30 PM", "%I:%M %p", &tm::tm_hour, 12, 8},
        {"01:30 pm", "%I:%M %p", &tm::tm_hour, 13, 8},
        {"11:30 am", "%I:%M %p", &tm::tm_hour, 11, 8},
        {"68", "%y", &tm::tm_year, 168, 2},
        {"69", "%y", &tm::tm_year, 69, 2},
        {"00", "%y", &tm::tm_year, 100, 2},
        {"20", "%C", &tm::tm_year, 100, 2},
        {"1999", "%C%y", &tm::tm_year, 99, 4},
        {"05 19", "%y %C", &tm::tm_year, 5, 5},
        {"0", "%Y", &tm::tm_year, -1900, 1},
        {"20161", "%Y", &tm::tm_year, 116, 4},
        {"FEBRUARY", "%B", &tm::tm_mon, 1, 8},
        {"feb", "%b", &tm::tm_mon, 1, 3},
        {"Mayday", "%b", &tm::tm_mon, 4, 3},
        {"monday", "%A", &tm::tm_wday, 1, 6},
        {"MON", "%a", &tm::tm_wday, 1, 3},
        {"Thursday!", "%a!", &tm::tm_wday, 4, 9},
        {"001", "%j", &tm::tm_yday, 0, 3},
        {"366", "%j", &tm::tm_yday, 365, 3},
        {"61", "%S", &tm::tm_sec, 61, 2},
        {"123", "%d", &tm::tm_mday, 12, 2},
        {" 7", "%e", &tm::tm_mday, 7, 2},
        {"  12 \t\n 30", "%H %M", &tm::tm_min, 30, 10},
        {"1230", "%H%M", &tm::tm_min, 30, 4},
        {"12:30rest", "%H:%M", &tm::tm_min, 30, 5},
        {"x", "%U%Wx", &tm::tm_min, -99, 1},
        {"%5", "%%%M", &tm::tm_min, 5, 2},
        {"\xA0" "5", " %M", &tm::tm_min, 5, 2},
    };
    for (const Case& c : cases) {
        tm t{};
        // Shows for the %U%W row that the minute is left alone; the other rows that look at tm_min
        // overwrite it.
        t.tm_min = -99;
        const char* end = Strptime(c.mText, c.mFormat, &t);
        // Has to stop on null, since the next check subtracts pointers.
        ASSERT_NE(end, nullptr) << c.mText << " / " << c.mFormat;
        EXPECT_EQ(end - c.mText, static_cast<ptrdiff_t>(c.mConsumed)) << c.mText << " / " << c.mFormat;
        EXPECT_EQ(t.*c.mField, c.mValue) << c.mText << " / " << c.mFormat;
    }
}

// Covers values out of range, text that ends early, literals that differ, and conversions Strptime
// does not read, such as %u and %F, although Strftime writes them. A lone % at the end of the
// format also fails here, while Strftime drops it.
TEST(StrptimeTest, RejectsWhatDoesNotMatch) {
    const std::pair<const char*, const char*> cases[] = {
        {"32", "%d"},   {"0", "%d"},     {"x", "%d"},      {"", "%d"},       {"24", "%H"},    {"0", "%I"},
        {"13", "%I"},   {"0", "%j"},     {"367", "%j"},    {"0", "%m"},      {"13", "%m"},    {"60", "%M"},
        {"62", "%S"},   {"7", "%w"},     {"Fry", "%A"},    {"Jum", "%b"},    {"XM", "%p"},    {"12-30", "%H:%M"},
        {"5", "%u"},    {"5", "%G"},     {"5", "%F"},      {"5", "%Q"},      {"5", "%"},      {"5", "5%"},
        {"a", "b"},     {"", "x"},       {"12:30", "%T"},  {"13/01/16", "%D"},
    };
    for (const auto& [text, format] : cases) {
        tm t{};
        EXPECT_EQ(Strptime(text, format, &t), nullptr) << "\"" << text << "\" / " << format;
    }
    tm late{};
    // %p adjusts the hour already in the tm, so an hour of 30 makes it fail although the text
    // matches.
    late.tm_hour = 30;
    EXPECT_EQ(Strptime("PM", "%p", &late), nullptr);
}

} // namespace
