#include "app/UtilityFunctions.h"

#include "runtime/Clock.h"
#include "runtime/DateTime.h"

namespace Zazi::RivoriApp {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int32_t kInvalid = -1;
constexpr int32_t kOnlineCellular = 2;
constexpr int32_t kOnlineWifi = 3;

int32_t SymbolValue(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return kInvalid;
}

} // namespace

uint64_t GetTimeSeconds() { return StdC::GetTime() / 1000000000ull; }

void GetLocalDateTimeNow(StdC::DateTime& out) {
    const int64_t year = StdC::GetCurrentDateField(StdC::DateTime::kFieldYear, false);
    const int64_t month = StdC::GetCurrentDateField(StdC::DateTime::kFieldMonth, false);
    const int64_t day = StdC::GetCurrentDateField(StdC::DateTime::kFieldDayOfMonth, false);
    const int64_t hour = StdC::GetCurrentDateField(StdC::DateTime::kFieldHour, false);
    const int64_t minute = StdC::GetCurrentDateField(StdC::DateTime::kFieldMinute, false);
    const int64_t second = StdC::GetCurrentDateField(StdC::DateTime::kFieldSecond, false);
    out = StdC::DateTime();
    out.Set(year, month, day, hour, minute, second, 0);
}

bool IsOnlineConnectionType(const int32_t& connectionType) {
    return connectionType == kOnlineCellular || connectionType == kOnlineWifi;
}

void Base64Encode(kelvstl::string& out, const kelvstl::string& bytes) {
    out.clear();
    const size_t n = bytes.size();
    out.reserve((n + 2) / 3 * 4);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const uint32_t group = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    const size_t rest = n - i;
    if (rest == 0) return;
    uint32_t group = uint32_t{data[i]} << 16;
    if (rest == 2) group |= uint32_t{data[i + 1]} << 8;
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    out += '=';
}

bool Base64Decode(kelvstl::string& out, const kelvstl::string& text) {
    out.clear();
    const size_t n = text.size();
    if (n % 4 != 0) return false;
    out.reserve(n / 4 * 3);
    for (size_t i = 0; i < n; i += 4) {
        const bool last = i + 4 == n;
        int32_t padding = 0;
        if (last) {
            if (text[i + 3] == '=') ++padding;
            if (padding == 1 && text[i + 2] == '=') ++padding;
        }
        int32_t values[4] = {0, 0, 0, 0};
        for (int32_t k = 0; k < 4 - padding; ++k) {
            values[k] = SymbolValue(text[i + k]);
            if (values[k] == kInvalid) {
                out.clear();
                return false;
            }
        }
        const uint32_t group = (uint32_t(values[0]) << 18) | (uint32_t(values[1]) << 12) |
                               (uint32_t(values[2]) << 6) | uint32_t(values[3]);
        // Bits below the last whole byte must be zero, so each byte string has one encoding.
        if ((padding == 1 && (group & 0xFF)) || (padding == 2 && (group & 0xFFFF))) {
            out.clear();
            return false;
        }
        out += static_cast<char>((group >> 16) & 0xFF);
        if (padding < 2) out += static_cast<char>((group >> 8) & 0xFF);
        if (padding < 1) out += static_cast<char>(group & 0xFF);
    }
    return true;
}

} // namespace Zazi::RivoriApp
