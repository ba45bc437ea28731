#pragma once
// A calendar date and time on the proleptic Gregorian calendar, without a zone: a value is
// UTC or local time as its producer chose.
#include <cstdint>

struct tm;

namespace Zazi::StdC {

class DateTime {
public:
    enum Field : int32_t {
        kFieldYear = 1,
        kFieldMonth = 2,       // 1-12
        kFieldWeekOfYear = 3,
        kFieldWeekOfMonth = 4,
        kFieldDayOfYear = 5,   // 1-366
        kFieldDayOfMonth = 6,  // 1-31
        kFieldDayOfWeek = 7,   // 1 Sunday ... 7 Saturday
        kFieldHour = 8,
        kFieldMinute = 9,
        kFieldSecond = 10,
        kFieldNanosecond = 11,
    };

    static constexpr int64_t kSecondsPerDay = 86400;
    // Seconds of 1 January 1970 00:00:00 on this scale.
    static constexpr int64_t kUnixEpochSeconds = 719163 * kSecondsPerDay;

    DateTime() = default;
    DateTime(int64_t seconds, uint32_t nanoseconds) : mSeconds(seconds), mNanoseconds(nanoseconds) {}

    // -1 keeps a part; for year, month and day 0 keeps it as well. Months past 12 carry into
    // the year, days are counted on from the first of the month unchecked, nanoseconds carry
    // into the seconds.
    void Set(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second,
             int64_t nanosecond);
    void SetToNow(bool utc, bool subSeconds);

    int64_t GetField(int32_t field) const;
    void SetField(int32_t field, int64_t value);
    // A result before day 0 is clamped to day 0, 00:00:00.
    void AddToField(int32_t field, int64_t amount);

    // -1 when this value is earlier, 0 when equal, 1 when later. Date only: whole days;
    // time only: time of day, then nanoseconds; otherwise the full value.
    int Compare(const DateTime& other, bool date, bool time) const;

    int64_t GetSeconds() const { return mSeconds; }
    uint32_t GetNanoseconds() const { return mNanoseconds; }

private:
    // Seconds counted from the start of day 0, the day before 1 January of year 1
    // (so that day starts at 86400).
    int64_t mSeconds = 0;
    uint32_t mNanoseconds = 0;
};

// The value of one field of the current date (sub-seconds included).
int64_t GetCurrentDateField(int32_t field, bool utc);
int32_t DaysInYear(int64_t year);
void DateTimeToTm(const DateTime& dateTime, struct tm* out);
void TmToDateTime(const struct tm* in, DateTime* dateTime);

} // namespace Zazi::StdC
