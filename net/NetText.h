#pragma once
// The network library's text toolkit: a bounded formatter with conversions for addresses and
// four-character codes, bounded copies, wildcard matching, and the conversions between
// seconds since 1970 and calendar dates, HTTP dates among them. All times are UTC.
//
// The case-insensitive compare and search are the runtime's Zazi::StdC::Stricmp, Strnicmp and
// Stristr (they fold the same letters A to Z; Stristr finds an empty pattern at the start).
#include <cstdarg>
#include <cstdint>
#include <ctime>

namespace Zazi::Net {

// A format text that is known when the program is built. The formatter stores nothing
// through its arguments, yet a format made from outside data could still read arguments
// that were never passed: only constants are accepted.
class NetFormat {
public:
    consteval NetFormat(const char* text) : mText(text) {}
    const char* Text() const { return mText; }

private:
    const char* mText;
};

class NetText {
public:
    // Formats into the buffer: at most size - 1 characters and always a terminator when size
    // is above 0. Returns the length the whole output needs (what did not fit is counted but
    // not written). Beyond the C conversions: %a an IPv4 address (uint32_t, top byte first),
    // %A a socket address (pointer) with its port, %C a four-character code, %S/%ls a 16-bit
    // text; the floating conversions print fixed-point only and "(BIG)" from 2^64 on; the
    // precision is used by them alone; %n takes its pointer and stores nothing.
    template <typename... Args>
    static int32_t Format(char* buffer, int32_t size, NetFormat format, Args... args) {
        return FormatChecked(buffer, size, format.Text(), args...);
    }
    static int32_t FormatV(char* buffer, int32_t size, NetFormat format, va_list args);

    // The output step of every conversion: writes text (8-bit, or 16-bit characters by their
    // low byte when wide) at position, padded to width with the pad character, with the sign
    // character (0 for none) before it. Returns the position after the output; what lies
    // beyond the buffer is counted, not written.
    static int32_t PutPadded(char* buffer, int32_t size, const void* text, int32_t position, int32_t width,
                             bool rightJustified, bool wide, char pad, char sign);

    // Copies at most size - 1 characters, fills the rest of the buffer with zeros and always
    // terminates it: a fixed field sent whole carries no stale bytes.
    static void CopyZ(char* destination, const char* source, int32_t size);
    // Copies at most count characters, stopping at a terminator and leaving room for one;
    // returns the number copied (0 for a size below 1).
    static int32_t CopyRangeZ(char* destination, int32_t size, const char* source, int32_t count);
    // Appends within size, always terminated; returns the new length.
    static int32_t AppendZ(char* destination, const char* source, int32_t size);

    // 0 when the text matches the pattern, where '*' matches any run of characters. The
    // matcher keeps one place to return to instead of recursing, so no text or pattern can
    // deepen the stack, and its work is bounded by their lengths multiplied.
    static int32_t MatchWildcard(const char* text, const char* pattern);
    static int32_t MatchWildcardNoCase(const char* text, const char* pattern);

    // Seconds since 1970.
    static int64_t TimeNow();
    // The calendar record of seconds since 1970 (daylight flag 0).
    static void SecondsToCalendar(struct tm* calendar, int64_t seconds);
    // Seconds since 1970 of an HTTP date (RFC 1123, RFC 850 or asctime form), or 0 when the
    // text names no valid date between 1970 and the year 3000.
    static int64_t ParseHttpDate(const char* text);

    enum TimeForm : int32_t {
        kTimeIso = 0,          // YYYY-MM-DDThh:mm:ss, any single separators
        kTimeHttp = 1,         // any form not listed here
        kTimeTwoDigitYear = 2, // YYMMDDhhmmss: below 70 is 20xx
        kTimeFourDigitYear = 3 // YYYYMMDDhhmmss
    };
    // Seconds since 1970 of the text in the given form, or 0 when it names no valid date
    // between 1970 and the year 3000.
    static int64_t ParseTime(const char* text, int32_t form);
    // The same reading of the ISO, two-digit and four-digit year forms over the whole calendar,
    // years 1 to 9999 (negative seconds before 1970); false when the text names no valid date.
    // Certificates need the wider range: "no expiry" is written as the end of 9999, and the
    // oldest roots begin before 1970.
    static bool ReadTime(const char* text, int32_t form, int64_t* seconds);

private:
    // Reached only through Format, whose format is a constant.
    static int32_t FormatChecked(char* buffer, int32_t size, const char* format, ...);
    static int32_t FormatText(char* buffer, int32_t size, const char* format, va_list args);
};

} // namespace Zazi::Net
