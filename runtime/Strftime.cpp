#include "runtime/Strftime.h"

#include <cstdint>
#include <ctime>

namespace Zazi::StdC {
namespace {

constexpr TimeLocale kDefaultTimeLocale = {
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    "AM",
    "PM",
    "%a %b %d %H:%M:%S %Y",
    "%m/%d/%y",
    "%H:%M:%S",
    "%I:%M:%S %p",
};

// A locale's formats may name other conversions that expand again; a locale whose formats
// refer to each other must not recurse without end.
constexpr int kMaxExpansionDepth = 8;

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// Offset of the current local zone east of UTC, in seconds (daylight saving included).
long CurrentZoneOffsetSeconds() {
    const time_t now = time(nullptr);
    tm local{};
    if (localtime_r(&now, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

class Output {
public:
    Output(char* buffer, size_t size) : mBuffer(buffer), mSize(size) {}

    void Put(char c) {
        if (mFailed) return;
        if (mLength + 1 >= mSize) {
            mFailed = true;
            return;
        }
        mBuffer[mLength++] = c;
    }
    void Puts(const char* text) {
        for (; *text != '\0' && !mFailed; ++text) Put(*text);
    }
    // At least width characters, padded on the left with pad; a minus sign counts in the width.
    void Number(int64_t value, int width, char pad) {
        char digits[24];
        int count = 0;
        uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        const int length = count + (value < 0 ? 1 : 0);
        if (value < 0 && pad == '0') Put('-');
        for (int i = length; i < width; ++i) Put(pad);
        if (value < 0 && pad != '0') Put('-');
        while (count > 0) Put(digits[--count]);
    }
    void Fail() { mFailed = true; }

    size_t Finish() {
        if (mFailed || mLength >= mSize) {
            if (mSize > 0) mBuffer[0] = '\0';
            return 0;
        }
        mBuffer[mLength] = '\0';
        return mLength;
    }

private:
    char* mBuffer;
    size_t mSize;
    size_t mLength = 0;
    bool mFailed = false;
};

void Format(Output& out, const char* format, const tm& t, const TimeLocale& locale, int depth, bool inheritedAlt) {
    if (depth > kMaxExpansionDepth) {
        out.Fail();
        return;
    }
    const int64_t year = static_cast<int64_t>(t.tm_year) + 1900;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out.Put(*p);
            continue;
        }
        bool alt = inheritedAlt;
        if (p[1] == '#' || p[1] == 'E' || p[1] == 'O') {
            alt = alt || p[1] == '#';
            ++p;
        }
        if (p[1] == '\0') break;
        const char conversion = *++p;
        // '#' drops the leading zeros of numbers.
        auto number = [&](int64_t value, int width) { out.Number(value, alt ? 1 : width, '0'); };
        switch (conversion) {
        case 'a':
        case 'A':
            if (t.tm_wday < 0 || t.tm_wday > 6) return out.Fail();
            out.Puts(OrEmpty(conversion == 'a' ? locale.mAbbreviatedDayNames[t.tm_wday] : locale.mDayNames[t.tm_wday]));
            break;
        case 'b':
        case 'h':
        case 'B':
            if (t.tm_mon < 0 || t.tm_mon > 11) return out.Fail();
            out.Puts(OrEmpty(conversion == 'B' ? locale.mMonthNames[t.tm_mon] : locale.mAbbreviatedMonthNames[t.tm_mon]));
            break;
        case 'c': Format(out, OrEmpty(locale.mDateTimeFormat), t, locale, depth + 1, alt); break;
        case 'x': Format(out, OrEmpty(locale.mDateFormat), t, locale, depth + 1, alt); break;
        case 'X': Format(out, OrEmpty(locale.mTimeFormat), t, locale, depth + 1, alt); break;
        case 'r': Format(out, OrEmpty(locale.mTime12Format), t, locale, depth + 1, inheritedAlt); break;
        case 'D': Format(out, "%m/%d/%y", t, locale, depth + 1, inheritedAlt); break;
        case 'F': Format(out, "%Y-%m-%d", t, locale, depth + 1, inheritedAlt); break;
        case 'R': Format(out, "%H:%M", t, locale, depth + 1, inheritedAlt); break;
        case 'T': Format(out, "%H:%M:%S", t, locale, depth + 1, inheritedAlt); break;
        case 'C': number(FloorDiv(year, 100), 2); break;
        case 'd': number(t.tm_mday, 2); break;
        case 'e': out.Number(t.tm_mday, 2, ' '); break;
        case 'G':
        case 'g': break;
        case 'H': number(t.tm_hour, 2); break;
        case 'I': {
            const int64_t hour12 = FloorMod(t.tm_hour, 12);
            number(hour12 == 0 ? 12 : hour12, 2);
            break;
        }
        case 'j': number(static_cast<int64_t>(t.tm_yday) + 1, 3); break;
        case 'm': number(static_cast<int64_t>(t.tm_mon) + 1, 2); break;
        case 'M': number(t.tm_min, 2); break;
        case 'S': number(t.tm_sec, 2); break;
        case 'n': out.Put('\n'); break;
        case 't': out.Put('\t'); break;
        case 'p': out.Puts(OrEmpty(t.tm_hour < 12 ? locale.mAm : locale.mPm)); break;
        case 'u': number(t.tm_wday == 0 ? 7 : t.tm_wday, 1); break;
        case 'w': number(t.tm_wday, 1); break;
        case 'U': number((static_cast<int64_t>(t.tm_yday) + 7 - FloorMod(t.tm_wday, 7)) / 7, 2); break;
        case 'W': number((static_cast<int64_t>(t.tm_yday) + 7 - FloorMod(static_cast<int64_t>(t.tm_wday) + 6, 7)) / 7, 2); break;
        case 'V': {
            const int64_t weekday = FloorMod(static_cast<int64_t>(t.tm_wday) + 6, 7);  // Monday 0
            const int64_t firstWeekday = FloorMod(weekday - t.tm_yday, 7);
            const int64_t firstWeekDays = (7 - firstWeekday) % 7;
            int64_t week = (static_cast<int64_t>(t.tm_yday) + 7 - weekday) / 7;
            if (firstWeekDays >= 4) ++week;
            number(week == 0 ? 53 : week, 2);
            break;
        }
        case 'y': number(FloorMod(year, 100), 2); break;
        case 'Y': number(year, 1); break;
        case 'z': {
            const long minutesWest = -CurrentZoneOffsetSeconds() / 60;
            const long magnitude = minutesWest < 0 ? -minutesWest : minutesWest;
            out.Put(minutesWest <= 0 ? '+' : '-');
            out.Number(magnitude / 60 * 100 + magnitude % 60, 4, '0');
            break;
        }
        case 'Z':
            out.Put('+');
            out.Number(CurrentZoneOffsetSeconds(), 6, ' ');
            break;
        default: out.Put(conversion); break;
        }
    }
}

bool IsSpace(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 9 && u <= 13) || u == 32 || u == 160;
}

const char* SkipSpace(const char* text) {
    while (IsSpace(*text)) ++text;
    return text;
}

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The text after name when text starts with it (ignoring case), else null.
const char* MatchName(const char* text, const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    for (; *name != '\0'; ++name, ++text) {
        if (*text == '\0' || FoldCase(*text) != FoldCase(*name)) return nullptr;
    }
    return text;
}

// Matches one of count full names or, failing that, abbreviated names; the index goes to out.
const char* MatchNames(const char* text, const char* const* full, const char* const* abbreviated, int count, int& out) {
    for (int i = 0; i < count; ++i) {
        if (const char* end = MatchName(text, full[i])) {
            out = i;
            return end;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (const char* end = MatchName(text, abbreviated[i])) {
            out = i;
            return end;
        }
    }
    return nullptr;
}

// At most maxDigits digits (at least one), within [low, high].
const char* ReadNumber(const char* text, int maxDigits, int low, int high, int& out) {
    text = SkipSpace(text);
    int value = 0;
    int digits = 0;
    while (digits < maxDigits && *text >= '0' && *text <= '9') {
        value = value * 10 + (*text - '0');
        ++text;
        ++digits;
    }
    if (digits == 0 || value < low || value > high) return nullptr;
    out = value;
    return text;
}

struct ParseState {
    int mCentury = -1;
    int mYearInCentury = -1;
};

const char* Parse(const char* text, const char* format, tm& t, const TimeLocale& locale, ParseState& state,
                  int depth) {
    if (depth > kMaxExpansionDepth) return nullptr;
    const char* f = format;
    while (*f != '\0') {
        if (IsSpace(*f)) {
            text = SkipSpace(text);
            ++f;
            continue;
        }
        if (*f != '%') {
            if (*text != *f) return nullptr;
            ++text;
            ++f;
            continue;
        }
        ++f;
        if (*f == '#' || *f == 'E' || *f == 'O') ++f;
        const char conversion = *f;
        if (conversion == '\0') return nullptr;
        ++f;
        int value = 0;
        switch (conversion) {
        case '%':
            if (*text != '%') return nullptr;
            ++text;
            break;
        case 'a':
        case 'A':
            text = MatchNames(text, locale.mDayNames, locale.mAbbreviatedDayNames, 7, value);
            if (text != nullptr) t.tm_wday = value;
            break;
        case 'b':
        case 'B':
        case 'h':
            text = MatchNames(text, locale.mMonthNames, locale.mAbbreviatedMonthNames, 12, value);
            if (text != nullptr) t.tm_mon = value;
            break;
        case 'c': text = Parse(text, OrEmpty(locale.mDateTimeFormat), t, locale, state, depth + 1); break;
        case 'x': text = Parse(text, OrEmpty(locale.mDateFormat), t, locale, state, depth + 1); break;
        case 'X': text = Parse(text, OrEmpty(locale.mTimeFormat), t, locale, state, depth + 1); break;
        case 'r': text = Parse(text, OrEmpty(locale.mTime12Format), t, locale, state, depth + 1); break;
        case 'D': text = Parse(text, "%m/%d/%y", t, locale, state, depth + 1); break;
        case 'R': text = Parse(text, "%H:%M", t, locale, state, depth + 1); break;
        case 'T': text = Parse(text, "%H:%M:%S", t, locale, state, depth + 1); break;
        case 'C':
            text = ReadNumber(text, 2, 0, 99, value);
            if (text != nullptr) {
                state.mCentury = value;
                t.tm_year = value * 100 + (state.mYearInCentury >= 0 ? state.mYearInCentury : 0) - 1900;
            }
            break;
        case 'y':
            text = ReadNumber(text, 2, 0, 99, value);
            if (text != nullptr) {
                state.mYearInCentury = value;
                if (state.mCentury >= 0) t.tm_year = state.mCentury * 100 + value - 1900;
                else t.tm_year = (value < 69 ? 2000 + value : 1900 + value) - 1900;
            }
            break;
        case 'Y':
            text = ReadNumber(text, 4, 0, 9999, value);
            if (text != nullptr) t.tm_year = value - 1900;
            break;
        case 'd':
        case 'e':
            text = ReadNumber(text, 2, 1, 31, value);
            if (text != nullptr) t.tm_mday = value;
            break;
        case 'H':
            text = ReadNumber(text, 2, 0, 23, value);
            if (text != nullptr) t.tm_hour = value;
            break;
        case 'I':
            text = ReadNumber(text, 2, 1, 12, value);
            if (text != nullptr) t.tm_hour = value;
            break;
        case 'j':
            text = ReadNumber(text, 3, 1, 366, value);
            if (text != nullptr) t.tm_yday = value - 1;
            break;
        case 'm':
            text = ReadNumber(text, 2, 1, 12, value);
            if (text != nullptr) t.tm_mon = value - 1;
            break;
        case 'M':
            text = ReadNumber(text, 2, 0, 59, value);
            if (text != nullptr) t.tm_min = value;
            break;
        case 'S':
            text = ReadNumber(text, 2, 0, 61, value);
            if (text != nullptr) t.tm_sec = value;
            break;
        case 'w':
            text = ReadNumber(text, 1, 0, 6, value);
            if (text != nullptr) t.tm_wday = value;
            break;
        case 'p':
            if (const char* end = MatchName(text, locale.mAm)) {
                text = end;
                if (t.tm_hour == 12) t.tm_hour = 0;
            } else if ((end = MatchName(text, locale.mPm)) != nullptr) {
                text = end;
                if (t.tm_hour <= 11) t.tm_hour += 12;
                else if (t.tm_hour > 23) return nullptr;
            } else {
                return nullptr;
            }
            break;
        case 'n':
        case 't': text = SkipSpace(text); break;
        case 'U':
        case 'W': break;
        default: return nullptr;
        }
        if (text == nullptr) return nullptr;
    }
    return text;
}

} // namespace

const TimeLocale& GetDefaultTimeLocale() { return kDefaultTimeLocale; }

size_t Strftime(char* buffer, size_t size, const char* format, const struct tm* time, const TimeLocale* locale) {
    if (buffer == nullptr || size == 0) return 0;
    if (format == nullptr || time == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    Output out(buffer, size);
    Format(out, format, *time, locale != nullptr ? *locale : kDefaultTimeLocale, 0, false);
    return out.Finish();
}

const char* Strptime(const char* text, const char* format, struct tm* time, const TimeLocale* locale) {
    if (text == nullptr || format == nullptr || time == nullptr) return nullptr;
    ParseState state;
    return Parse(text, format, *time, locale != nullptr ? *locale : kDefaultTimeLocale, state, 0);
}

} // namespace Zazi::StdC
