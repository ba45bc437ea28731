/*
 * Converts between bytes and Base64 text. Encode computes the output size first and then writes
 * groups of four characters per three bytes. Decode runs the same pass twice over the text, first
 * to check and measure it and then to write, so that malformed input leaves the caller's buffer
 * untouched. The decoding pass classifies each character through a table built at compile time
 * from the encoder's alphabet, which keeps the two directions in agreement.
 */
#include "net/crypto/Base64.h"

#include <array>

namespace Zazi::Net::Base64 {
namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kBase64Invalid = -1;
constexpr int8_t kBase64Blank = -2;
constexpr int8_t kBase64Pad = -3;

// Maps each byte value to its 6-bit value from 0 to 63 or to one of the negative classes. The fill
// with kBase64Invalid comes first, and the alphabet, blanks and '=' then overwrite their own
// entries.
constexpr std::array<int8_t, 256> MakeBase64Values() {
    std::array<int8_t, 256> values{};
    for (auto& value : values) value = kBase64Invalid;
    for (int i = 0; i < 64; ++i) values[static_cast<uint8_t>(kBase64Alphabet[i])] = static_cast<int8_t>(i);
    values['\t'] = values['\n'] = values['\r'] = values[' '] = kBase64Blank;
    values['='] = kBase64Pad;
    return values;
}

constexpr std::array<int8_t, 256> kBase64Values = MakeBase64Values();

// One pass over the text; writes only when out is given. Returns the decoded length or -1.
int32_t DecodeBase64Pass(const char* data, int32_t length, uint8_t* out) {
    int32_t written = 0;
    int8_t group[4];
    int32_t filled = 0;
    for (int32_t i = 0; i < length; ++i) {
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise index
        // before the table.
        const int8_t value = kBase64Values[static_cast<uint8_t>(data[i])];
        if (value == kBase64Blank) continue;
        if (value == kBase64Invalid) return -1;
        // A '=' is collected like a digit, as kBase64Pad; whether it may stand there is decided
        // once the group has four entries. Blanks never reach the group, so a line break may fall
        // inside one.
        group[filled++] = value;
        if (filled < 4) continue;
        filled = 0;
        // Padding may only stand in the last one or two places of a group.
        if (group[0] == kBase64Pad || group[1] == kBase64Pad) return -1;
        // Refuses a digit after padding, as in "TQ=x".
        if (group[2] == kBase64Pad && group[3] != kBase64Pad) return -1;
        // The checks above leave the first two entries as digits, so only the last two need the
        // test for padding, whose negative value would spoil the bits. "TWE=" has the values 19,
        // 22 and 4, which give 0x4D6100 and so the two bytes 0x4D and 0x61.
        const uint32_t bits = (static_cast<uint32_t>(group[0]) << 18) | (static_cast<uint32_t>(group[1]) << 12) |
                              (group[2] == kBase64Pad ? 0u : static_cast<uint32_t>(group[2]) << 6) |
                              (group[3] == kBase64Pad ? 0u : static_cast<uint32_t>(group[3]));
        const int32_t produced = group[2] == kBase64Pad ? 1 : group[3] == kBase64Pad ? 2 : 3;
        if (out != nullptr) {
            out[written] = static_cast<uint8_t>(bits >> 16);
            if (produced > 1) out[written + 1] = static_cast<uint8_t>(bits >> 8);
            if (produced > 2) out[written + 2] = static_cast<uint8_t>(bits);
        }
        written += produced;
        // A padded group is the last one; the rest of the text is not looked at, not even for
        // invalid characters.
        if (produced < 3) return written;
    }
    // One to three characters left over mean an unfinished group. Text of blanks alone ends here
    // with 0.
    return filled == 0 ? written : -1;
}

} // namespace

int32_t Encode(const void* data, int32_t length, char* out, int32_t outSize) {
    if (length < 0 || (length > 0 && data == nullptr) || out == nullptr) return -1;
    // Four characters per three bytes; the largest length keeps this within 32 bits.
    if (length > 0x5FFFFFFD) return -1;
    // Rounds up to whole groups: 3 bytes give 4 characters, 4 bytes give 8, and 0 bytes give 0,
    // which writes just the terminator.
    const int32_t encoded = (length + 2) / 3 * 4;
    // For 4 bytes the text takes 8 characters and the terminator a ninth; outSize must be at least
    // 10.
    if (outSize <= encoded + 1) return -1;
    const auto* bytes = static_cast<const uint8_t*>(data);
    char* next = out;
    int32_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t bits = (static_cast<uint32_t>(bytes[i]) << 16) | (static_cast<uint32_t>(bytes[i + 1]) << 8) | bytes[i + 2];
        *next++ = kBase64Alphabet[(bits >> 18) & 63];
        *next++ = kBase64Alphabet[(bits >> 12) & 63];
        *next++ = kBase64Alphabet[(bits >> 6) & 63];
        *next++ = kBase64Alphabet[bits & 63];
    }
    // One or two bytes remain. The missing ones count as zero bits and their characters become
    // '=': the single byte 0x4D gives the values 19 and 16, so "TQ==".
    if (i < length) {
        const bool two = i + 1 < length;
        const uint32_t bits = (static_cast<uint32_t>(bytes[i]) << 16) | (two ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0u);
        *next++ = kBase64Alphabet[(bits >> 18) & 63];
        *next++ = kBase64Alphabet[(bits >> 12) & 63];
        *next++ = two ? kBase64Alphabet[(bits >> 6) & 63] : '=';
        *next++ = '=';
    }
    *next = '\0';
    return encoded;
}

// The first pass has no output and settles both validity and size; the second repeats it over the
// same text, so its result needs no check.
int32_t Decode(const char* data, int32_t length, void* out, int32_t outSize) {
    if (data == nullptr || length <= 0) return 0;
    const int32_t decoded = DecodeBase64Pass(data, length, nullptr);
    // Invalid text (-1) and text without any digits (0) both become 0, so the caller cannot tell
    // them apart.
    if (decoded <= 0) return 0;
    if (out == nullptr) return decoded;
    if (decoded > outSize) return 0;
    DecodeBase64Pass(data, length, static_cast<uint8_t*>(out));
    return decoded;
}

} // namespace Zazi::Net::Base64
