/*
 * Converts between a count of seconds and calendar parts, and does date arithmetic on that count.
 * Decode splits the count into parts and Compose turns parts back into seconds; the setters, the
 * field arithmetic and the struct tm conversions are built on these two. Sums are made in 128 bits
 * and narrowed only when stored, so large amounts do not wrap on the way.
 */
#include "runtime/DateTime.h"

#include <ctime>
#include <sys/time.h>

namespace Zazi::StdC {
namespace {

using Wide = __int128;

constexpr int64_t kDateNanosecondsPerSecond = 1000000000;
// A century has 24 leap days but 400 years have 97, so four spans of 36524 days fall one day short
// of 146097. Decode has to allow for that day.
constexpr int64_t kDaysPer400Years = 146097;
constexpr int64_t kDaysPer100Years = 36524;
constexpr int64_t kDaysPer4Years = 1461;

// Indexed by leap year, then by month - 1; the last entry is the length of the whole year.
constexpr int32_t kDaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// Rounds towards minus infinity where C++ division truncates: second -1 belongs to day -1, not day
// 0, and FloorMod then gives 86399 as its time of day.
template <typename T>
T FloorDiv(T a, T b) {
    T q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

template <typename T>
T FloorMod(T a, T b) {
    return a - FloorDiv(a, b) * b;
}

template <typename T>
bool IsLeapYear(T year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// A total outside 64 bits sticks at the nearer limit instead of wrapping round.
int64_t Saturate(Wide value) {
    if (value > INT64_MAX) return INT64_MAX;
    if (value < INT64_MIN) return INT64_MIN;
    return static_cast<int64_t>(value);
}

struct Civil {
    int64_t mYear;
    int32_t mMonth;      // 1-12
    int32_t mDay;        // 1-31
    int32_t mDayOfYear;  // 1-366
    int32_t mDayOfWeek;  // 1 Sunday ... 7 Saturday
    int32_t mHour;
    int32_t mMinute;
    int32_t mSecond;
};

Civil Decode(int64_t seconds) {
    const int64_t days = FloorDiv<int64_t>(seconds, DateTime::kSecondsPerDay);
    const int64_t secondOfDay = seconds - days * DateTime::kSecondsPerDay;

    // Day 1 is 1 January of year 1; walk 400-, 100-, 4- and 1-year spans from there.
    const int64_t n = days - 1;
    // Worked for day 146097, the last of year 400: n is 146096, so cycles is 0 and centuries comes
    // out as 4, cut to 3. That leaves 36524 days, which make 24 quads and 1460 days; years is
    // again 4, cut to 3, and rest is 365. The result is year 400, day 366. Without the two cuts
    // the date would slip into the following year.
    const int64_t cycles = FloorDiv<int64_t>(n, kDaysPer400Years);
    int64_t rest = n - cycles * kDaysPer400Years;
    int64_t centuries = rest / kDaysPer100Years;
    if (centuries > 3) centuries = 3;  // the last day of a 400-year span
    rest -= centuries * kDaysPer100Years;
    const int64_t quads = rest / kDaysPer4Years;
    rest -= quads * kDaysPer4Years;
    int64_t years = rest / 365;
    if (years > 3) years = 3;  // the last day of a leap year
    rest -= years * 365;

    Civil c{};
    c.mYear = cycles * 400 + centuries * 100 + quads * 4 + years + 1;
    const int32_t dayOfYear0 = static_cast<int32_t>(rest);
    const int32_t* table = kDaysBeforeMonth[IsLeapYear(c.mYear) ? 1 : 0];
    // Stops at the first month whose end lies beyond the day: day 31, counted from 0, passes
    // January's 31 but not February's 59, giving 1 February.
    int32_t month = 1;
    while (month < 12 && table[month] <= dayOfYear0) ++month;
    c.mMonth = month;
    c.mDay = dayOfYear0 - table[month - 1] + 1;
    c.mDayOfYear = dayOfYear0 + 1;
    // Day 1 is a Monday, so the remainder 1 becomes 2, and multiples of 7 are Sundays.
    c.mDayOfWeek = static_cast<int32_t>(FloorMod<int64_t>(days, 7)) + 1;
    c.mHour = static_cast<int32_t>(secondOfDay / 3600);
    c.mMinute = static_cast<int32_t>(secondOfDay / 60 % 60);
    c.mSecond = static_cast<int32_t>(secondOfDay % 60);
    return c;
}

// Seconds of the given parts. The month is brought into 1-12 by moving the year; days,
// hours, minutes and seconds are plain counts from the start of the month.
Wide Compose(Wide year, Wide month, Wide day, Wide hour, Wide minute, Wide second) {
    // Month 14 of 2023 becomes February 2024, and month 0 becomes December of the year before.
    // This must come before the leap year test, which needs the final year.
    year += FloorDiv<Wide>(month - 1, 12);
    month = FloorMod<Wide>(month - 1, 12) + 1;
    const Wide y = year - 1;
    const Wide daysBeforeYear =
        y * 365 + FloorDiv<Wide>(y, 4) - FloorDiv<Wide>(y, 100) + FloorDiv<Wide>(y, 400);
    // For 1 January 1970 this is 719162 days before the year plus day 1, or 719163, the day in
    // kUnixEpochSeconds.
    const Wide days = daysBeforeYear + kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0][static_cast<int>(month) - 1] + day;
    return days * DateTime::kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

} // namespace

void DateTime::Set(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second,
                   int64_t nanosecond) {
    // Kept parts come from the value before the change. A kept day is not shortened to fit a new
    // month: 31 January set to month 2 gives 3 March, or 2 March in a leap year.
    const Civil c = Decode(mSeconds);
    const int64_t ns = nanosecond == -1 ? mNanoseconds : nanosecond;
    const Wide total = Compose(year == -1 || year == 0 ? c.mYear : year,
                               month == -1 || month == 0 ? c.mMonth : month,
                               day == -1 || day == 0 ? c.mDay : day,
                               hour == -1 ? c.mHour : hour,
                               minute == -1 ? c.mMinute : minute,
                               second == -1 ? c.mSecond : second) +
                       FloorDiv<int64_t>(ns, kDateNanosecondsPerSecond);
    mSeconds = Saturate(total);
    mNanoseconds = static_cast<uint32_t>(FloorMod<int64_t>(ns, kDateNanosecondsPerSecond));
}

void DateTime::SetToNow(bool utc, bool subSeconds) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    const time_t now = tv.tv_sec;
    tm broken{};
    // When the time cannot be broken down, the old value stays.
    if ((utc ? gmtime_r(&now, &broken) : localtime_r(&now, &broken)) == nullptr) return;
    mSeconds = Saturate(Compose(Wide(broken.tm_year) + 1900, broken.tm_mon + 1, broken.tm_mday, broken.tm_hour,
                                broken.tm_min, broken.tm_sec));
    mNanoseconds = subSeconds ? static_cast<uint32_t>(tv.tv_usec) * 1000u : 0u;
}

int64_t DateTime::GetField(int32_t field) const {
    // Answered first because it lies past the range tested next and needs no decoding.
    if (field == kFieldNanosecond) return mNanoseconds;
    if (field < kFieldYear || field > kFieldSecond) return 0;
    const Civil c = Decode(mSeconds);
    switch (field) {
    case kFieldYear: return c.mYear;
    case kFieldMonth: return c.mMonth;
    // Weeks are blocks of seven days from 1 January, whatever the weekday: day 7 is in week 1, day
    // 8 in week 2 and day 366 in week 53.
    case kFieldWeekOfYear: return (c.mDayOfYear - 1) / 7 + 1;
    case kFieldWeekOfMonth: return (c.mDay - 1) / 7 + 1;
    case kFieldDayOfYear: return c.mDayOfYear;
    case kFieldDayOfMonth: return c.mDay;
    case kFieldDayOfWeek: return c.mDayOfWeek;
    case kFieldHour: return c.mHour;
    case kFieldMinute: return c.mMinute;
    default: return c.mSecond;
    }
}

namespace {

// Moves a value by a number of seconds, clamping before day 0 and saturating at the top.
void MoveBy(int64_t& seconds, uint32_t& nanoseconds, Wide delta) {
    const Wide total = Wide(seconds) + delta;
    if (total < 0) {
        // Clamping drops the nanoseconds too, so the result is exactly the start of day 0.
        seconds = 0;
        nanoseconds = 0;
        return;
    }
    seconds = Saturate(total);
}

} // namespace

void DateTime::SetField(int32_t field, int64_t value) {
    switch (field) {
    case kFieldYear: Set(value, -1, -1, -1, -1, -1, -1); break;
    case kFieldMonth: Set(-1, value, -1, -1, -1, -1, -1); break;
    case kFieldDayOfMonth: Set(-1, -1, value, -1, -1, -1, -1); break;
    case kFieldHour: Set(-1, -1, -1, value, -1, -1, -1); break;
    case kFieldMinute: Set(-1, -1, -1, -1, value, -1, -1); break;
    case kFieldSecond: Set(-1, -1, -1, -1, -1, value, -1); break;
    case kFieldNanosecond: Set(-1, -1, -1, -1, -1, -1, value); break;
    // These fields move the value by whole days from its present field, so the time of day stays.
    // Unlike in Set, 0 and -1 are real values here: day of year 0 is the last day of the previous
    // year.
    case kFieldDayOfYear:
        MoveBy(mSeconds, mNanoseconds, (Wide(value) - GetField(field)) * kSecondsPerDay);
        break;
    case kFieldDayOfWeek:
        // Stays within the same Sunday to Saturday week: Wednesday (4) set to 1 goes back three
        // days.
        if (value >= 1 && value <= 7) MoveBy(mSeconds, mNanoseconds, (Wide(value) - GetField(field)) * kSecondsPerDay);
        break;
    case kFieldWeekOfYear:
    case kFieldWeekOfMonth:
        MoveBy(mSeconds, mNanoseconds, (Wide(value) - GetField(field)) * 7 * kSecondsPerDay);
        break;
    default: break;
    }
}

void DateTime::AddToField(int32_t field, int64_t amount) {
    Wide delta = 0;
    switch (field) {
    case kFieldYear:
    case kFieldMonth: {
        // Composed directly rather than through Set, whose 0 and -1 mean "keep": adding -5
        // years to year 5 must not leave the year alone.
        const Civil c = Decode(mSeconds);
        const Wide year = field == kFieldYear ? Wide(c.mYear) + amount : Wide(c.mYear);
        const Wide month = field == kFieldMonth ? Wide(c.mMonth) + amount : Wide(c.mMonth);
        // Taken as a difference so that MoveBy applies its clamp here as well. Overlong days run
        // on: 29 February plus one year is 1 March.
        delta = Compose(year, month, c.mDay, c.mHour, c.mMinute, c.mSecond) - mSeconds;
        break;
    }
    case kFieldWeekOfYear:
    case kFieldWeekOfMonth: delta = Wide(amount) * 7 * kSecondsPerDay; break;
    case kFieldDayOfYear:
    case kFieldDayOfMonth:
    case kFieldDayOfWeek: delta = Wide(amount) * kSecondsPerDay; break;
    case kFieldHour: delta = Wide(amount) * 3600; break;
    case kFieldMinute: delta = Wide(amount) * 60; break;
    case kFieldSecond: delta = amount; break;
    case kFieldNanosecond: {
        // Taking 300 from 100 nanoseconds gives -200, which is a delta of -1 second and 999999800
        // nanoseconds. They are stored before MoveBy runs, so that its clamp can still reset them.
        const Wide ns = Wide(mNanoseconds) + amount;
        delta = FloorDiv<Wide>(ns, kDateNanosecondsPerSecond);
        mNanoseconds = static_cast<uint32_t>(FloorMod<Wide>(ns, kDateNanosecondsPerSecond));
        break;
    }
    default: return;
    }
    MoveBy(mSeconds, mNanoseconds, delta);
}

int DateTime::Compare(const DateTime& other, bool date, bool time) const {
    int64_t a = mSeconds;
    int64_t b = other.mSeconds;
    bool withNanoseconds = true;
    if (date && !time) {
        a = FloorDiv<int64_t>(a, kSecondsPerDay);
        b = FloorDiv<int64_t>(b, kSecondsPerDay);
        withNanoseconds = false;
    } else if (!date && time) {
        // The floored remainder keeps the time of day within 0 to 86399 even for values before day
        // 0.
        a = FloorMod<int64_t>(a, kSecondsPerDay);
        b = FloorMod<int64_t>(b, kSecondsPerDay);
    }
    if (a != b) return a < b ? -1 : 1;
    if (withNanoseconds && mNanoseconds != other.mNanoseconds) return mNanoseconds < other.mNanoseconds ? -1 : 1;
    return 0;
}

// The clock is read anew on each call, so fields fetched by separate calls may straddle a
// midnight; for a consistent set, read them from one DateTime.
int64_t GetCurrentDateField(int32_t field, bool utc) {
    DateTime now;
    now.SetToNow(utc, true);
    return now.GetField(field);
}

int32_t DaysInYear(int64_t year) { return IsLeapYear(year) ? 366 : 365; }

void DateTimeToTm(const DateTime& dateTime, struct tm* out) {
    if (out == nullptr) return;
    const Civil c = Decode(dateTime.GetSeconds());
    out->tm_sec = c.mSecond;
    out->tm_min = c.mMinute;
    out->tm_hour = c.mHour;
    out->tm_mday = c.mDay;
    // struct tm counts months, weekdays and days of the year from 0, and years from 1900.
    out->tm_mon = c.mMonth - 1;
    out->tm_year = static_cast<int>(c.mYear - 1900);
    out->tm_wday = c.mDayOfWeek - 1;
    out->tm_yday = c.mDayOfYear - 1;
    out->tm_isdst = 0;
}

// The target's nanoseconds are kept, as struct tm has none. The weekday, day of year and daylight
// saving fields are not read.
void TmToDateTime(const struct tm* in, DateTime* dateTime) {
    if (in == nullptr || dateTime == nullptr) return;
    // Every part is taken from the broken-down time: a month of -1 or a day of 0 there is
    // a value to count from, not the "keep" of Set.
    const Wide seconds = Compose(Wide(in->tm_year) + 1900, Wide(in->tm_mon) + 1, in->tm_mday, in->tm_hour,
                                 in->tm_min, in->tm_sec);
    *dateTime = DateTime(Saturate(seconds), dateTime->GetNanoseconds());
}

} // namespace Zazi::StdC
