/*
 * Checks NetText's date reading, calendar conversion, bounded copies and wildcard matching against
 * fixed values. Many date rows write the same instant, 784111777, in different forms, so a
 * difference points at the reading of the form and not at the arithmetic. ParseTime and ReadTime
 * also run over the same rows to show where they part: ParseTime answers 0 for a time it refuses,
 * while ReadTime reports success apart from the value. The copy test reuses one buffer, so the
 * order of its steps matters.
 */
#include "net/NetText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

using namespace Zazi::Net;

TEST(NetTextTime, HttpDatesInEveryForm) {
    // 0 is the answer for a refused date, so it cannot also stand for the epoch; the earliest
    // accepted row is therefore one second later. The weekday may be missing and is not compared
    // with the date: 1 January 2049 is a Friday, yet the row that calls it Wed is accepted. Hour
    // 24, minute 60 and second 60 are all refused.
    const struct {
        const char* mText;
        int64_t mExpected;
    } kCases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
        {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
        {"Sun Nov  6 08:49:37 1994", 784111777},
        {"06 Nov 1994 08:49:37 GMT", 784111777},
        {"  \tSun, 06 Nov 1994 08:49:37 GMT", 784111777},
        {"Thu, 29 Feb 2024 12:00:00 GMT", 1709208000},
        {"Thu, 01 Jan 1970 00:00:01 GMT", 1},
        {"Wed, 01-Jan-49 00:00:00 GMT", 2493072000},  // two digits up to 49: 20xx
        {"Fri, 01-Jan-50 00:00:00 GMT", 0},           // 1950: before the scale begins
        {"Tue, 31 Dec 2999 23:59:59 GMT", 32503679999},
        {"Wed, 01 Jan 3001 00:00:00 GMT", 0},
        {"Mon, 30 Feb 2015 00:00:00 GMT", 0},
        {"Sat, 29 Feb 2025 00:00:00 GMT", 0},
        {"Sun, 06 Nov 1994 24:00:00 GMT", 0},
        {"Sun, 06 Nov 1994 08:60:00 GMT", 0},
        {"Sun, 06 Nov 1994 08:49:60 GMT", 0},
        {"Sun, 06 Foo 1994 08:49:37 GMT", 0},
        {"Sun, 06 Nov 19945 08:49:37 GMT", 0},
        {"Sun, 06 Nov 1994 08:49", 0},
        {"Sun Nov  6 08:49:37", 0},
        {"", 0},
        {"garbage", 0},
    };
    for (const auto& c : kCases) EXPECT_EQ(NetText::ParseHttpDate(c.mText), c.mExpected) << c.mText;
    // A null text is answered like an unreadable one.
    EXPECT_EQ(NetText::ParseHttpDate(nullptr), 0);
}

TEST(NetTextTime, FixedFormsOfCertificateAndIsoTimes) {
    // The ISO form takes its digits from fixed places and accepts other separators, as the row
    // with slashes and dots shows, with or without a final Z. A missing digit refuses the whole
    // text: 69123123595 has 11 of the 12 digits its form needs. 2000 is a leap year because 400
    // divides it.
    const struct {
        const char* mText;
        int32_t mForm;
        int64_t mExpected;
    } kCases[] = {
        {"1994-11-06T08:49:37", NetText::kTimeIso, 784111777},
        {"1994/11/06 08.49.37Z", NetText::kTimeIso, 784111777},
        {"1994-11-06T08:49:3", NetText::kTimeIso, 0},
        {"1994-13-06T08:49:37", NetText::kTimeIso, 0},
        {"1994-11-0xT08:49:37", NetText::kTimeIso, 0},
        {"941106084937Z", NetText::kTimeTwoDigitYear, 784111777},
        {"700101000001Z", NetText::kTimeTwoDigitYear, 1},
        {"000101000000Z", NetText::kTimeTwoDigitYear, 946684800},  // below 70: 20xx
        {"69123123595", NetText::kTimeTwoDigitYear, 0},
        {"19941106084937Z", NetText::kTimeFourDigitYear, 784111777},
        {"20000229000000Z", NetText::kTimeFourDigitYear, 951782400},
        {"21000229000000Z", NetText::kTimeFourDigitYear, 0},  // 2100 is no leap year
        {"Sun, 06 Nov 1994 08:49:37 GMT", NetText::kTimeHttp, 784111777},
        {"Sun, 06 Nov 1994 08:49:37 GMT", 7, 784111777},
    };
    // A form number that is none of the constants, 7 in the last row, is read as an HTTP date.
    for (const auto& c : kCases) EXPECT_EQ(NetText::ParseTime(c.mText, c.mForm), c.mExpected) << c.mText;
}

TEST(NetTextTime, CertificateDatesReadOverTheWholeCalendar) {
    // Certificates write "no expiry" as the end of 9999, and a few roots begin before 1970:
    // ParseTime keeps to 1970 to 3000 and says 0 for them, ReadTime gives their real value.
    const struct {
        const char* mText;
        int32_t mForm;
        bool mValid;
        int64_t mExpected;
    } kCases[] = {
        {"99991231235959Z", NetText::kTimeFourDigitYear, true, 253402300799},
        {"30000101000000Z", NetText::kTimeFourDigitYear, true, 32503680000},
        {"19500101000000Z", NetText::kTimeFourDigitYear, true, -631152000},
        {"691231235959Z", NetText::kTimeTwoDigitYear, true, 3155759999},  // below 70: 2069
        {"941106084937Z", NetText::kTimeTwoDigitYear, true, 784111777},
        {"1969-07-20T20:17:40", NetText::kTimeIso, true, -14182940},
        {"99991231235960Z", NetText::kTimeFourDigitYear, false, 0},
        {"00000101000000Z", NetText::kTimeFourDigitYear, false, 0},
        {"19000229000000Z", NetText::kTimeFourDigitYear, false, 0},
    };
    for (const auto& c : kCases) {
        // No row expects 12345, so a ReadTime that reported success without storing a value would
        // fail the comparison below.
        int64_t seconds = 12345;
        EXPECT_EQ(NetText::ReadTime(c.mText, c.mForm, &seconds), c.mValid) << c.mText;
        // The stored value is compared on success only; these rows promise nothing about it after
        // a refusal.
        if (c.mValid) EXPECT_EQ(seconds, c.mExpected) << c.mText;
        // Works out ParseTime's answer from ReadTime's: the end of 9999 is valid but above the
        // limit, and 1950 is valid but negative, so ParseTime gives 0 for both. The limit
        // 32503680000 is the first second of the year 3000, which is itself accepted.
        const bool inParsedYears = c.mValid && c.mExpected > 0 && c.mExpected <= 32503680000;
        EXPECT_EQ(NetText::ParseTime(c.mText, c.mForm), inParsedYears ? c.mExpected : 0) << c.mText;
    }
    int64_t seconds = 0;
    // The HTTP form has no fixed digit places; ParseTime accepts it, ReadTime does not.
    EXPECT_FALSE(NetText::ReadTime("Sun, 06 Nov 1994 08:49:37 GMT", NetText::kTimeHttp, &seconds)) << "fixed forms only";
}

TEST(NetTextTime, SecondsToCalendarGivesEveryField) {
    tm calendar{};
    // A value that is neither 0 nor 1 shows that the conversion writes this field too, since a
    // zeroed struct would pass without it.
    calendar.tm_isdst = 5;
    NetText::SecondsToCalendar(&calendar, 784111777);
    // tm counts years from 1900 and months from 0, so 94 and 10 mean November 1994.
    EXPECT_EQ(calendar.tm_year, 94);
    EXPECT_EQ(calendar.tm_mon, 10);
    EXPECT_EQ(calendar.tm_mday, 6);
    EXPECT_EQ(calendar.tm_hour, 8);
    EXPECT_EQ(calendar.tm_min, 49);
    EXPECT_EQ(calendar.tm_sec, 37);
    EXPECT_EQ(calendar.tm_wday, 0);
    // Days of the year count from 0: January to October 1994 have 304 days, and 304 + 6 - 1 = 309.
    EXPECT_EQ(calendar.tm_yday, 309);
    EXPECT_EQ(calendar.tm_isdst, 0);
    NetText::SecondsToCalendar(&calendar, 951782400);  // 29 February 2000, a Tuesday
    EXPECT_EQ(calendar.tm_mon, 1);
    EXPECT_EQ(calendar.tm_mday, 29);
    EXPECT_EQ(calendar.tm_wday, 2);
    // The clock moves on, so only a lower bound, a moment in September 2020, can be checked.
    EXPECT_GT(NetText::TimeNow(), 1600000000);
}

TEST(NetText, BoundedCopies) {
    char buffer[8];
    std::memset(buffer, 'X', sizeof(buffer));
    NetText::CopyZ(buffer, "ab", 6);
    // memcmp is needed because a string comparison would stop at the first zero and miss both the
    // zeroed rest and the two X bytes.
    EXPECT_EQ(std::memcmp(buffer, "ab\0\0\0\0XX", 8), 0) << "the rest of the size is zeroed, nothing after it";
    // The size counts the terminator: 8 bytes hold seven characters.
    NetText::CopyZ(buffer, "abcdefghij", 8);
    EXPECT_STREQ(buffer, "abcdefg");

    std::memset(buffer, 'X', sizeof(buffer));
    // The result is the number of characters copied, without the terminator. It is the smallest of
    // the count, the size less one and the source's length: 3 by the count here, then 3 by the
    // size and 2 by the source.
    EXPECT_EQ(NetText::CopyRangeZ(buffer, 8, "abcdef", 3), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(NetText::CopyRangeZ(buffer, 4, "abcdef", 10), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(NetText::CopyRangeZ(buffer, 8, "ab", 10), 2);
    EXPECT_STREQ(buffer, "ab");
    // With size 0 there is no room even for a terminator, and the result is 0.
    EXPECT_EQ(NetText::CopyRangeZ(buffer, 0, "ab", 10), 0);

    std::strcpy(buffer, "ab");
    // The size is that of the whole buffer, not of the room left. The result is the length after
    // the cut: abcd has room for three more characters, so appending efghij gives 7, not 10.
    EXPECT_EQ(NetText::AppendZ(buffer, "cd", 8), 4);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(NetText::AppendZ(buffer, "efghij", 8), 7);
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_EQ(NetText::AppendZ(buffer, "z", 8), 7);
}

TEST(NetText, WildcardMatching) {
    // A star also matches nothing, so aaa fits a*a*a, but the letters around it must each be
    // found: aa has one too few. The dot in *.example.org is an ordinary character, which is why
    // the bare example.org fails.
    const struct {
        const char* mText;
        const char* mPattern;
        int32_t mExpected;  // 0: match
        int32_t mExpectedNoCase;
    } kCases[] = {
        {"www.example.org", "*.example.org", 0, 0},
        {"example.org", "*.example.org", 1, 1},
        {"a.b.c", "*", 0, 0},
        {"", "*", 0, 0},
        {"", "", 0, 0},
        {"abc", "", 1, 1},
        {"abc", "a*c", 0, 0},
        {"abbbc", "a*b*c", 0, 0},
        {"abcd", "a*b*c", 1, 1},
        {"aaa", "a*a*a", 0, 0},
        {"aa", "a*a*a", 1, 1},
        {"WWW.Example.ORG", "*.example.org", 1, 0},
        {"ca-root", "CA*", 1, 0},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(NetText::MatchWildcard(c.mText, c.mPattern), c.mExpected) << c.mText << " ~ " << c.mPattern;
        EXPECT_EQ(NetText::MatchWildcardNoCase(c.mText, c.mPattern), c.mExpectedNoCase)
            << c.mText << " ~ " << c.mPattern;
    }
    // Even a lone star does not match a null text, unlike an empty one. Only a nonzero result is
    // required here.
    EXPECT_NE(NetText::MatchWildcard(nullptr, "*"), 0);
}

TEST(NetText, WildcardPatternsFromPeersCannotExhaustTheStack) {
    // A certificate name is outside data: thousands of stars against a long text would take a
    // recursive matcher thousands of frames deep and exponential time.
    // Built in place: g++ 12 misreads the bounds of a concatenated temporary here and warns.
    std::string pattern(5000, '*');
    // The final b is what makes this the hard case: the stars can divide the a's in countless
    // ways, and none of them matches until the text ends in b too.
    pattern.push_back('b');
    const std::string text(200000, 'a');
    EXPECT_EQ(NetText::MatchWildcard(text.c_str(), pattern.c_str()), 1);
    EXPECT_EQ(NetText::MatchWildcard((text + "b").c_str(), pattern.c_str()), 0);
}
