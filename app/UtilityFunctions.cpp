/*
 * Small helpers for clock time, connection type and a Base64 variant without padding characters.
 * Encoding fills the last group with zero bytes and writes them out; decoding stops at the first
 * zero byte, which removes that fill again. The two belong together and suit data that holds no
 * zero bytes.
 */
#include "app/UtilityFunctions.h"

#include "runtime/Clock.h"
#include "runtime/DateTime.h"

namespace Zazi::RivoriApp {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// What a character outside the alphabet ("=" among them) counts as.
constexpr uint32_t kOutsideAlphabet = 65;
constexpr int32_t kOnlineCellular = 2;
constexpr int32_t kOnlineWifi = 3;

// Inverse of kAlphabet, so a change there must be made here too: 'a' gives 26 and '0' gives 52.
uint32_t SymbolValue(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    return kOutsideAlphabet;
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
    // Read as unsigned, or bytes from 0x80 up would sign-extend and spill into the other bits of
    // the group.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < n; i += 3) {
        // Bytes past the end count as zero and their characters are written like any other.
        const uint32_t b1 = i + 1 < n ? data[i + 1] : 0u;
        const uint32_t b2 = i + 2 < n ? data[i + 2] : 0u;
        // A lone "M" (0x4D) becomes the group 0x4D0000 and is written as "TQAA".
        const uint32_t group = (uint32_t{data[i]} << 16) | (b1 << 8) | b2;
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
}

void Base64Decode(kelvstl::string& out, const kelvstl::string& text) {
    out.clear();
    const size_t n = text.size();
    out.reserve((n + 3) / 4 * 3);
    for (size_t i = 0; i < n; i += 4) {
        // Places the text does not fill stay 0, so "TQ" decodes like "TQAA".
        uint32_t c[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < 4 && i + k < n; ++k) c[k] = SymbolValue(text[i + k]);
        // Four 6-bit values make three bytes, and the mask cuts off bits that belong to the byte
        // before: "TWFu" is 19, 22, 5, 46 and gives 77, 97, 110, which is "Man".
        const char bytes[3] = {static_cast<char>(((c[0] << 2) | (c[1] >> 4)) & 0xFF),
                               static_cast<char>(((c[1] << 4) | (c[2] >> 2)) & 0xFF),
                               static_cast<char>(((c[2] << 6) | c[3]) & 0xFF)};
        for (char byte : bytes) {
            // For "TQAA" the second byte is 0, so the result is "M".
            if (byte == 0) return;
            out += byte;
        }
    }
}

} // namespace Zazi::RivoriApp
