/*
 * Checks calendar arithmetic on DateTime, which holds a count of seconds plus nanoseconds. Most
 * tests build a date from plain parts, change it and read the parts back, so setting and reading
 * fields are checked together. The C library serves as the reference for the proleptic Gregorian
 * calendar from year 1 to 9999. The tables cover the special rules: parts that are kept, parts
 * that overflow into the next larger one, and results that are clamped at either end.
 */
#include "runtime/DateTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <random>

namespace {

using namespace Zazi::StdC;
using F = DateTime;

// Plain date parts for the tables. The nanosecond has a default, so rows can leave it out.
struct Ymd {
    int64_t mYear;
    int mMonth, mDay, mHour, mMinute, mSecond;
    uint32_t mNanosecond = 0;
};

// Set reads a year, month or day of 0 as "keep", so those three must be at least 1 here to have an
// effect.
DateTime Make(const Ymd& d) {
    DateTime dt;
    dt.Set(d.mYear, d.mMonth, d.mDay, d.mHour, d.mMinute, d.mSecond, d.mNanosecond);
    return dt;
}

Ymd Parts(const DateTime& dt) {
    return {dt.GetField(F::kFieldYear),
            static_cast<int>(dt.GetField(F::kFieldMonth)),
            static_cast<int>(dt.GetField(F::kFieldDayOfMonth)),
            static_cast<int>(dt.GetField(F::kFieldHour)),
            static_cast<int>(dt.GetField(F::kFieldMinute)),
            static_cast<int>(dt.GetField(F::kFieldSecond)),
            static_cast<uint32_t>(dt.GetField(F::kFieldNanosecond))};
}

::testing::AssertionResult SameParts(const Ymd& actual, const Ymd& expected) {
    // Comparing all seven parts in one place lets a failure print both full dates, not just the
    // first part that differs.
    if (actual.mYear == expected.mYear && actual.mMonth == expected.mMonth && actual.mDay == expected.mDay &&
        actual.mHour == expected.mHour && actual.mMinute == expected.mMinute && actual.mSecond == expected.mSecond &&
        actual.mNanosecond == expected.mNanosecond) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual.mYear << "-" << actual.mMonth << "-" << actual.mDay << " " << actual.mHour << ":"
           << actual.mMinute << ":" << actual.mSecond << "." << actual.mNanosecond << " expected " << expected.mYear
           << "-" << expected.mMonth << "-" << expected.mDay << " " << expected.mHour << ":" << expected.mMinute
           << ":" << expected.mSecond << "." << expected.mNanosecond;
}

// Gives seconds since 1970 in UTC, negative for earlier dates. timegm is used because mktime would
// apply the local zone.
int64_t TimeGm(int64_t year, int month, int day, int hour, int minute, int second) {
    tm t{};
    // struct tm counts years from 1900 and months from 0.
    t.tm_year = static_cast<int>(year - 1900);
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<int64_t>(timegm(&t));
}

TEST(DateTimeTest, SetMatchesTheCLibraryAcrossLeapYears) {
    // The rows stand on both sides of the leap day rule: 1700, 1900 and 2100 have no 29 February,
    // while 1600, 2000 and 2400 do. They also cover the last second before 1970 and both ends of
    // the supported comparison, years 1 and 9999.
    const Ymd cases[] = {
        {1, 1, 1, 0, 0, 0},         {1, 12, 31, 23, 59, 59},     {4, 2, 29, 12, 0, 0},     {100, 3, 1, 0, 0, 0},
        {1600, 2, 29, 6, 7, 8},     {1700, 3, 1, 0, 0, 0},       {1900, 2, 28, 23, 59, 59}, {1900, 3, 1, 0, 0, 0},
        {1969, 12, 31, 23, 59, 59}, {1970, 1, 1, 0, 0, 0},       {2000, 2, 29, 12, 34, 56}, {2000, 12, 31, 0, 0, 1},
        {2016, 12, 31, 23, 59, 59}, {2100, 2, 28, 0, 0, 0},      {2100, 3, 1, 0, 0, 0},     {2400, 2, 29, 1, 2, 3},
        {9999, 12, 31, 23, 59, 59},
    };
    for (const Ymd& c : cases) {
        const DateTime dt = Make(c);
        // GetSeconds counts from DateTime's own day 0, so the distance to 1970 is taken off before
        // comparing with the C library.
        EXPECT_EQ(dt.GetSeconds() - DateTime::kUnixEpochSeconds,
                  TimeGm(c.mYear, c.mMonth, c.mDay, c.mHour, c.mMinute, c.mSecond))
            << c.mYear << "-" << c.mMonth << "-" << c.mDay;
        EXPECT_TRUE(SameParts(Parts(dt), c));
    }
    // The first day of year 1 is day number 1, not 0, so it starts at 86400 seconds. Day 0 is the
    // day before it.
    EXPECT_EQ(Make({1, 1, 1, 0, 0, 0}).GetSeconds(), 86400);
}

TEST(DateTimeTest, FieldsMatchTheCLibraryOverARandomSweep) {
    // The seed is fixed, so a failing time comes up again on the next run.
    std::mt19937_64 random(20160205);
    const int64_t first = TimeGm(1, 1, 1, 0, 0, 0);
    const int64_t last = TimeGm(9999, 12, 31, 23, 59, 59);
    std::uniform_int_distribution<int64_t> pick(first, last);
    for (int i = 0; i < 20000; ++i) {
        const time_t unixTime = static_cast<time_t>(pick(random));
        tm expected{};
        ASSERT_NE(gmtime_r(&unixTime, &expected), nullptr);
        // The random time counts from 1970 and has to be moved to DateTime's epoch first.
        const DateTime dt(static_cast<int64_t>(unixTime) + DateTime::kUnixEpochSeconds, 0);

        tm actual{};
        DateTimeToTm(dt, &actual);
        ASSERT_EQ(actual.tm_year, expected.tm_year) << unixTime;
        ASSERT_EQ(actual.tm_mon, expected.tm_mon) << unixTime;
        ASSERT_EQ(actual.tm_mday, expected.tm_mday) << unixTime;
        ASSERT_EQ(actual.tm_hour, expected.tm_hour) << unixTime;
        ASSERT_EQ(actual.tm_min, expected.tm_min) << unixTime;
        ASSERT_EQ(actual.tm_sec, expected.tm_sec) << unixTime;
        ASSERT_EQ(actual.tm_wday, expected.tm_wday) << unixTime;
        ASSERT_EQ(actual.tm_yday, expected.tm_yday) << unixTime;
        ASSERT_EQ(actual.tm_isdst, 0);
        // DateTime numbers the weekdays from 1 for Sunday, struct tm from 0.
        ASSERT_EQ(dt.GetField(F::kFieldDayOfWeek), expected.tm_wday + 1) << unixTime;

        // struct tm has no fraction of a second, so TmToDateTime must leave the 77 nanoseconds
        // untouched while it replaces the seconds.
        DateTime back(0, 77);
        TmToDateTime(&expected, &back);
        ASSERT_EQ(back.GetSeconds(), dt.GetSeconds()) << unixTime;
        ASSERT_EQ(back.GetNanoseconds(), 77u);
    }
}

TEST(DateTimeTest, DaysInYearFollowsTheGregorianRule) {
    // Century years are leap years only when 400 divides them: 1900 has 365 days, 2000 has 366.
    const std::pair<int64_t, int32_t> cases[] = {{1, 365},    {4, 366},    {100, 365},  {400, 366}, {1900, 365},
                                                 {2000, 366}, {2015, 365}, {2016, 366}, {2100, 365}, {2400, 366}};
    for (const auto& [year, days] : cases) EXPECT_EQ(DaysInYear(year), days) << year;
}

// A part that is too large carries on instead of being rejected. Month 14 of 2015 is 12 + 2, so
// February 2016; 31 February 2015 is three days past the 28th, so 3 March; 1500000000 nanoseconds
// add one second and leave 500000000.
TEST(DateTimeTest, SetKeepsAndCarriesParts) {
    struct Case {
        // The order is that of Set: year, month, day, hour, minute, second, nanosecond. -1 keeps a
        // part. 0 also keeps the year, month or day, but is a real value for the time parts.
        int64_t mArgs[7];
        Ymd mExpected;
    };
    // Every row starts from 2020-06-15 10:20:30.000000123.
    const Case cases[] = {
        {{-1, -1, -1, -1, -1, -1, -1}, {2020, 6, 15, 10, 20, 30, 123}},
        {{0, 0, 0, -1, -1, -1, -1}, {2020, 6, 15, 10, 20, 30, 123}},
        {{-1, -1, -1, 0, 0, 0, 0}, {2020, 6, 15, 0, 0, 0, 0}},
        {{2016, 2, 30, -1, -1, -1, -1}, {2016, 3, 1, 10, 20, 30, 123}},
        {{2015, 2, 31, -1, -1, -1, -1}, {2015, 3, 3, 10, 20, 30, 123}},
        {{2016, 2, 31, -1, -1, -1, -1}, {2016, 3, 2, 10, 20, 30, 123}},
        {{2015, 14, 1, -1, -1, -1, -1}, {2016, 2, 1, 10, 20, 30, 123}},
        {{2015, 25, 1, -1, -1, -1, -1}, {2017, 1, 1, 10, 20, 30, 123}},
        {{2016, 1, 366, -1, -1, -1, -1}, {2016, 12, 31, 10, 20, 30, 123}},
        {{-1, -1, -1, 24, 0, 0, -1}, {2020, 6, 16, 0, 0, 0, 123}},
        {{-1, -1, -1, -1, -1, 90, -1}, {2020, 6, 15, 10, 21, 30, 123}},
        {{-1, -1, -1, -1, -1, -1, 1500000000}, {2020, 6, 15, 10, 20, 31, 500000000}},
        {{-1, -1, -1, -1, -1, -1, 999999999}, {2020, 6, 15, 10, 20, 30, 999999999}},
    };
    for (const Case& c : cases) {
        // Set changes the object in place and kept parts show through, so each row needs a new
        // start value.
        DateTime dt = Make({2020, 6, 15, 10, 20, 30, 123});
        dt.Set(c.mArgs[0], c.mArgs[1], c.mArgs[2], c.mArgs[3], c.mArgs[4], c.mArgs[5], c.mArgs[6]);
        EXPECT_TRUE(SameParts(Parts(dt), c.mExpected)) << c.mArgs[0] << " " << c.mArgs[1] << " " << c.mArgs[2];
    }
}

TEST(DateTimeTest, AddToFieldMovesAndBorrows) {
    struct Case {
        Ymd mStart;
        int32_t mField;
        int64_t mAmount;
        Ymd mExpected;
    };
    // Month and year steps change the calendar parts and then let a day that does not exist run
    // over: 29 February 2016 plus a year becomes 1 March 2017. The other fields add a fixed
    // length, with both week fields moving by 7 days. For nanoseconds, 600000000 + 1500000000
    // gives two seconds and 100000000 left over. The codes 0 and 12 name no field and change
    // nothing.
    const Case cases[] = {
        {{2016, 3, 31, 8, 0, 0}, F::kFieldMonth, -1, {2016, 3, 2, 8, 0, 0}},  // 31 February of a leap year
        {{2015, 3, 31, 8, 0, 0}, F::kFieldMonth, -1, {2015, 3, 3, 8, 0, 0}},
        {{2016, 2, 15, 0, 0, 0}, F::kFieldMonth, -3, {2015, 11, 15, 0, 0, 0}},
        {{2016, 2, 15, 0, 0, 0}, F::kFieldMonth, -14, {2014, 12, 15, 0, 0, 0}},
        {{2016, 2, 15, 0, 0, 0}, F::kFieldMonth, -12, {2015, 2, 15, 0, 0, 0}},
        {{2016, 2, 15, 0, 0, 0}, F::kFieldMonth, 11, {2017, 1, 15, 0, 0, 0}},
        {{2016, 2, 15, 0, 0, 0}, F::kFieldMonth, 24, {2018, 2, 15, 0, 0, 0}},
        {{2016, 2, 29, 1, 2, 3}, F::kFieldYear, 1, {2017, 3, 1, 1, 2, 3}},
        {{2016, 2, 29, 1, 2, 3}, F::kFieldYear, -4, {2012, 2, 29, 1, 2, 3}},
        {{2016, 12, 28, 0, 0, 0}, F::kFieldWeekOfYear, 1, {2017, 1, 4, 0, 0, 0}},
        {{2016, 12, 28, 0, 0, 0}, F::kFieldWeekOfMonth, -2, {2016, 12, 14, 0, 0, 0}},
        {{2016, 3, 1, 0, 0, 0}, F::kFieldDayOfYear, -1, {2016, 2, 29, 0, 0, 0}},
        {{2016, 3, 1, 0, 0, 0}, F::kFieldDayOfMonth, -1, {2016, 2, 29, 0, 0, 0}},
        {{2015, 3, 1, 0, 0, 0}, F::kFieldDayOfWeek, -1, {2015, 2, 28, 0, 0, 0}},
        {{2016, 12, 31, 23, 0, 0}, F::kFieldHour, 25, {2017, 1, 2, 0, 0, 0}},
        {{2016, 1, 1, 0, 0, 30}, F::kFieldMinute, -61, {2015, 12, 31, 22, 59, 30}},
        {{2016, 1, 1, 0, 0, 30}, F::kFieldSecond, 86400, {2016, 1, 2, 0, 0, 30}},
        {{2016, 1, 1, 0, 0, 30, 600000000}, F::kFieldNanosecond, 1500000000, {2016, 1, 1, 0, 0, 32, 100000000}},
        {{2016, 1, 1, 0, 0, 30, 0}, F::kFieldNanosecond, -1, {2016, 1, 1, 0, 0, 29, 999999999}},
        {{2016, 1, 1, 0, 0, 30, 5}, 0, 99, {2016, 1, 1, 0, 0, 30, 5}},
        {{2016, 1, 1, 0, 0, 30, 5}, 12, 99, {2016, 1, 1, 0, 0, 30, 5}},
    };
    for (const Case& c : cases) {
        DateTime dt = Make(c.mStart);
        // Negative amounts must borrow from the larger parts: one nanosecond taken from 00:00:30
        // leaves 29 seconds and 999999999.
        dt.AddToField(c.mField, c.mAmount);
        EXPECT_TRUE(SameParts(Parts(dt), c.mExpected)) << "field " << c.mField << " amount " << c.mAmount;
    }
}

TEST(DateTimeTest, AddToFieldClampsBeforeDayZeroAndSaturatesAbove) {
    struct Case {
        int32_t mField;
        int64_t mAmount;
    };
    // Each amount reaches back beyond day 0 from the year 5. Even INT64_MIN nanoseconds is about
    // 292 years, and 100 months are more than 8. For weeks, INT64_MIN times the seconds in a week
    // does not fit in 64 bits, so the result must not wrap round to a later date.
    const Case clamped[] = {
        {F::kFieldDayOfMonth, -1000000000000ll},
        {F::kFieldYear, -5000},
        {F::kFieldYear, -5},  // lands in year 0, before day 0: not "year 0 keeps the year"
        {F::kFieldMonth, -100},
        {F::kFieldSecond, INT64_MIN},
        {F::kFieldWeekOfYear, INT64_MIN},
        {F::kFieldNanosecond, INT64_MIN},
    };
    for (const Case& c : clamped) {
        // The start has 5 nanoseconds, so the check below shows that clamping clears the fraction
        // as well as the seconds.
        DateTime dt = Make({5, 6, 1, 12, 0, 0, 5});
        dt.AddToField(c.mField, c.mAmount);
        EXPECT_EQ(dt.GetSeconds(), 0) << c.mField << " " << c.mAmount;
        EXPECT_EQ(dt.GetNanoseconds(), 0u) << c.mField << " " << c.mAmount;
    }
    DateTime dt = Make({2016, 1, 1, 0, 0, 0});
    dt.AddToField(F::kFieldWeekOfYear, INT64_MAX);
    // Upwards the seconds stop at the largest value instead of turning negative.
    EXPECT_EQ(dt.GetSeconds(), INT64_MAX);
}

TEST(DateTimeTest, GetFieldReadsEachCode) {
    // 1 January 1970 was a Thursday, which is 5 when Sunday is 1.
    const DateTime epoch = Make({1970, 1, 1, 0, 0, 0});
    // The last day of a leap year gives the highest day of the year, 366, and falls in week 53.
    const DateTime lastDay = Make({2016, 12, 31, 23, 59, 58, 7});
    struct Case {
        const DateTime* mDate;
        int32_t mField;
        int64_t mValue;
    };
    // The codes 0, 12 and -1 name no field and read as 0.
    const Case cases[] = {
        {&epoch, F::kFieldDayOfWeek, 5},          {&epoch, F::kFieldWeekOfYear, 1},   {&epoch, F::kFieldDayOfYear, 1},
        {&lastDay, F::kFieldYear, 2016},          {&lastDay, F::kFieldMonth, 12},     {&lastDay, F::kFieldWeekOfYear, 53},
        {&lastDay, F::kFieldWeekOfMonth, 5},      {&lastDay, F::kFieldDayOfYear, 366}, {&lastDay, F::kFieldDayOfMonth, 31},
        {&lastDay, F::kFieldDayOfWeek, 7},        {&lastDay, F::kFieldHour, 23},      {&lastDay, F::kFieldMinute, 59},
        {&lastDay, F::kFieldSecond, 58},          {&lastDay, F::kFieldNanosecond, 7}, {&lastDay, 0, 0},
        {&lastDay, 12, 0},                        {&lastDay, -1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.mDate->GetField(c.mField), c.mValue) << c.mField;
}

// The day and week fields move the date by the new value minus the current one. 20 January 2016 is
// in week 3, so asking for week 1 goes back 14 days to 6 January and keeps the weekday and the
// time.
TEST(DateTimeTest, SetFieldMovesByTheDifference) {
    struct Case {
        Ymd mStart;
        int32_t mField;
        int64_t mValue;
        Ymd mExpected;
    };
    // 1 January 1970 has weekday 5: asking for 1 goes back four days to 28 December 1969, asking
    // for 7 goes two days on. Weekdays 0 and 8 are out of range and ignored, as are year 0 and the
    // unknown code 99. Other values may run over: minute 75 at 9:00 gives 10:15.
    const Case cases[] = {
        {{2016, 3, 1, 9, 0, 0}, F::kFieldDayOfYear, 1, {2016, 1, 1, 9, 0, 0}},
        {{2016, 3, 1, 9, 0, 0}, F::kFieldDayOfYear, 366, {2016, 12, 31, 9, 0, 0}},
        {{1970, 1, 1, 9, 0, 0}, F::kFieldDayOfWeek, 1, {1969, 12, 28, 9, 0, 0}},
        {{1970, 1, 1, 9, 0, 0}, F::kFieldDayOfWeek, 7, {1970, 1, 3, 9, 0, 0}},
        {{1970, 1, 1, 9, 0, 0}, F::kFieldDayOfWeek, 8, {1970, 1, 1, 9, 0, 0}},
        {{1970, 1, 1, 9, 0, 0}, F::kFieldDayOfWeek, 0, {1970, 1, 1, 9, 0, 0}},
        {{2016, 1, 20, 9, 0, 0}, F::kFieldWeekOfYear, 1, {2016, 1, 6, 9, 0, 0}},
        {{2016, 1, 20, 9, 0, 0}, F::kFieldWeekOfMonth, 4, {2016, 1, 27, 9, 0, 0}},
        {{2016, 2, 29, 9, 0, 0}, F::kFieldYear, 2017, {2017, 3, 1, 9, 0, 0}},
        {{2016, 2, 29, 9, 0, 0}, F::kFieldYear, 0, {2016, 2, 29, 9, 0, 0}},
        {{2016, 2, 29, 9, 0, 0}, F::kFieldMonth, 14, {2017, 3, 1, 9, 0, 0}},  // 29 February 2017
        {{2016, 2, 29, 9, 0, 0}, F::kFieldDayOfMonth, 1, {2016, 2, 1, 9, 0, 0}},
        {{2016, 2, 29, 9, 0, 0}, F::kFieldHour, 0, {2016, 2, 29, 0, 0, 0}},
        {{2016, 2, 29, 9, 0, 0}, F::kFieldMinute, 75, {2016, 2, 29, 10, 15, 0}},
        {{2016, 2, 29, 9, 0, 0}, F::kFieldSecond, 7, {2016, 2, 29, 9, 0, 7}},
        {{2016, 2, 29, 9, 0, 0}, F::kFieldNanosecond, 42, {2016, 2, 29, 9, 0, 0, 42}},
        {{2016, 2, 29, 9, 0, 0}, 99, 42, {2016, 2, 29, 9, 0, 0}},
    };
    for (const Case& c : cases) {
        DateTime dt = Make(c.mStart);
        dt.SetField(c.mField, c.mValue);
        EXPECT_TRUE(SameParts(Parts(dt), c.mExpected)) << "field " << c.mField << " value " << c.mValue;
    }
}

// The first flag compares the date, the second the time of day including nanoseconds. With 4 May
// 23:00 against 5 May 01:00 the date gives -1, the time gives 1, and both together give -1 because
// the date counts first.
TEST(DateTimeTest, CompareHonoursTheDateAndTimeFlags) {
    struct Case {
        Ymd mA;
        Ymd mB;
        int mDateOnly;
        int mTimeOnly;
        int mFull;
    };
    const Case cases[] = {
        {{2016, 5, 5, 10, 0, 0, 5}, {2016, 5, 5, 23, 0, 0}, 0, -1, -1},
        {{2016, 5, 4, 23, 0, 0}, {2016, 5, 5, 1, 0, 0}, -1, 1, -1},
        {{2016, 5, 5, 1, 0, 0, 2}, {2016, 5, 5, 1, 0, 0, 1}, 0, 1, 1},
        {{2016, 5, 6, 1, 0, 0}, {2016, 5, 5, 1, 0, 0, 9}, 1, -1, 1},
        {{2016, 5, 5, 1, 0, 0, 3}, {2016, 5, 5, 1, 0, 0, 3}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const DateTime a = Make(c.mA);
        const DateTime b = Make(c.mB);
        EXPECT_EQ(a.Compare(b, true, false), c.mDateOnly);
        EXPECT_EQ(a.Compare(b, false, true), c.mTimeOnly);
        EXPECT_EQ(a.Compare(b, true, true), c.mFull);
        // Leaving out both flags means the same as setting both, not that everything is equal.
        EXPECT_EQ(a.Compare(b, false, false), c.mFull);
        // Swapping the operands must flip the sign, and equal dates stay at 0.
        EXPECT_EQ(b.Compare(a, true, true), -c.mFull);
    }
}

TEST(DateTimeTest, SetToNowReadsTheWallClock) {
    // time() reads the coarse clock, which can still show the previous second when the fine
    // clock behind SetToNow has passed it; both bounds come from the fine clock.
    const auto wallSeconds = [] {
        timespec spec{};
        clock_gettime(CLOCK_REALTIME, &spec);
        return spec.tv_sec;
    };
    const time_t before = wallSeconds();
    DateTime now;
    // With these arguments the result is in UTC and in whole seconds, so it can be compared
    // directly with tv_sec from the two reads around it.
    now.SetToNow(true, false);
    const time_t after = wallSeconds();
    EXPECT_GE(now.GetSeconds() - DateTime::kUnixEpochSeconds, static_cast<int64_t>(before));
    EXPECT_LE(now.GetSeconds() - DateTime::kUnixEpochSeconds, static_cast<int64_t>(after));
    EXPECT_EQ(now.GetNanoseconds(), 0u);

    tm utc{};
    gmtime_r(&after, &utc);
    // The year may turn between the reads, so a difference of one is accepted.
    EXPECT_NEAR(static_cast<double>(GetCurrentDateField(F::kFieldYear, true)), utc.tm_year + 1900, 1.0);
    // There is no reference value for this call with false, so only the range of a month is
    // checked.
    EXPECT_GE(GetCurrentDateField(F::kFieldMonth, false), 1);
    EXPECT_LE(GetCurrentDateField(F::kFieldMonth, false), 12);
}

} // namespace
