#pragma once
// strftime/strptime-style formatting and parsing of broken-down times, with a built-in
// English locale.
#include <cstddef>

struct tm;

namespace Zazi::StdC {

struct TimeLocale {
    const char* mAbbreviatedDayNames[7];
    const char* mDayNames[7];
    const char* mAbbreviatedMonthNames[12];
    const char* mMonthNames[12];
    const char* mAm;
    const char* mPm;
    const char* mDateTimeFormat;
    const char* mDateFormat;
    const char* mTimeFormat;
    const char* mTime12Format;
};

// The built-in English locale, used whenever no locale is given.
const TimeLocale& GetDefaultTimeLocale();

// Writes at most size bytes including the terminator. Returns the number of characters
// written without the terminator, or 0 when the text does not fit or a day or month name
// is asked for a value out of range (the buffer then holds an empty string when size > 0).
size_t Strftime(char* buffer, size_t size, const char* format, const struct tm* time,
                const TimeLocale* locale = nullptr);

// Returns the position after the parsed text, or null when the text does not match.
const char* Strptime(const char* text, const char* format, struct tm* time, const TimeLocale* locale = nullptr);

} // namespace Zazi::StdC
