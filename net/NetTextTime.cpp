/*
 * Reads dates from text and converts between calendar fields and seconds since 1970. ParseTime
 * sends the three fixed layouts to ReadTime and everything else to ParseHttpDate. Both gather
 * year, month, day and time of day and pass them to NetCalendarToSeconds, which converts them
 * through DateTime and reads the result back to refuse days that do not exist. The two parsing
 * calls then turn failures and moments outside their range into 0, while ReadTime reports success
 * apart from the value and so can return seconds before 1970.
 */
#include "net/NetText.h"

#include "runtime/Clock.h"
#include "runtime/DateTime.h"
#include "runtime/StringFunctions.h"

#include <cstring>

namespace Zazi::Net {
namespace {

// The start of the year 3000: dates from then on are not read.
constexpr int64_t kNetLastParsedSecond = 32503680000;

const char* const kNetMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kNetDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

inline bool NetIsDigit(char c) { return c >= '0' && c <= '9'; }
// Control characters count as blanks too. The cast keeps bytes from 0x80 up from looking negative
// and passing as blanks.
inline bool NetIsBlank(char c) { return c != 0 && static_cast<uint8_t>(c) <= ' '; }

// Reads exactly count digits.
bool NetFixedDigits(const char* text, int32_t count, int32_t* value) {
    int32_t result = 0;
    for (int32_t i = 0; i < count; ++i) {
        // A terminator is not a digit, so reading stops there and never goes past the end of the
        // text. The value is stored only on success.
        if (!NetIsDigit(text[i])) return false;
        result = result * 10 + (text[i] - '0');
    }
    *value = result;
    return true;
}

// Reads one to maxDigits digits; the count read, 0 when none (a longer run is refused).
int32_t NetReadNumber(const char*& p, int32_t maxDigits, int32_t* value) {
    int32_t count = 0;
    int32_t result = 0;
    while (NetIsDigit(*p)) {
        // "123" with maxDigits 2 is refused rather than read as 12. p has moved by then, so a
        // caller cannot try again from the same place.
        if (count == maxDigits) return 0;
        result = result * 10 + (*p - '0');
        ++p;
        ++count;
    }
    *value = result;
    return count;
}

// Compares three letters without regard to case, so "November" matches as well; gives 0 to 11, or
// -1 for no match.
int32_t NetMonthIndex(const char* p) {
    for (int32_t i = 0; i < 12; ++i) {
        if (Zazi::StdC::Strnicmp(p, kNetMonthNames[i], 3) == 0) return i;
    }
    return -1;
}

bool NetReadTime(const char*& p, int32_t* hour, int32_t* minute, int32_t* second) {
    // The colon is stepped over in the same test that checks it. After a mismatch p is one too
    // far, which does no harm because the callers give up at once.
    if (NetReadNumber(p, 2, hour) == 0 || *p++ != ':') return false;
    if (NetReadNumber(p, 2, minute) == 0 || *p++ != ':') return false;
    return NetReadNumber(p, 2, second) != 0;
}

// A year of four digits counts as written, one of two digits is 1950 to 2049.
bool NetReadYear(const char*& p, int32_t* year) {
    const int32_t digits = NetReadNumber(p, 4, year);
    // 49 becomes 2049 and 50 becomes 1950; a year of one or three digits is refused.
    if (digits == 2) {
        *year += *year > 49 ? 1900 : 2000;
        return true;
    }
    return digits == 4;
}

// Seconds since 1970 of the calendar fields (month 0 to 11), in any year from 1 to 9999 (negative
// before 1970); false unless they name a real moment: only an exact match counts, so
// 30 February or a 61st second give false.
bool NetCalendarToSeconds(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                          int64_t* seconds) {
    if (year < 1 || year > 9999 || month < 0 || month > 11 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59) {
        return false;
    }
    Zazi::StdC::DateTime moment;
    // Set takes months from 1, while the fields here count them from 0.
    moment.Set(year, month + 1, day, hour, minute, second, 0);
    const int64_t result = moment.GetSeconds() - Zazi::StdC::DateTime::kUnixEpochSeconds;
    tm check{};
    NetText::SecondsToCalendar(&check, result);
    // The range test lets day 31 through for each month, so this comparison is what refuses 31
    // April. Hour, minute and second were fully checked by their ranges.
    if (check.tm_year != year - 1900 || check.tm_mon != month || check.tm_mday != day) return false;
    *seconds = result;
    return true;
}

// The texts of HTTP and of the library's users name moments between 1970 and the start of the
// year 3000; 0 stands for anything else.
int64_t NetWithinParsedYears(bool valid, int64_t seconds) {
    // The first second of 1970 also gives 0, so a caller cannot tell it from a failure.
    return valid && seconds >= 0 && seconds <= kNetLastParsedSecond ? seconds : 0;
}

} // namespace

int64_t NetText::TimeNow() { return static_cast<int64_t>(Zazi::StdC::GetTime() / 1000000000u); }

void NetText::SecondsToCalendar(struct tm* calendar, int64_t seconds) {
    if (calendar == nullptr) return;
    Zazi::StdC::DateTimeToTm(Zazi::StdC::DateTime(seconds + Zazi::StdC::DateTime::kUnixEpochSeconds, 0), calendar);
}

// Accepts a day name or none, then tells the two layouts apart by whether a digit or a month name
// follows. "Sun, 06 Nov 1994 08:49:37 GMT" gives 784111777.
int64_t NetText::ParseHttpDate(const char* text) {
    if (text == nullptr) return 0;
    const char* p = text;
    while (NetIsBlank(*p)) ++p;
    for (const char* name : kNetDayNames) {
        // Three letters decide, and the rest of the name is skipped up to a space or comma, so
        // "Sunday, " and "Sun " both work.
        if (Zazi::StdC::Strnicmp(p, name, 3) == 0) {
            while (*p != 0 && *p != ' ' && *p != ',') ++p;
            while (*p == ' ' || *p == ',') ++p;
            break;
        }
    }

    int32_t year = 0;
    int32_t month = -1;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    if (NetIsDigit(*p)) {
        // "06 Nov 1994 08:49:37 GMT" or "06-Nov-94 08:49:37 GMT".
        if (NetReadNumber(p, 2, &day) == 0) return 0;
        while (*p == ' ' || *p == '-') ++p;
        month = NetMonthIndex(p);
        if (month < 0) return 0;
        // Passes the letters that were compared; the loop after it drops the rest of a month
        // written in full.
        p += 3;
        while (*p != 0 && *p != ' ' && *p != '-') ++p;
        while (*p == ' ' || *p == '-') ++p;
        if (!NetReadYear(p, &year)) return 0;
        while (NetIsBlank(*p)) ++p;
        // Nothing after the seconds is read, so a zone name has no influence on the result.
        if (!NetReadTime(p, &hour, &minute, &second)) return 0;
    } else {
        // "Nov  6 08:49:37 1994": the year is the number that ends the text.
        month = NetMonthIndex(p);
        if (month < 0) return 0;
        p += 3;
        while (*p != 0 && !NetIsBlank(*p)) ++p;
        while (NetIsBlank(*p)) ++p;
        if (NetReadNumber(p, 2, &day) == 0) return 0;
        while (NetIsBlank(*p)) ++p;
        if (!NetReadTime(p, &hour, &minute, &second)) return 0;
        // Searching back from the end allows other words between the time and the year. The search
        // stops at p, just after the seconds, so without a year start equals end and the seconds
        // are not taken for one.
        const char* end = p + std::strlen(p);
        while (end > p && NetIsBlank(end[-1])) --end;
        const char* start = end;
        while (start > p && NetIsDigit(start[-1])) --start;
        if (start == end || end - start > 4) return 0;
        const char* yearText = start;
        if (!NetReadYear(yearText, &year)) return 0;
    }
    int64_t seconds = 0;
    const bool valid = NetCalendarToSeconds(year, month, day, hour, minute, second, &seconds);
    return NetWithinParsedYears(valid, seconds);
}

// Unknown forms are read as HTTP dates.
int64_t NetText::ParseTime(const char* text, int32_t form) {
    if (form != kTimeIso && form != kTimeTwoDigitYear && form != kTimeFourDigitYear) return ParseHttpDate(text);
    int64_t seconds = 0;
    const bool valid = ReadTime(text, form, &seconds);
    return NetWithinParsedYears(valid, seconds);
}

bool NetText::ReadTime(const char* text, int32_t form, int64_t* seconds) {
    if (text == nullptr || seconds == nullptr) return false;
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    switch (form) {
    case kTimeIso:
        // The separators are skipped without being looked at, so the digit tests alone would not
        // notice a text that ends at one of them; the length has to be checked first.
        if (strnlen(text, 19) < 19) return false;
        if (!NetFixedDigits(text, 4, &year) || !NetFixedDigits(text + 5, 2, &month) ||
            !NetFixedDigits(text + 8, 2, &day) || !NetFixedDigits(text + 11, 2, &hour) ||
            !NetFixedDigits(text + 14, 2, &minute) || !NetFixedDigits(text + 17, 2, &second)) {
            return false;
        }
        break;
    case kTimeTwoDigitYear:
        // Twelve digits in a row, such as "941106084937". Each group is read only if the ones
        // before it were all digits, so a short text fails at its terminator.
        if (!NetFixedDigits(text, 2, &year) || !NetFixedDigits(text + 2, 2, &month) ||
            !NetFixedDigits(text + 4, 2, &day) || !NetFixedDigits(text + 6, 2, &hour) ||
            !NetFixedDigits(text + 8, 2, &minute) || !NetFixedDigits(text + 10, 2, &second)) {
            return false;
        }
        // 69 becomes 2069 and 70 becomes 1970, another dividing year than in HTTP dates.
        year += year < 70 ? 2000 : 1900;
        break;
    case kTimeFourDigitYear:
        if (!NetFixedDigits(text, 4, &year) || !NetFixedDigits(text + 4, 2, &month) ||
            !NetFixedDigits(text + 6, 2, &day) || !NetFixedDigits(text + 8, 2, &hour) ||
            !NetFixedDigits(text + 10, 2, &minute) || !NetFixedDigits(text + 12, 2, &second)) {
            return false;
        }
        break;
    default:
        return false;
    }
    // A month of 00 becomes -1 here and is refused. The output is written only on success.
    return NetCalendarToSeconds(year, month - 1, day, hour, minute, second, seconds);
}

} // namespace Zazi::Net
