/*
 * Builds file paths from the folders the IO layer reports and converts numbers to display text and
 * price text back to a number. The packaged paths all start from GetAssetRootPath, their
 * downloaded counterparts from GetWritableDataPath, widened from UTF-8 before the same relative
 * name is joined on. FormatZeroPadded makes the digits that the separator and clock formatters
 * arrange. Folders are asked for again on each call and nothing is cached, so the functions need
 * no set-up and no order.
 */
#include "app/AppUtilities.h"

#include "app/TextConversion.h"
#include "data/io/AppFolders.h"
#include "data/io/Path.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Zazi::RivoriApp {

namespace {

// Storage-location kinds in the order the game prefers them; this system provides only kind 1.
constexpr int32_t kPreferredStorageKinds[] = {4, 2, 1};

// The slightly short factor is what the power-up HUD was tuned against.
constexpr float kDegreesPerRadian = 57.297176f;

// Limit on the characters handed to strtod, the decimal point counted among them; ParsePriceText
// cuts the excess from the right.
constexpr size_t kMaxPriceDigits = 63;

// A plain range test, because std::isdigit is undefined for the negative char values that UTF-8
// bytes have where char is signed.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

kelvstl::string GetWritableDataPath() {
    kelvstl::string path;
    for (int32_t kind : kPreferredStorageKinds) {
        if (IO::GetStorageDirectory(kind, path)) return path;
    }
    // A failed lookup may have written to path, so it is emptied before it is returned.
    path.clear();
    return path;
}

kelvstl::string GetDocumentsPath() {
    kelvstl::string path;
    if (!IO::GetDocumentsFolderPath(path)) path.clear();
    return path;
}

kelvstl::string16 GetAssetRootPath() {
    kelvstl::string folder;
    IO::GetResourceFolderPath(folder);
    kelvstl::string16 root = Utf8ToWide(folder.data(), folder.data() + folder.size());
    root += u"Assets/";
    // Runs after the append; the getters that join a name to this result do not canonicalize
    // again.
    IO::Path::Canonicalize(root);
    return root;
}

kelvstl::string16 GetStringDatabasePath() { return GetAssetRootPath() + kStringDatabaseFileName; }

kelvstl::string16 GetStringDatabaseFileName() { return kStringDatabaseFileName; }

kelvstl::string16 GetCertificateChainPath() { return GetAssetRootPath() + kCertificateChainRelativePath; }

// When no storage location exists the data path is empty, and the result is the relative path
// alone.
kelvstl::string16 GetDownloadedCertificateChainPath() {
    const kelvstl::string data = GetWritableDataPath();
    return Utf8ToWide(data.data(), data.data() + data.size()) + kCertificateChainRelativePath;
}

kelvstl::string16 GetDesignerConstantsPath() { return GetAssetRootPath() + kDesignerConstantsRelativePath; }

kelvstl::string16 GetDownloadedDesignerConstantsPath() {
    const kelvstl::string data = GetWritableDataPath();
    return Utf8ToWide(data.data(), data.data() + data.size()) + kDesignerConstantsRelativePath;
}

kelvstl::string GetDesignerIdKey() { return "DesignerId:"; }

kelvstl::string GetETagKey() { return "ETag:"; }

// Works in two passes: digits 2 first makes the format "%02d", which then turns 5 into "05".
kelvstl::string FormatZeroPadded(int32_t value, int32_t digits) {
    char format[32];
    std::snprintf(format, sizeof(format), "%%0%dd", digits);
    kelvstl::string text;
    text.sprintf(format, value);
    // Appending, not assigning: g++ 12 at -O3 takes an assignment here for an overlapping copy.
    if (text.empty()) text.push_back('0');
    return text;
}

// Works on the text, so the lowest int32 needs no negation. For -1234567 first is 1 and count is
// 7; separators go in where 6 and 3 digits remain, giving "-1,234,567".
kelvstl::string FormatNumberWithSeparator(int32_t value, const kelvstl::string& separator) {
    const kelvstl::string digits = FormatZeroPadded(value, 1);
    const size_t first = (!digits.empty() && digits[0] == '-') ? 1 : 0;
    kelvstl::string out(digits, 0, first);
    const size_t count = digits.size() - first;
    for (size_t i = 0; i < count; ++i) {
        // The i > 0 test keeps a separator from leading the number when the digit count is itself
        // a multiple of three, as in "123".
        if (i > 0 && (count - i) % 3 == 0) out += separator;
        out += digits[first + i];
    }
    return out;
}

// Parts of a unit are cut off, not rounded: 125999 gives "2:05" and 3725000 gives "1:02".
kelvstl::string FormatClockMs(int32_t milliseconds) {
    constexpr int32_t kHourMs = 3600000;
    constexpr int32_t kMinuteMs = 60000;
    if (milliseconds < kHourMs) {
        const int32_t minutes = milliseconds / kMinuteMs;
        const int32_t seconds = (milliseconds - minutes * kMinuteMs) / 1000;
        return FormatZeroPadded(minutes, 1) + ":" + FormatZeroPadded(seconds, 2);
    }
    const int32_t hours = milliseconds / kHourMs;
    const int32_t minutes = (milliseconds % kHourMs) / kMinuteMs;
    return FormatZeroPadded(hours, 1) + ":" + FormatZeroPadded(minutes, 2);
}

// For "$1,234.56" the '$' is skipped, the comma has three digits after it and is dropped, and the
// point has two and is kept, so work is "1234.56".
double ParsePriceText(const char* text) {
    if (!text) return 0.0;
    // Digits and the marks that stand between two digits, each mark already judged.
    kelvstl::string work;
    int32_t lastDecimal = -1;
    for (const char* p = text; *p; ++p) {
        if (IsDigit(*p)) {
            work += *p;
            continue;
        }
        // p[1] is at worst the terminator, since *p is not. The test also skips the first byte of
        // a two-byte space between digits; its second byte is then judged as the mark.
        if (work.empty() || !IsDigit(p[1])) continue;
        size_t following = 0;
        while (IsDigit(p[1 + following])) ++following;
        // A mark followed by exactly three digits groups thousands ("1,234", "1.234.567");
        // anything else separates the decimals ("0,99", "1.5").
        if (following == 3) continue;
        // Records where the mark is about to land in work; a later mark overwrites it. "1.5.25"
        // ends with 3, so the second pass drops the earlier point and leaves "15.25".
        lastDecimal = static_cast<int32_t>(work.size());
        work += '.';
    }
    if (work.empty()) return 0.0;
    // Only the last decimal mark stays.
    kelvstl::string number;
    for (size_t i = 0; i < work.size(); ++i) {
        if (work[i] == '.' && static_cast<int32_t>(i) != lastDecimal) continue;
        number += work[i];
    }
    if (number.size() > kMaxPriceDigits) number.resize(kMaxPriceDigits);
    return std::strtod(number.c_str(), nullptr);
}

// atan2 takes the y difference first, so +y lies near 90 degrees; two equal points give 0.
float GetDirectionAngle(const PointF& a, const PointF& b) {
    return std::atan2(b.y - a.y, b.x - a.x) * kDegreesPerRadian;
}

// Changes the caller's variable in place and returns that same variable, so the call can stand
// inside an expression.
int32_t& ClampInt(int32_t& value, int32_t low, int32_t high) {
    if (value < low)
        value = low;
    else if (value > high)
        value = high;
    return value;
}

} // namespace Zazi::RivoriApp
