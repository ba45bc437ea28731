/*
 * Turns stacked byte inputs into XML nodes, one for each Read that returns 1. PushInput puts bytes
 * on the stack and loads the first character; NextChar decodes on from the top input and leaves
 * one code point of lookahead in mChar, or -1 at the end or on an error. Read picks a construct
 * from that character through mState, and the Parse methods collect its strings. Those strings
 * point into the reader's token buffers, so they hold only until the next Read. The first error
 * sticks in mError and stops reading until Reset.
 */
#include "data/xml/XmlReader.h"

#include "runtime/ICoreAllocator.h"
#include "runtime/Trace.h"

#include <cstring>
#include <new>

namespace Zazi::XML {

namespace {

// ---------------------------------------------------------------------------------------------
// Name characters: Letter, Digit, CombiningChar and Extender of the XML 1.0 character classes.
// Only the Basic Multilingual Plane has name characters, so one bit per code unit below 0x10000
// answers the question with a shift and a mask.

struct CodeRange {
    // Both ends belong to the range, so a single character is written with the same value twice.
    uint16_t mFirst;
    uint16_t mLast;
};

// Ranges may stand in any order or touch, since they are only read to set bits in a bitmap. A
// first value above its last would add nothing.
constexpr CodeRange kBaseChars[] = {
    {0x0041, 0x005A}, {0x0061, 0x007A}, {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x00FF},
    {0x0100, 0x0131}, {0x0134, 0x013E}, {0x0141, 0x0148}, {0x014A, 0x017E}, {0x0180, 0x01C3},
    {0x01CD, 0x01F0}, {0x01F4, 0x01F5}, {0x01FA, 0x0217}, {0x0250, 0x02A8}, {0x02BB, 0x02C1},
    {0x0386, 0x0386}, {0x0388, 0x038A}, {0x038C, 0x038C}, {0x038E, 0x03A1}, {0x03A3, 0x03CE},
    {0x03D0, 0x03D6}, {0x03DA, 0x03DA}, {0x03DC, 0x03DC}, {0x03DE, 0x03DE}, {0x03E0, 0x03E0},
    {0x03E2, 0x03F3}, {0x0401, 0x040C}, {0x040E, 0x044F}, {0x0451, 0x045C}, {0x045E, 0x0481},
    {0x0490, 0x04C4}, {0x04C7, 0x04C8}, {0x04CB, 0x04CC}, {0x04D0, 0x04EB}, {0x04EE, 0x04F5},
    {0x04F8, 0x04F9}, {0x0531, 0x0556}, {0x0559, 0x0559}, {0x0561, 0x0586}, {0x05D0, 0x05EA},
    {0x05F0, 0x05F2}, {0x0621, 0x063A}, {0x0641, 0x064A}, {0x0671, 0x06B7}, {0x06BA, 0x06BE},
    {0x06C0, 0x06CE}, {0x06D0, 0x06D3}, {0x06D5, 0x06D5}, {0x06E5, 0x06E6}, {0x0905, 0x0939},
    {0x093D, 0x093D}, {0x0958, 0x0961}, {0x0985, 0x098C}, {0x098F, 0x0990}, {0x0993, 0x09A8},
    {0x09AA, 0x09B0}, {0x09B2, 0x09B2}, {0x09B6, 0x09B9}, {0x09DC, 0x09DD}, {0x09DF, 0x09E1},
    {0x09F0, 0x09F1}, {0x0A05, 0x0A0A}, {0x0A0F, 0x0A10}, {0x0A13, 0x0A28}, {0x0A2A, 0x0A30},
    {0x0A32, 0x0A33}, {0x0A35, 0x0A36}, {0x0A38, 0x0A39}, {0x0A59, 0x0A5C}, {0x0A5E, 0x0A5E},
    {0x0A72, 0x0A74}, {0x0A85, 0x0A8B}, {0x0A8D, 0x0A8D}, {0x0A8F, 0x0A91}, {0x0A93, 0x0AA8},
    {0x0AAA, 0x0AB0}, {0x0AB2, 0x0AB3}, {0x0AB5, 0x0AB9}, {0x0ABD, 0x0ABD}, {0x0AE0, 0x0AE0},
    {0x0B05, 0x0B0C}, {0x0B0F, 0x0B10}, {0x0B13, 0x0B28}, {0x0B2A, 0x0B30}, {0x0B32, 0x0B33},
    {0x0B36, 0x0B39}, {0x0B3D, 0x0B3D}, {0x0B5C, 0x0B5D}, {0x0B5F, 0x0B61}, {0x0B85, 0x0B8A},
    {0x0B8E, 0x0B90}, {0x0B92, 0x0B95}, {0x0B99, 0x0B9A}, {0x0B9C, 0x0B9C}, {0x0B9E, 0x0B9F},
    {0x0BA3, 0x0BA4}, {0x0BA8, 0x0BAA}, {0x0BAE, 0x0BB5}, {0x0BB7, 0x0BB9}, {0x0C05, 0x0C0C},
    {0x0C0E, 0x0C10}, {0x0C12, 0x0C28}, {0x0C2A, 0x0C33}, {0x0C35, 0x0C39}, {0x0C60, 0x0C61},
    {0x0C85, 0x0C8C}, {0x0C8E, 0x0C90}, {0x0C92, 0x0CA8}, {0x0CAA, 0x0CB3}, {0x0CB5, 0x0CB9},
    {0x0CDE, 0x0CDE}, {0x0CE0, 0x0CE1}, {0x0D05, 0x0D0C}, {0x0D0E, 0x0D10}, {0x0D12, 0x0D28},
    {0x0D2A, 0x0D39}, {0x0D60, 0x0D61}, {0x0E01, 0x0E2E}, {0x0E30, 0x0E30}, {0x0E32, 0x0E33},
    {0x0E40, 0x0E45}, {0x0E81, 0x0E82}, {0x0E84, 0x0E84}, {0x0E87, 0x0E88}, {0x0E8A, 0x0E8A},
    {0x0E8D, 0x0E8D}, {0x0E94, 0x0E97}, {0x0E99, 0x0E9F}, {0x0EA1, 0x0EA3}, {0x0EA5, 0x0EA5},
    {0x0EA7, 0x0EA7}, {0x0EAA, 0x0EAB}, {0x0EAD, 0x0EAE}, {0x0EB0, 0x0EB0}, {0x0EB2, 0x0EB3},
    {0x0EBD, 0x0EBD}, {0x0EC0, 0x0EC4}, {0x0F40, 0x0F47}, {0x0F49, 0x0F69}, {0x10A0, 0x10C5},
    {0x10D0, 0x10F6}, {0x1100, 0x1100}, {0x1102, 0x1103}, {0x1105, 0x1107}, {0x1109, 0x1109},
    {0x110B, 0x110C}, {0x110E, 0x1112}, {0x113C, 0x113C}, {0x113E, 0x113E}, {0x1140, 0x1140},
    {0x114C, 0x114C}, {0x114E, 0x114E}, {0x1150, 0x1150}, {0x1154, 0x1155}, {0x1159, 0x1159},
    {0x115F, 0x1161}, {0x1163, 0x1163}, {0x1165, 0x1165}, {0x1167, 0x1167}, {0x1169, 0x1169},
    {0x116D, 0x116E}, {0x1172, 0x1173}, {0x1175, 0x1175}, {0x119E, 0x119E}, {0x11A8, 0x11A8},
    {0x11AB, 0x11AB}, {0x11AE, 0x11AF}, {0x11B7, 0x11B8}, {0x11BA, 0x11BA}, {0x11BC, 0x11C2},
    {0x11EB, 0x11EB}, {0x11F0, 0x11F0}, {0x11F9, 0x11F9}, {0x1E00, 0x1E9B}, {0x1EA0, 0x1EF9},
    {0x1F00, 0x1F15}, {0x1F18, 0x1F1D}, {0x1F20, 0x1F45}, {0x1F48, 0x1F4D}, {0x1F50, 0x1F57},
    {0x1F59, 0x1F59}, {0x1F5B, 0x1F5B}, {0x1F5D, 0x1F5D}, {0x1F5F, 0x1F7D}, {0x1F80, 0x1FB4},
    {0x1FB6, 0x1FBC}, {0x1FBE, 0x1FBE}, {0x1FC2, 0x1FC4}, {0x1FC6, 0x1FCC}, {0x1FD0, 0x1FD3},
    {0x1FD6, 0x1FDB}, {0x1FE0, 0x1FEC}, {0x1FF2, 0x1FF4}, {0x1FF6, 0x1FFC}, {0x2126, 0x2126},
    {0x212A, 0x212B}, {0x212E, 0x212E}, {0x2180, 0x2182}, {0x3041, 0x3094}, {0x30A1, 0x30FA},
    {0x3105, 0x312C}, {0xAC00, 0xD7A3},
};

constexpr CodeRange kIdeographics[] = {{0x4E00, 0x9FA5}, {0x3007, 0x3007}, {0x3021, 0x3029}};

constexpr CodeRange kCombiningChars[] = {
    {0x0300, 0x0345}, {0x0360, 0x0361}, {0x0483, 0x0486}, {0x0591, 0x05A1}, {0x05A3, 0x05B9},
    {0x05BB, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2}, {0x05C4, 0x05C4}, {0x064B, 0x0652},
    {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DD, 0x06DF}, {0x06E0, 0x06E4}, {0x06E7, 0x06E8},
    {0x06EA, 0x06ED}, {0x0901, 0x0903}, {0x093C, 0x093C}, {0x093E, 0x094C}, {0x094D, 0x094D},
    {0x0951, 0x0954}, {0x0962, 0x0963}, {0x0981, 0x0983}, {0x09BC, 0x09BC}, {0x09BE, 0x09BE},
    {0x09BF, 0x09BF}, {0x09C0, 0x09C4}, {0x09C7, 0x09C8}, {0x09CB, 0x09CD}, {0x09D7, 0x09D7},
    {0x09E2, 0x09E3}, {0x0A02, 0x0A02}, {0x0A3C, 0x0A3C}, {0x0A3E, 0x0A3E}, {0x0A3F, 0x0A3F},
    {0x0A40, 0x0A42}, {0x0A47, 0x0A48}, {0x0A4B, 0x0A4D}, {0x0A70, 0x0A71}, {0x0A81, 0x0A83},
    {0x0ABC, 0x0ABC}, {0x0ABE, 0x0AC5}, {0x0AC7, 0x0AC9}, {0x0ACB, 0x0ACD}, {0x0B01, 0x0B03},
    {0x0B3C, 0x0B3C}, {0x0B3E, 0x0B43}, {0x0B47, 0x0B48}, {0x0B4B, 0x0B4D}, {0x0B56, 0x0B57},
    {0x0B82, 0x0B83}, {0x0BBE, 0x0BC2}, {0x0BC6, 0x0BC8}, {0x0BCA, 0x0BCD}, {0x0BD7, 0x0BD7},
    {0x0C01, 0x0C03}, {0x0C3E, 0x0C44}, {0x0C46, 0x0C48}, {0x0C4A, 0x0C4D}, {0x0C55, 0x0C56},
    {0x0C82, 0x0C83}, {0x0CBE, 0x0CC4}, {0x0CC6, 0x0CC8}, {0x0CCA, 0x0CCD}, {0x0CD5, 0x0CD6},
    {0x0D02, 0x0D03}, {0x0D3E, 0x0D43}, {0x0D46, 0x0D48}, {0x0D4A, 0x0D4D}, {0x0D57, 0x0D57},
    {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x0EB1, 0x0EB1}, {0x0EB4, 0x0EB9},
    {0x0EBB, 0x0EBC}, {0x0EC8, 0x0ECD}, {0x0F18, 0x0F19}, {0x0F35, 0x0F35}, {0x0F37, 0x0F37},
    {0x0F39, 0x0F39}, {0x0F3E, 0x0F3E}, {0x0F3F, 0x0F3F}, {0x0F71, 0x0F84}, {0x0F86, 0x0F8B},
    {0x0F90, 0x0F95}, {0x0F97, 0x0F97}, {0x0F99, 0x0FAD}, {0x0FB1, 0x0FB7}, {0x0FB9, 0x0FB9},
    {0x20D0, 0x20DC}, {0x20E1, 0x20E1}, {0x302A, 0x302F}, {0x3099, 0x3099}, {0x309A, 0x309A},
};

// Digits, like the combining characters and extenders, may continue a name but not begin one, so
// they go into kNameChars alone: a1 is a name, 1a is not.
constexpr CodeRange kDigits[] = {
    {0x0030, 0x0039}, {0x0660, 0x0669}, {0x06F0, 0x06F9}, {0x0966, 0x096F}, {0x09E6, 0x09EF},
    {0x0A66, 0x0A6F}, {0x0AE6, 0x0AEF}, {0x0B66, 0x0B6F}, {0x0BE7, 0x0BEF}, {0x0C66, 0x0C6F},
    {0x0CE6, 0x0CEF}, {0x0D66, 0x0D6F}, {0x0E50, 0x0E59}, {0x0ED0, 0x0ED9}, {0x0F20, 0x0F29},
};

constexpr CodeRange kExtenders[] = {
    {0x00B7, 0x00B7}, {0x02D0, 0x02D0}, {0x02D1, 0x02D1}, {0x0387, 0x0387}, {0x0640, 0x0640},
    {0x0E46, 0x0E46}, {0x0EC6, 0x0EC6}, {0x3005, 0x3005}, {0x3031, 0x3035}, {0x309D, 0x309E},
    {0x30FC, 0x30FE},
};

// 256 pages of 256 bits each: page = bits 8 to 15 of the code point, bit = bits 0 to 7.
struct NameBitmap {
    // One bit for each value below 0x10000 comes to 2048 words, or 8 KB per bitmap.
    uint32_t mWords[256 * 256 / 32] = {};

    // Both bounds must lie below 0x10000 to stay within the array. The 32-bit counter can pass
    // 0xFFFF, so a range ending there would still end the loop. 'A' (0x41) sets bit 1 of word 2.
    constexpr void Set(uint32_t first, uint32_t last) {
        for (uint32_t c = first; c <= last; ++c) mWords[c >> 5] |= 1u << (c & 31);
    }
    template <size_t N>
    constexpr void Set(const CodeRange (&ranges)[N]) {
        for (const CodeRange& range : ranges) Set(range.mFirst, range.mLast);
    }
    // The cast turns -1, the end-of-input value of mChar, into 0xFFFFFFFF, which fails the range
    // check before the array is touched. Loops over name characters therefore stop at the end of
    // input by themselves.
    constexpr bool Test(int32_t c) const {
        return static_cast<uint32_t>(c) < 0x10000u && ((mWords[static_cast<uint32_t>(c) >> 5] >> (c & 31)) & 1u);
    }
};

constexpr NameBitmap MakeNameStartBitmap() {
    NameBitmap bitmap;
    bitmap.Set(kBaseChars);
    bitmap.Set(kIdeographics);
    bitmap.Set('_', '_');
    bitmap.Set(':', ':');
    return bitmap;
}

// Starts from the name-start set, so whatever may begin a name may also continue it.
constexpr NameBitmap MakeNameBitmap() {
    NameBitmap bitmap = MakeNameStartBitmap();
    bitmap.Set(kDigits);
    bitmap.Set(kCombiningChars);
    bitmap.Set(kExtenders);
    bitmap.Set('.', '.');
    bitmap.Set('-', '-');
    return bitmap;
}

// Both tables are built at compile time, so they need no set-up before the first reader.
constexpr NameBitmap kNameStartChars = MakeNameStartBitmap();
constexpr NameBitmap kNameChars = MakeNameBitmap();

inline bool IsNameStart(int32_t c) { return kNameStartChars.Test(c); }
inline bool IsNameChar(int32_t c) { return kNameChars.Test(c); }
inline bool IsSpace(int32_t c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// Gives -1 for anything that is not a digit of the base. That covers an mChar of -1 too, and so
// ends the digit loop of ParseReference. With hex, 'f' gives 15; without it, -1.
inline int32_t DigitValue(int32_t c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// 32-bit FNV-1: multiply, then fold in the byte.
uint32_t HashName(const char* name, uint32_t length) {
    // InitEntities and FindEntity both pick their bucket from this value, so they must go on
    // hashing the same bytes in the same way. The unsigned product wraps, which is part of the
    // hash.
    uint32_t hash = 2166136261u;
    for (uint32_t i = 0; i < length; ++i) hash = (hash * 16777619u) ^ static_cast<uint8_t>(name[i]);
    return hash;
}

// Comparing lengths first keeps memcmp inside both strings, and the text needs no terminator. The
// match is exact, letter case included.
bool Equals(const char* text, uint32_t length, const char* literal) {
    return length == std::strlen(literal) && std::memcmp(text, literal, length) == 0;
}

constexpr const char kTokenTag[] = "KorXml/XmlTokenBuffer";
constexpr const char kInputTag[] = "KorXml/XmlReader/InputStream";
constexpr const char kInputBufferTag[] = "KorXml/XmlReader/InputStream/Buffer";
constexpr uint32_t kEntityNameBlockSize = 256;
// Room a token keeps behind it after the buffer grows: the longest character plus a terminator
// always fits without another block.
constexpr uint32_t kTokenSlack = 13;
// No single token may outgrow this; far beyond any data file, well inside 32-bit block sizes.
constexpr uint64_t kMaxBlockSize = 1ull << 30;

} // namespace

// ---------------------------------------------------------------------------------------------
// Input streams

struct XmlReader::InputStream {
    using DecodeFunction = int32_t (*)(InputStream* input, uint32_t* error);

    // Settled by PushInput to a concrete encoding; an input stacked on this one takes it over when
    // its own bytes do not reveal one.
    XmlEncoding mEncoding;
    DecodeFunction mDecode;
    // Start of the text behind any byte-order mark. For a copied input it is also the start of the
    // allocated block, so it has to stay put for Free while mPosition moves.
    const uint8_t* mBytes;
    // When false, the bytes belong to the caller and must stay alive until this input has been
    // read to its end or freed.
    bool mOwnsBytes;
    const uint8_t* mPosition;
    const uint8_t* mEnd;
    // When false, nodes read from this input take their position from the nearest input below that
    // reports one.
    bool mReportPositions;
    // The last character as decoded, before line-end folding, so a carriage return can still be
    // recognised when a line feed follows.
    int32_t mPreviousChar;
    // Position of the next character, both counted from 1, with columns in code points rather than
    // bytes.
    int32_t mLine;
    int32_t mColumn;
    // Characters delivered so far, after line-end folding; it supplies the zero-based mCharOffset.
    int64_t mCharCount;
    // Where the character last decoded from this input starts.
    int32_t mCharLine;
    int32_t mCharColumn;
    int64_t mCharOffset;
    // The character of the input below that was current when this one was stacked; it comes
    // back once this input is used up (-1: none).
    int32_t mResumeChar;
    InputStream* mBelow;
};

namespace {

using InputStream = XmlReader::InputStream;

// Needs at least one byte left, which NextChar checks first. mPosition moves only after the whole
// sequence has passed, so on an error it still points at the lead byte. For E2 82 AC the lead
// leaves 2, the next byte makes it 0x82 and the last one 0x20AC.
int32_t DecodeUtf8(InputStream* input, uint32_t* error) {
    const uint8_t* p = input->mPosition;
    const size_t left = static_cast<size_t>(input->mEnd - p);
    const uint8_t lead = p[0];
    if (lead < 0x80) {
        input->mPosition = p + 1;
        return lead;
    }
    // 80 to BF are continuation bytes, C0 and C1 could only begin overlong forms, and leads above
    // F4 would go past U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4) {
        *error = kXmlErrorBadChar;
        return -1;
    }
    const uint32_t length = lead < 0xE0 ? 2 : (lead < 0xF0 ? 3 : 4);
    uint32_t codePoint = lead & (length == 2 ? 0x1Fu : (length == 3 ? 0x0Fu : 0x07u));
    for (uint32_t i = 1; i < length; ++i) {
        // Checked for each byte in turn, so a wrong byte ahead of the end is reported as a bad
        // character, and only a sequence valid so far as truncated.
        if (i >= left) {
            *error = kXmlErrorTruncatedChar;
            return -1;
        }
        const uint8_t byte = p[i];
        bool valid = (byte & 0xC0) == 0x80;
        if (valid && i == 1) {
            // Overlong forms, UTF-16 surrogates and values above U+10FFFF.
            if (lead == 0xE0) valid = byte >= 0xA0;
            else if (lead == 0xED) valid = byte <= 0x9F;
            else if (lead == 0xF0) valid = byte >= 0x90;
            else if (lead == 0xF4) valid = byte <= 0x8F;
        }
        if (!valid) {
            *error = kXmlErrorBadChar;
            return -1;
        }
        codePoint = (codePoint << 6) | (byte & 0x3Fu);
    }
    input->mPosition = p + length;
    return static_cast<int32_t>(codePoint);
}

template <bool BigEndian>
inline uint32_t Unit16(const uint8_t* p) {
    return BigEndian ? (static_cast<uint32_t>(p[0]) << 8) | p[1] : (static_cast<uint32_t>(p[1]) << 8) | p[0];
}

// Combines a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
// 0x1F600. A low surrogate standing first, or a high one without its low half, is an error, so no
// surrogate value reaches mChar.
template <bool BigEndian>
int32_t DecodeUtf16(InputStream* input, uint32_t* error) {
    const uint8_t* p = input->mPosition;
    const size_t left = static_cast<size_t>(input->mEnd - p);
    if (left < 2) {
        *error = kXmlErrorTruncatedChar;
        return -1;
    }
    const uint32_t unit = Unit16<BigEndian>(p);
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        *error = kXmlErrorBadChar;
        return -1;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (left < 4) {
            *error = kXmlErrorTruncatedChar;
            return -1;
        }
        const uint32_t low = Unit16<BigEndian>(p + 2);
        if (low < 0xDC00 || low > 0xDFFF) {
            *error = kXmlErrorBadChar;
            return -1;
        }
        input->mPosition = p + 4;
        return static_cast<int32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    }
    input->mPosition = p + 2;
    return static_cast<int32_t>(unit);
}

InputStream::DecodeFunction DecoderFor(XmlEncoding encoding) {
    switch (encoding) {
    case kXmlEncodingUtf16LE: return &DecodeUtf16<false>;
    case kXmlEncodingUtf16BE: return &DecodeUtf16<true>;
    // PushInput has replaced automatic detection by a concrete encoding before it asks, so this
    // case stands for UTF-8.
    default: return &DecodeUtf8;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Token buffer

struct XmlReader::TokenBuffer::Block {
    Block* mPrevious; // the block allocated before this one
    // The data begins right behind this header in the same allocation, so freeing the block frees
    // both.
    char* mData;
    char* mEnd;
};

// Allocates nothing; the first block comes with the first append.
void XmlReader::TokenBuffer::Init(Zazi::Allocator::ICoreAllocator* allocator, uint32_t blockSize) {
    mAllocator = allocator;
    mBlockSize = blockSize ? blockSize : kDefaultBlockSize;
}

// Ends every string finished in this buffer. The allocator and block size stay, so the buffer can
// be used again and takes a fresh block on the next append.
void XmlReader::TokenBuffer::FreeAll() {
    while (mHead) {
        Block* previous = mHead->mPrevious;
        mAllocator->Free(mHead, 0);
        mHead = previous;
    }
    mLimit = mTokenBegin = mTokenEnd = nullptr;
}

// Drops the finished strings but keeps the oldest block, so later tokens that fit in it need no
// new allocation.
void XmlReader::TokenBuffer::Clear() {
    if (!mHead) return;
    while (mHead->mPrevious) {
        Block* previous = mHead->mPrevious;
        mAllocator->Free(mHead, 0);
        mHead = previous;
    }
    mLimit = mHead->mEnd;
    mTokenBegin = mTokenEnd = mHead->mData;
}

// Adds a block and moves only the unfinished token into it. Finished tokens stay in the older
// blocks, so pointers handed out by Finish remain valid until Clear or FreeAll.
bool XmlReader::TokenBuffer::Grow(uint32_t needed) {
    // The size doubles until token, new bytes, slack and header fit. With a 256-byte block, a
    // 24-byte header, 231 bytes collected and 3 more needed, 231 + 3 + 13 + 24 = 271, so the new
    // block has 512 bytes.
    const uint64_t required = static_cast<uint64_t>(TokenLength()) + needed + kTokenSlack + sizeof(Block);
    uint64_t size = mBlockSize;
    while (size < required) {
        if (size > kMaxBlockSize) return false;
        size *= 2;
    }
    // The loop can double up to twice the limit at most, and a block size that began above that is
    // refused here, so the size passed to Alloc fits 32 bits.
    if (size > kMaxBlockSize * 2) return false;
    void* memory = mAllocator->Alloc(static_cast<uint32_t>(size), kTokenTag, 0);
    if (!memory) return false;
    Block* block = static_cast<Block*>(memory);
    block->mPrevious = mHead;
    block->mData = reinterpret_cast<char*>(block + 1);
    block->mEnd = static_cast<char*>(memory) + size;
    const uint32_t length = TokenLength();
    if (length) std::memcpy(block->mData, mTokenBegin, length);
    mHead = block;
    mLimit = block->mEnd;
    mTokenBegin = block->mData;
    mTokenEnd = block->mData + length;
    return true;
}

// An empty buffer has no block, so the first append goes through Grow too. On failure the token
// collected so far is left as it was.
bool XmlReader::TokenBuffer::Append(const char* bytes, uint32_t count) {
    if (!mHead || static_cast<size_t>(mLimit - mTokenEnd) < count) {
        if (!Grow(count)) return false;
    }
    std::memcpy(mTokenEnd, bytes, count);
    mTokenEnd += count;
    return true;
}

// Encodes one code point as UTF-8: 0x20AC becomes E2 82 AC. Values must not exceed 0x10FFFF, which
// the decoders and ParseReference ensure.
bool XmlReader::TokenBuffer::AppendCodePoint(uint32_t c) {
    char bytes[4];
    uint32_t count;
    if (c < 0x80) {
        // ASCII with room left is stored directly, without the detour through Append.
        if (mHead && mTokenEnd < mLimit) {
            *mTokenEnd++ = static_cast<char>(c);
            return true;
        }
        bytes[0] = static_cast<char>(c);
        count = 1;
    } else if (c < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        count = 2;
    } else if (c < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        count = 3;
    } else {
        bytes[0] = static_cast<char>(0xF0 | (c >> 18));
        bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
        count = 4;
    }
    return Append(bytes, count);
}

// Closes the token with a terminator and starts the next one right behind it, so several strings
// of one node can lie side by side in a block. The length leaves the terminator out; null means no
// memory.
const char* XmlReader::TokenBuffer::Finish(uint32_t* length) {
    const char terminator = '\0';
    if (!Append(&terminator, 1)) return nullptr;
    const char* text = mTokenBegin;
    if (length) *length = TokenLength() - 1;
    mTokenBegin = mTokenEnd;
    return text;
}

// Looks at the unfinished token only, so text of an earlier token cannot complete a match.
bool XmlReader::TokenBuffer::EndsWith(const char* tail, uint32_t count) const {
    return TokenLength() >= count && std::memcmp(mTokenEnd - count, tail, count) == 0;
}

// ---------------------------------------------------------------------------------------------
// Construction, inputs and state

XmlReader::XmlReader(Zazi::Allocator::ICoreAllocator* allocator, uint32_t blockSize)
    : mAllocator(allocator ? allocator : Zazi::Allocator::GetDefaultAllocator()),
      mNamespaces(kelvstl::allocator<NamespaceRecord>(mAllocator, "KorXml/XmlReader/Namespaces")),
      mArgs(kelvstl::allocator<const char*>(mAllocator, "KorXml/XmlReader/Arguments")) {
    // The two containers above already take mAllocator, so it must be declared ahead of them in
    // the class: members are initialised in declaration order.
    mTokens.Init(mAllocator, blockSize ? blockSize : kDefaultBlockSize);
    mEntityName.Init(mAllocator, kEntityNameBlockSize);
    InitEntities();
}

XmlReader::~XmlReader() {
    FreeInputs();
    mTokens.FreeAll();
    mEntityName.FreeAll();
}

// Returns the reader to its state before the first PushInput, error included, and ends the strings
// of the current node. mOptions is not touched, so the chosen report options carry over to the
// next document.
void XmlReader::Reset() {
    FreeInputs();
    mNamespaces.clear();
    mTokens.FreeAll();
    mEntityName.FreeAll();
    ClearNode();
    mError = kXmlErrorNone;
    mDepth = 0;
    mChar = -1;
    mCharInputLevel = 0;
    mState = kStateBetweenNodes;
    mPendingEntity = nullptr;
    mVersion[0] = '\0';
    mEncoding[0] = '\0';
    mStandalone = true;
    mBeginReported = mEndReported = mNodeReported = false;
    mLine = mColumn = 0;
    mCharOffset = 0;
    InitEntities();
}

// Builds hash chains over entries that are members of the reader and point at string literals, so
// nothing is allocated or freed. Declarations in a DOCTYPE add no entries; these five are the
// names FindEntity knows.
void XmlReader::InitEntities() {
    static constexpr const char* kPredefined[5][2] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"apos", "'"}, {"quot", "\""}};
    for (EntityEntry*& bucket : mEntityTable) bucket = nullptr;
    for (uint32_t i = 0; i < 5; ++i) {
        EntityEntry& entry = mEntityEntries[i];
        entry.mName = kPredefined[i][0];
        entry.mNameLength = static_cast<uint32_t>(std::strlen(entry.mName));
        entry.mReplacement = kPredefined[i][1];
        EntityEntry*& bucket = mEntityTable[HashName(entry.mName, entry.mNameLength) % kEntityBucketCount];
        // The new entry goes in front of its bucket's chain, so names that share a bucket stay
        // reachable.
        entry.mNext = bucket;
        bucket = &entry;
    }
}

// Takes a length because ParseReference passes a name that has no terminator yet. Letter case
// counts: &AMP; is unknown.
const XmlReader::EntityEntry* XmlReader::FindEntity(const char* name, uint32_t length) const {
    for (const EntityEntry* entry = mEntityTable[HashName(name, length) % kEntityBucketCount]; entry;
         entry = entry->mNext) {
        if (entry->mNameLength == length && std::memcmp(entry->mName, name, length) == 0) return entry;
    }
    return nullptr;
}

void XmlReader::FreeInputs() {
    while (mInputs) {
        InputStream* input = mInputs;
        // The link has to be followed before the input that holds it is freed.
        mInputs = input->mBelow;
        if (input->mOwnsBytes) mAllocator->Free(const_cast<uint8_t*>(input->mBytes), 0);
        mAllocator->Free(input, 0);
    }
    mInputCount = 0;
}

// Judges by the leading bytes alone and gives kXmlEncodingAuto when they do not settle it, as for
// an empty input or the two letters "ab". markLength receives the size of the byte-order mark, 0
// without one, and may be null.
XmlEncoding XmlReader::DetectEncoding(const void* bytes, size_t length, size_t* markLength) {
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    size_t mark = 0;
    XmlEncoding encoding = kXmlEncodingAuto;
    if (!b) length = 0;
    if (length >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        encoding = kXmlEncodingUtf8;
        mark = 3;
    } else if (length >= 4 && std::memcmp(b, "<?xm", 4) == 0) {
        encoding = kXmlEncodingUtf8;
    } else if (length >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        encoding = kXmlEncodingUtf16BE;
        mark = 2;
    } else if (length >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        encoding = kXmlEncodingUtf16LE;
        mark = 2;
    } else if (length >= 2 && b[0] == 0x00 && b[1] == 0x3C) {
        // Also covers 00 3C 00 3F, the start of a big-endian declaration.
        encoding = kXmlEncodingUtf16BE;
    } else if (length >= 2 && b[0] == 0x3C && b[1] == 0x00) {
        // This test stands ahead of the ASCII one because 3C 00 3F would pass that as well, all
        // three bytes being below 0x80.
        encoding = kXmlEncodingUtf16LE;
    } else if (length >= 3 && b[0] < 0x80 && b[1] < 0x80 && b[2] < 0x80) {
        encoding = kXmlEncodingUtf8;
    }
    if (markLength) *markLength = mark;
    return encoding;
}

// Stacks bytes so that they are read before the rest of the current input: stacking "X" while the
// b of "abc" is current gives X, b, c. False means that an error is set, be it an earlier one, one
// from the checks here or one from decoding the first character.
bool XmlReader::PushInput(const void* bytes, size_t length, XmlEncoding encoding, bool reportPositions, bool copy) {
    if (mError) return false;
    if (encoding < kXmlEncodingAuto || encoding > kXmlEncodingUtf16BE) return Fail(kXmlErrorEncoding);
    if (!bytes && length) return Fail(kXmlErrorRead);
    if (mInputCount >= kMaxInputs) return Fail(kXmlErrorTooManyInputs);

    size_t mark = 0;
    const XmlEncoding announced = DetectEncoding(bytes, length, &mark);
    if (encoding == kXmlEncodingAuto) {
        // Bytes that reveal nothing are taken in the encoding of the input they interrupt, or as
        // UTF-8 when the stack is empty.
        encoding = announced != kXmlEncodingAuto ? announced : (mInputs ? mInputs->mEncoding : kXmlEncodingUtf8);
    } else if (announced != encoding) {
        mark = 0; // a byte-order mark of another encoding is data
    }
    // A byte-order mark is never part of the text, whichever way the encoding was chosen.
    const uint8_t* data = static_cast<const uint8_t*>(bytes) + mark;
    length -= mark;

    void* memory = mAllocator->Alloc(sizeof(InputStream), kInputTag, 0);
    if (!memory) return Fail(kXmlErrorNoInput);
    // The braces zero the fields not set below, among them the character count and mOwnsBytes,
    // which must stay false unless a copy is made.
    InputStream* input = new (memory) InputStream{};
    if (copy && length) {
        // Alloc takes a 32-bit size, so a longer input can be read in place but not copied.
        if (length > UINT32_MAX) {
            mAllocator->Free(input, 0);
            return Fail(kXmlErrorNoInput);
        }
        void* buffer = mAllocator->Alloc(static_cast<uint32_t>(length), kInputBufferTag, 0);
        if (!buffer) {
            mAllocator->Free(input, 0);
            return Fail(kXmlErrorNoInput);
        }
        std::memcpy(buffer, data, length);
        data = static_cast<const uint8_t*>(buffer);
        input->mOwnsBytes = true;
    }
    input->mEncoding = encoding;
    input->mDecode = DecoderFor(encoding);
    input->mBytes = data;
    input->mPosition = data;
    input->mEnd = data + length;
    input->mReportPositions = reportPositions;
    input->mPreviousChar = -1;
    input->mLine = input->mCharLine = 1;
    input->mColumn = input->mCharColumn = 1;
    // Must be saved before NextChar overwrites mChar below.
    input->mResumeChar = mInputs ? mChar : -1;
    input->mBelow = mInputs;
    mInputs = input;
    ++mInputCount;
    // Loads the lookahead character that the parse methods start from. An empty input is popped
    // again at once, and the character it interrupted returns.
    NextChar();
    return mError == kXmlErrorNone;
}

// Moves to the next character and pops used-up inputs on the way. mChar becomes -1 when the stack
// is empty or an error is set, so a loop that tests for a negative mChar ends in both cases.
void XmlReader::NextChar() {
    for (;;) {
        InputStream* input = mInputs;
        if (!input || mError) {
            mChar = -1;
            mCharInputLevel = 0;
            return;
        }
        if (input->mPosition >= input->mEnd) {
            // Read first, since the input is freed a few lines on.
            const int32_t resume = input->mResumeChar;
            mInputs = input->mBelow;
            --mInputCount;
            if (input->mOwnsBytes) mAllocator->Free(const_cast<uint8_t*>(input->mBytes), 0);
            mAllocator->Free(input, 0);
            if (resume >= 0) {
                mChar = resume;
                // After the pop the count is the level of the input this character came from,
                // which the closing-quote test in ParseTag relies on.
                mCharInputLevel = mInputCount;
                return;
            }
            // No character was waiting, so the loop tries the input below or finds the stack
            // empty.
            continue;
        }
        uint32_t error = kXmlErrorNone;
        int32_t c = input->mDecode(input, &error);
        if (c < 0) {
            Fail(error ? error : kXmlErrorDecode);
            mChar = -1;
            mCharInputLevel = 0;
            return;
        }
        // Line ends fold to one line feed: CR LF and a lone CR both become LF.
        const int32_t previous = input->mPreviousChar;
        // Stored raw, ahead of the folding. In CR LF the CR has been delivered as a line feed, and
        // the LF behind it is dropped without moving line, column or count; CR CR LF gives two
        // line feeds.
        input->mPreviousChar = c;
        if (c == '\n' && previous == '\r') continue;
        if (c == '\r') c = '\n';
        input->mCharLine = input->mLine;
        input->mCharColumn = input->mColumn;
        input->mCharOffset = input->mCharCount++;
        if (c == '\n') {
            ++input->mLine;
            input->mColumn = 1;
        } else {
            ++input->mColumn;
        }
        mChar = c;
        mCharInputLevel = mInputCount;
        return;
    }
}

// Takes the position from the topmost input that reports one. If that input lies under others,
// this is the character at which it was interrupted; if none reports, the previous values stay.
void XmlReader::RecordPosition() {
    for (const InputStream* input = mInputs; input; input = input->mBelow) {
        if (!input->mReportPositions) continue;
        mLine = input->mCharLine;
        mColumn = input->mCharColumn;
        mCharOffset = input->mCharOffset;
        return;
    }
}

// Keeps the first error, so a follow-up failure cannot hide its cause, and returns false so that
// callers can return the call itself. The traced line and column are those of the topmost input,
// or 0 when none is left.
bool XmlReader::Fail(uint32_t error) {
    if (mError == kXmlErrorNone) {
        mError = error;
        int32_t line = 0;
        int32_t column = 0;
        if (mInputs) {
            line = mInputs->mCharLine;
            column = mInputs->mCharColumn;
        }
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "KorXml", 0, "XmlReader: error 0x%08x near line %d, column %d",
                   static_cast<unsigned>(error), static_cast<int>(line), static_cast<int>(column));
    }
    return false;
}

// Picks the code by whether the input has ended. An error already set stays: after a decoding
// failure mChar is -1 too, which is not the end of the input.
bool XmlReader::FailAt(uint32_t atEnd, uint32_t other) {
    if (mError) return false;
    return Fail(mChar < 0 ? atEnd : other);
}

// Goes together with clearing the token buffer, since these pointers lead into it. Names and text
// fall back to empty strings, but the three DOCTYPE fields to null, which tells an absent
// identifier from an empty one.
void XmlReader::ClearNode() {
    mNodeType = kXmlNone;
    mName = "";
    mText = "";
    mTextLength = 0;
    mEmptyElement = false;
    mCData = false;
    mArgs.clear();
    mDoctypeRoot = mSystemId = mPublicId = nullptr;
}

int32_t XmlReader::Report(XmlNodeType type) {
    mNodeType = type;
    // The begin-document node does not count, so an XML declaration right after it is still
    // recognised by ParseProcessingInstruction.
    if (type != kXmlBeginDocument) mNodeReported = true;
    return 1;
}

// Searches from the newest record back, so an inner declaration hides an outer one of the same
// prefix. A null prefix asks for the default namespace; null comes back for a prefix that is not
// in scope.
const char* XmlReader::GetNamespaceUri(const char* prefix) const {
    if (!prefix) prefix = "";
    for (auto it = mNamespaces.rbegin(); it != mNamespaces.rend(); ++it) {
        if (it->mPrefix == prefix) return it->mUri.c_str();
    }
    return nullptr;
}

// Records the declaration under mDepth + 1, the depth inside the element being parsed, because
// Read raises mDepth only afterwards. The record holds strings of its own, since token text does
// not outlast the next Read.
bool XmlReader::DeclareNamespace(const char* prefix, const char* uri) {
    try {
        kelvstl::allocator<char> allocator(mAllocator, "KorXml/XmlReader/Namespaces");
        mNamespaces.push_back(NamespaceRecord{kelvstl::string(prefix, allocator), kelvstl::string(uri, allocator),
                                              mDepth + 1});
    } catch (const std::bad_alloc&) {
        return Fail(kXmlErrorNoMemory);
    }
    return true;
}

// Read calls this when it steps past an end tag or empty element, so prefixes still resolve while
// that node is current. A record made on the root element has depth 1 and goes once mDepth is back
// at 0.
void XmlReader::DropNamespaces() {
    while (!mNamespaces.empty() && mNamespaces.back().mDepth > mDepth) mNamespaces.pop_back();
}

// Stores the pointer only, so the text has to be a finished token that lasts as long as the node.
bool XmlReader::PushArg(const char* text) {
    try {
        mArgs.push_back(text);
    } catch (const std::bad_alloc&) {
        return Fail(kXmlErrorNoMemory);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lexical pieces

bool XmlReader::SkipSpace() {
    bool skipped = false;
    while (IsSpace(mChar)) {
        skipped = true;
        NextChar();
    }
    return skipped;
}

// Appends to the buffer's open token and leaves finishing it to the caller. False without an error
// means that mChar cannot start a name, and the caller chooses the code; a failed append or decode
// has set mError already.
bool XmlReader::ParseName(TokenBuffer& buffer) {
    if (!IsNameStart(mChar)) return false;
    do {
        if (!buffer.AppendCodePoint(static_cast<uint32_t>(mChar))) return Fail(kXmlErrorNoMemory);
        NextChar();
    } while (IsNameChar(mChar));
    return mError == kXmlErrorNone;
}

bool XmlReader::FinishToken(TokenBuffer& buffer, const char** text, uint32_t* length) {
    const char* finished = buffer.Finish(length);
    if (!finished) return Fail(kXmlErrorNoMemory);
    *text = finished;
    return true;
}

// Starts behind the '&'. A resolved reference goes into the open token of mTokens, so it joins the
// text around it; an unknown one leaves its name in mPendingEntity and that token unchanged.
XmlReader::ReferenceResult XmlReader::ParseReference(bool allowUnknown) {
    if (mChar == '#') {
        NextChar();
        const bool hex = mChar == 'x' || mChar == 'X';
        if (hex) NextChar();
        uint64_t value = 0;
        uint32_t digits = 0;
        // For &#x41; the value runs 4, then 4 * 16 + 1 = 65, the letter A.
        for (int32_t digit; (digit = DigitValue(mChar, hex)) >= 0; NextChar()) {
            // Leading zeros count too, so the loop has a fixed bound whatever the value.
            if (++digits > 64) return ReferenceFailed(kXmlErrorCharRef);
            // Saturates: anything past 32 bits is out of range all the same.
            if (value <= 0xFFFFFFFFull) value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        }
        // A decoding failure ends the digit loop through an mChar of -1; leaving here keeps that
        // first error.
        if (mError) return kReferenceFailed;
        // At least one digit is required. Decimal values end at 65536, whereas hexadecimal ones go
        // on to the range check below.
        if (digits == 0 || (!hex && value > 65536)) return ReferenceFailed(kXmlErrorCharRef);
        if (mChar != ';') return ReferenceFailed(kXmlErrorReference);
        NextChar();
        // What no UTF-8 text may hold (a terminator, surrogates, values past U+10FFFF) becomes
        // the replacement character, so node strings always stay valid UTF-8 C strings.
        uint32_t codePoint = static_cast<uint32_t>(value);
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) codePoint = 0xFFFD;
        if (!mTokens.AppendCodePoint(codePoint)) return ReferenceFailed(kXmlErrorNoMemory);
        return kReferenceResolved;
    }

    // The name needs a buffer of its own, because mTokens may hold the unfinished text or
    // attribute value that the reference interrupts.
    mEntityName.Clear();
    if (!ParseName(mEntityName)) return ReferenceFailed(kXmlErrorName);
    if (mChar != ';') return ReferenceFailed(kXmlErrorReference);
    NextChar();
    if (const EntityEntry* entry = FindEntity(mEntityName.TokenBegin(), mEntityName.TokenLength())) {
        // Replacement text is taken as it stands: &amp;lt; is the text "&lt;", never "<".
        if (!mTokens.Append(entry->mReplacement, static_cast<uint32_t>(std::strlen(entry->mReplacement)))) {
            return ReferenceFailed(kXmlErrorNoMemory);
        }
        return kReferenceResolved;
    }
    // ParseTag passes false for attribute values, so there an unknown name is an error whatever
    // the options say.
    if (!allowUnknown || !(mOptions & kXmlReportUnknownEntities)) {
        return ReferenceFailed(kXmlErrorUnknownEntity);
    }
    uint32_t length = 0;
    // Finishing gives the name its terminator. It lies in mEntityName, so Read can clear mTokens
    // before it reports the reference.
    if (!FinishToken(mEntityName, &mPendingEntity, &length)) return kReferenceFailed;
    return kReferenceUnknown;
}

// Collects a quoted string (mChar is the opening quote) as one argument, or drops it.
bool XmlReader::ParseQuoted(bool collect, uint32_t atEnd) {
    // The text is kept as written: references are not expanded here, and '>' or the other kind of
    // quote is ordinary data.
    const int32_t quote = mChar;
    NextChar();
    while (mChar != quote) {
        // Both codes are the same because a negative mChar without an earlier error can only be
        // the end of the input.
        if (mChar < 0) return FailAt(atEnd, atEnd);
        if (!mTokens.AppendCodePoint(static_cast<uint32_t>(mChar))) return Fail(kXmlErrorNoMemory);
        NextChar();
    }
    NextChar();
    if (!collect) {
        mTokens.DiscardToken();
        return true;
    }
    const char* text = nullptr;
    uint32_t length = 0;
    return FinishToken(mTokens, &text, &length) && PushArg(text);
}

// ---------------------------------------------------------------------------------------------
// Constructs

bool XmlReader::ParseText() {
    // Stops in front of '<', at the end of input or behind an unknown reference. With unknown
    // references reported, a&foo;b gives the text a, the reference foo and the text b on three
    // Reads.
    while (mChar >= 0 && mChar != '<') {
        if (mChar == '&') {
            NextChar();
            const ReferenceResult result = ParseReference(true);
            if (result == kReferenceFailed) return false;
            if (result == kReferenceUnknown) {
                // The text so far goes first; the reference follows on the next Read.
                mState = kStateEntityPending;
                break;
            }
            continue;
        }
        if (!mTokens.AppendCodePoint(static_cast<uint32_t>(mChar))) return Fail(kXmlErrorNoMemory);
        NextChar();
    }
    // A decoding error ends the loop as well, and the text collected up to it is not reported.
    if (mError) return false;
    if (mState != kStateEntityPending) mState = kStateBetweenNodes;
    return FinishToken(mTokens, &mText, &mTextLength);
}

// Starts on the first character of the name. Each string is finished as its own token, and mArgs
// receives attribute names and values alternately, in document order.
XmlReader::ParseResult XmlReader::ParseTag() {
    if (!ParseName(mTokens)) return ParseFailedAt(kXmlErrorUnexpectedEnd, kXmlErrorName);
    uint32_t length = 0;
    if (!FinishToken(mTokens, &mName, &length)) return kParseFailed;

    for (;;) {
        SkipSpace();
        if (mChar == '>') {
            NextChar();
            break;
        }
        if (mChar == '/') {
            NextChar();
            if (mChar != '>') return ParseFailedAt(kXmlErrorUnexpectedEnd, kXmlErrorSyntax);
            NextChar();
            mEmptyElement = true;
            break;
        }
        if (mChar < 0) return ParseFailedAt(kXmlErrorUnexpectedEnd, kXmlErrorUnexpectedEnd);

        const char* name = nullptr;
        uint32_t nameLength = 0;
        if (!ParseName(mTokens)) return ParseFailedAt(kXmlErrorUnexpectedEnd, kXmlErrorName);
        if (!FinishToken(mTokens, &name, &nameLength)) return kParseFailed;
        SkipSpace();
        if (mChar != '=') return ParseFailedAt(kXmlErrorUnexpectedEnd, kXmlErrorSyntax);
        NextChar();
        SkipSpace();
        if (mChar != '"' && mChar != '\'') return ParseFailedAt(kXmlErrorUnexpectedEnd, kXmlErrorSyntax);
        const int32_t quote = mChar;
        // Only a quote from the same input level closes the value; one that comes from another
        // input is data.
        const int32_t quoteLevel = mCharInputLevel;
        NextChar();
        while (mChar != quote || mCharInputLevel != quoteLevel) {
            if (mChar < 0) return ParseFailedAt(kXmlErrorUnexpectedEnd, kXmlErrorUnexpectedEnd);
            if (mChar == '&') {
                NextChar();
                // The replacement goes straight into the value, so &quot; adds a quote without
                // closing it.
                if (ParseReference(false) == kReferenceFailed) return kParseFailed;
                continue;
            }
            if (!mTokens.AppendCodePoint(static_cast<uint32_t>(mChar))) return ParseFailed(kXmlErrorNoMemory);
            NextChar();
        }
        NextChar();
        const char* value = nullptr;
        uint32_t valueLength = 0;
        if (!FinishToken(mTokens, &value, &valueLength)) return kParseFailed;

        if (nameLength >= 5 && std::memcmp(name, "xmlns", 5) == 0) {
            // Namespace declarations are kept aside, never reported as attributes; any other
            // name that merely starts with xmlns is reserved and dropped.
            if (nameLength == 5) {
                // The empty prefix stands for the default namespace, the same form GetNamespaceUri
                // looks for.
                if (!DeclareNamespace("", value)) return kParseFailed;
            } else if (name[5] == ':') {
                // The name is terminated, so the prefix can be used in place from its sixth
                // character on: xmlns:a declares a.
                if (!DeclareNamespace(name + 6, value)) return kParseFailed;
            }
            continue;
        }
        if (!PushArg(name) || !PushArg(value)) return kParseFailed;
    }

    // An empty element opens no level, so it is allowed even at the limit. mDepth itself rises in
    // the next Read, which leaves the element reported at its parent's depth.
    if (!mEmptyElement && mDepth >= kMaxDepth) {
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "KorXml", 0, "XmlReader: elements nested deeper than %d",
                   static_cast<int>(kMaxDepth));
        return ParseFailed(kXmlErrorSyntax);
    }
    Report(kXmlElement);
    return kParseReported;
}

XmlReader::ParseResult XmlReader::ParseEndTag() {
    // Without an open element there is nothing to close, and mDepth must not fall below 0.
    if (mDepth <= 0) return ParseFailed(kXmlErrorName);
    if (!ParseName(mTokens)) return ParseFailedAt(kXmlErrorUnexpectedEnd, kXmlErrorName);
    uint32_t length = 0;
    if (!FinishToken(mTokens, &mName, &length)) return kParseFailed;
    SkipSpace();
    if (mChar != '>') return ParseFailedAt(kXmlErrorUnexpectedEnd, kXmlErrorSyntax);
    NextChar();
    // Lowered before the report, so an end tag has the same depth as its start tag: for an empty b
    // inside a, the start of a is at 0, b at 1 and the end of a at 0.
    --mDepth;
    Report(kXmlEndElement);
    return kParseReported;
}

// Starts behind the two opening dashes. A single dash is text and is added before the character
// that follows it; two dashes must be followed by '>', so a comment whose text ends in a dash is
// an error.
XmlReader::ParseResult XmlReader::ParseComment(bool inSubset) {
    for (;;) {
        if (mChar < 0) return ParseFailedAt(kXmlErrorUnexpectedEnd, kXmlErrorUnexpectedEnd);
        if (mChar == '-') {
            NextChar();
            if (mChar == '-') {
                NextChar();
                if (mChar != '>') return ParseFailedAt(kXmlErrorUnexpectedEnd, kXmlErrorSyntax);
                NextChar();
                break;
            }
            if (!mTokens.Append("-", 1)) return ParseFailed(kXmlErrorNoMemory);
            continue;
        }
        if (!mTokens.AppendCodePoint(static_cast<uint32_t>(mChar))) return ParseFailed(kXmlErrorNoMemory);
        NextChar();
    }
    if (inSubset || !(mOptions & kXmlReportComments)) {
        // Only the open token goes, because within a DOCTYPE the finished ones before it are still
        // in use.
        mTokens.DiscardToken();
        return kParseSkipped;
    }
    if (!FinishToken(mTokens, &mText, &mTextLength)) return kParseFailed;
    Report(kXmlComment);
    return kParseReported;
}

// Tests the tail of the collected token after each character, so overlapping brackets work: ]]]>
// leaves one ] as text. References are not expanded, and an empty section is skipped rather than
// reported.
XmlReader::ParseResult XmlReader::ParseCData() {
    for (;;) {
        if (mChar < 0) return ParseFailedAt(kXmlErrorUnexpectedEnd, kXmlErrorUnexpectedEnd);
        if (!mTokens.AppendCodePoint(static_cast<uint32_t>(mChar))) return ParseFailed(kXmlErrorNoMemory);
        NextChar();
        if (mTokens.EndsWith("]]>", 3)) {
            mTokens.DropTail(3);
            break;
        }
    }
    if (mTokens.TokenLength() == 0) return kParseSkipped;
    if (!FinishToken(mTokens, &mText, &mTextLength)) return kParseFailed;
    // Sets this node apart from ordinary text, which has the same node type.
    mCData = true;
    Report(kXmlCharacterData);
    return kParseReported;
}

// Copies into a fixed array of kDeclarationTextSize bytes, terminator included, and cuts what does
// not fit.
void XmlReader::SetDeclarationText(char* target, const char* value) {
    size_t length = 0;
    while (length < kDeclarationTextSize - 1 && value[length]) ++length;
    // A cut through a multi-byte character drops that character, so the copy stays valid UTF-8.
    if (value[length]) {
        while (length > 0 && (static_cast<uint8_t>(value[length]) & 0xC0) == 0x80) --length;
    }
    // If the cut fell in front of the last byte of E2 82 AC, the length has stepped back to the
    // E2, so none of the three bytes is copied.
    std::memcpy(target, value, length);
    target[length] = '\0';
}

XmlReader::ParseResult XmlReader::ParseProcessingInstruction(bool inSubset) {
    if (!ParseName(mTokens)) return ParseFailedAt(kXmlErrorDeclarationEnd, kXmlErrorName);
    const char* target = nullptr;
    uint32_t targetLength = 0;
    if (!FinishToken(mTokens, &target, &targetLength)) return kParseFailed;

    // Counts as the XML declaration only outside a DOCTYPE and before any reported node other than
    // begin-document; later on, the same target is an ordinary instruction.
    if (!inSubset && !mNodeReported && Equals(target, targetLength, "xml")) {
        for (;;) {
            SkipSpace();
            if (mChar == '?') {
                NextChar();
                if (mChar != '>') return ParseFailedAt(kXmlErrorDeclarationEnd, kXmlErrorSyntax);
                NextChar();
                break;
            }
            if (mChar < 0) return ParseFailedAt(kXmlErrorDeclarationEnd, kXmlErrorDeclarationEnd);
            const char* name = nullptr;
            uint32_t nameLength = 0;
            if (!ParseName(mTokens)) return ParseFailedAt(kXmlErrorDeclarationEnd, kXmlErrorName);
            if (!FinishToken(mTokens, &name, &nameLength)) return kParseFailed;
            SkipSpace();
            if (mChar != '=') return ParseFailedAt(kXmlErrorDeclarationEnd, kXmlErrorSyntax);
            NextChar();
            SkipSpace();
            if (mChar != '"' && mChar != '\'') return ParseFailedAt(kXmlErrorDeclarationEnd, kXmlErrorSyntax);
            if (!PushArg(name) || !ParseQuoted(true, kXmlErrorDeclarationEnd)) return kParseFailed;
            // ParseQuoted has just pushed the value, so it is the last argument.
            const char* value = mArgs.back();
            // These settings are recorded even when the declaration is not reported. The encoding
            // name is kept as text and does not change the decoder that PushInput chose; a
            // standalone value other than no counts as yes.
            if (Equals(name, nameLength, "version")) SetDeclarationText(mVersion, value);
            else if (Equals(name, nameLength, "encoding")) SetDeclarationText(mEncoding, value);
            else if (Equals(name, nameLength, "standalone")) mStandalone = std::strcmp(value, "no") != 0;
        }
        if (!(mOptions & kXmlReportXmlDeclaration)) return kParseSkipped;
        Report(kXmlDeclaration);
        return kParseReported;
    }

    if (mChar == '?') {
        NextChar();
        if (mChar != '>') return ParseFailedAt(kXmlErrorDeclarationEnd, kXmlErrorSyntax);
        NextChar();
    } else {
        // Space must part the target from its data and is not kept, whereas space ahead of the
        // closing mark stays in the data.
        if (!SkipSpace()) return ParseFailedAt(kXmlErrorDeclarationEnd, kXmlErrorSyntax);
        for (;;) {
            if (mChar < 0) return ParseFailedAt(kXmlErrorDeclarationEnd, kXmlErrorDeclarationEnd);
            if (!mTokens.AppendCodePoint(static_cast<uint32_t>(mChar))) return ParseFailed(kXmlErrorNoMemory);
            NextChar();
            if (mTokens.EndsWith("?>", 2)) {
                mTokens.DropTail(2);
                break;
            }
        }
    }
    const char* data = nullptr;
    uint32_t dataLength = 0;
    if (!FinishToken(mTokens, &data, &dataLength)) return kParseFailed;
    if (inSubset || !(mOptions & kXmlReportProcessingInstructions)) return kParseSkipped;
    mName = target;
    mText = data;
    mTextLength = dataLength;
    Report(kXmlProcessingInstruction);
    return kParseReported;
}

// Starts behind '[' and returns behind ']'. Nothing in here may clear mTokens or leave words in
// mArgs, since the DOCTYPE around it still has its own there; the true passed to the parse calls
// sees to that.
bool XmlReader::ParseInternalSubset() {
    for (;;) {
        SkipSpace();
        if (mChar < 0) return FailAt(kXmlErrorUnexpectedEnd, kXmlErrorUnexpectedEnd);
        if (mChar == ']') {
            NextChar();
            return true;
        }
        if (mChar == '%') {
            // A parameter-entity reference: read and ignored, like every declaration in here.
            NextChar();
            mEntityName.Clear();
            if (!ParseName(mEntityName)) return FailAt(kXmlErrorUnexpectedEnd, kXmlErrorName);
            if (mChar != ';') return FailAt(kXmlErrorUnexpectedEnd, kXmlErrorReference);
            NextChar();
            continue;
        }
        if (mChar != '<') return Fail(kXmlErrorSyntax);
        NextChar();
        ParseResult result;
        if (mChar == '?') {
            NextChar();
            result = ParseProcessingInstruction(true);
        } else if (mChar == '!') {
            NextChar();
            if (mChar == '-') {
                NextChar();
                if (mChar != '-') return FailAt(kXmlErrorUnexpectedEnd, kXmlErrorSyntax);
                NextChar();
                result = ParseComment(true);
            } else {
                // A DOCTYPE is refused in here, and only a DOCTYPE opens a subset, so these two
                // methods nest one level deep.
                result = ParseDeclaration(true);
            }
        } else {
            return FailAt(kXmlErrorUnexpectedEnd, kXmlErrorSyntax);
        }
        if (result == kParseFailed) return false;
    }
}

// Reads a declaration as a flat list of words and quoted strings up to '>', without interpreting
// its grammar.
XmlReader::ParseResult XmlReader::ParseDeclaration(bool inSubset) {
    static constexpr const char* kKeywords[] = {"DOCTYPE", "ENTITY", "ELEMENT", "ATTLIST", "NOTATION"};
    if (!ParseName(mTokens)) return ParseFailedAt(kXmlErrorUnexpectedEnd, kXmlErrorSyntax);
    const char* keyword = nullptr;
    uint32_t keywordLength = 0;
    if (!FinishToken(mTokens, &keyword, &keywordLength)) return kParseFailed;
    int32_t type = 0;
    for (int32_t i = 0; i < 5; ++i) {
        // Relies on the node types following each other in the order of kKeywords: ATTLIST at
        // index 3 gives 10 + 3 = 13.
        if (Equals(keyword, keywordLength, kKeywords[i])) type = kXmlDoctype + i;
    }
    if (type == 0 || (inSubset && type == kXmlDoctype)) return ParseFailed(kXmlErrorSyntax);

    // Words of declarations inside a DOCTYPE are checked but not kept.
    const bool collect = !inSubset;
    const size_t firstArg = mArgs.size();
    bool subsetSeen = false;
    for (;;) {
        SkipSpace();
        if (mChar < 0) return ParseFailedAt(kXmlErrorUnexpectedEnd, kXmlErrorUnexpectedEnd);
        if (mChar == '>') {
            NextChar();
            break;
        }
        if (mChar == '"' || mChar == '\'') {
            if (!ParseQuoted(collect, kXmlErrorUnexpectedEnd)) return kParseFailed;
            continue;
        }
        if (mChar == '[') {
            // Only a DOCTYPE takes a subset, and only one.
            if (type != kXmlDoctype || subsetSeen) return ParseFailed(kXmlErrorSyntax);
            subsetSeen = true;
            NextChar();
            if (!ParseInternalSubset()) return kParseFailed;
            continue;
        }
        // A word runs to the next space, quote, '[' or '>', so (a,b) is one word. At least one
        // character is taken, since the tests above have dealt with those that stop it.
        while (mChar >= 0 && !IsSpace(mChar) && mChar != '>' && mChar != '"' && mChar != '\'' && mChar != '[') {
            if (!mTokens.AppendCodePoint(static_cast<uint32_t>(mChar))) return ParseFailed(kXmlErrorNoMemory);
            NextChar();
        }
        if (mError) return kParseFailed;
        if (!collect) {
            mTokens.DiscardToken();
            continue;
        }
        const char* word = nullptr;
        uint32_t wordLength = 0;
        if (!FinishToken(mTokens, &word, &wordLength) || !PushArg(word)) return kParseFailed;
    }
    if (inSubset) {
        // Brings the list back to its length at entry, so the words of the DOCTYPE around it keep
        // their places.
        mArgs.resize(firstArg);
        return kParseSkipped;
    }

    const uint32_t reportOption = type == kXmlDoctype ? kXmlReportDoctype : kXmlReportDeclarations;
    if (!(mOptions & reportOption)) return kParseSkipped;
    // Position decides the meaning. The words note SYSTEM "n.dtd" give the root note and a system
    // identifier; after PUBLIC the first string is the public identifier and the next, if present,
    // the system one. Missing parts stay null.
    if (type == kXmlDoctype && !mArgs.empty()) {
        mDoctypeRoot = mArgs[0];
        if (mArgs.size() >= 3 && std::strcmp(mArgs[1], "SYSTEM") == 0) {
            mSystemId = mArgs[2];
        } else if (mArgs.size() >= 3 && std::strcmp(mArgs[1], "PUBLIC") == 0) {
            mPublicId = mArgs[2];
            if (mArgs.size() >= 4) mSystemId = mArgs[3];
        }
    }
    mName = keyword;
    Report(static_cast<XmlNodeType>(type));
    return kParseReported;
}

// ---------------------------------------------------------------------------------------------
// The pull loop

int32_t XmlReader::Read() {
    if (mError) {
        ClearNode();
        return 0;
    }
    // Depth and namespace scope change with the step past a node, not with its report. An element
    // with content opens its level here; an empty element or an end tag gives up its namespaces.
    if (mNodeType == kXmlElement && !mEmptyElement) {
        ++mDepth;
    } else if (mNodeType == kXmlElement || mNodeType == kXmlEndElement) {
        DropNamespaces();
    }
    ClearNode();

    if (mState == kStateEntityPending) {
        // The name waits in its own buffer; the previous text can go.
        mTokens.Clear();
        mState = kStateBetweenNodes;
        mName = mPendingEntity ? mPendingEntity : "";
        mPendingEntity = nullptr;
        return Report(kXmlEntityRef);
    }
    mTokens.Clear();

    // Each continue comes back to the error check, so a failing step just sets mError and goes
    // round again.
    for (;;) {
        if (mError) {
            ClearNode();
            return 0;
        }
        switch (mState) {
        case kStateBetweenNodes:
            // Comes once and before any character is looked at, so even an empty input gets its
            // begin-document node.
            if ((mOptions & kXmlReportDocumentBounds) && !mBeginReported) {
                mBeginReported = true;
                RecordPosition();
                return Report(kXmlBeginDocument);
            }
            // Taken while mChar is still the first character, so a tag gets the position of its
            // '<'. After a skipped construct it runs again for the node that follows.
            RecordPosition();
            if (mChar == '&') {
                NextChar();
                const ReferenceResult result = ParseReference(true);
                if (result == kReferenceFailed) continue;
                // A reference in first place is tried here, so an unknown one does not produce an
                // empty text node ahead of it.
                if (result == kReferenceUnknown) {
                    mName = mPendingEntity;
                    mPendingEntity = nullptr;
                    return Report(kXmlEntityRef);
                }
                // The replacement already lies in the open token and ParseText carries on from
                // there, so &amp;b becomes the single text &b.
                mState = kStateText;
                continue;
            }
            if (mChar == '<') {
                NextChar();
                mState = kStateAfterLess;
                continue;
            }
            if (mChar < 0) {
                if (mError) continue;
                // The end node comes once; after it, or when bounds are not reported, Read gives
                // 0.
                if ((mOptions & kXmlReportDocumentBounds) && !mEndReported) {
                    mEndReported = true;
                    return Report(kXmlEndDocument);
                }
                return 0;
            }
            mState = kStateText;
            continue;

        case kStateText:
            // Text ends at any '<', so a skipped comment between a and b still leaves two text
            // nodes.
            if (!ParseText()) continue;
            return Report(kXmlCharacterData);

        case kStateAfterLess: {
            // Set before parsing, so a skipped construct is followed by a fresh start between
            // nodes.
            mState = kStateBetweenNodes;
            ParseResult result;
            if (mChar == '?') {
                NextChar();
                result = ParseProcessingInstruction(false);
            } else if (mChar == '!') {
                NextChar();
                if (mChar == '-') {
                    NextChar();
                    if (mChar != '-') {
                        FailAt(kXmlErrorUnexpectedEnd, kXmlErrorSyntax);
                        continue;
                    }
                    NextChar();
                    result = ParseComment(false);
                } else if (mChar == '[') {
                    NextChar();
                    // Matched one character at a time, because the lookahead is mChar alone. The
                    // break leaves only this loop, hence the error check behind it.
                    for (const char* expected = "CDATA["; *expected; ++expected) {
                        if (mChar != *expected) {
                            FailAt(kXmlErrorUnexpectedEnd, kXmlErrorName);
                            break;
                        }
                        NextChar();
                    }
                    if (!mError) mState = kStateCData;
                    continue;
                } else {
                    result = ParseDeclaration(false);
                }
            } else if (mChar == '/') {
                NextChar();
                result = ParseEndTag();
            } else if (mChar < 0) {
                FailAt(kXmlErrorUnexpectedEnd, kXmlErrorUnexpectedEnd);
                continue;
            } else {
                result = ParseTag();
            }
            if (result == kParseReported) return 1;
            // Drops what the construct left behind; otherwise the arguments of an unreported XML
            // declaration would turn up on the first element.
            if (result == kParseSkipped) {
                ClearNode();
                mTokens.Clear();
            }
            continue;
        }

        case kStateCData: {
            mState = kStateBetweenNodes;
            const ParseResult result = ParseCData();
            if (result == kParseReported) return 1;
            // An empty section has set no node fields, so clearing the buffer is enough.
            if (result == kParseSkipped) mTokens.Clear();
            continue;
        }

        case kStateEntityPending:
            // Only reached at the start of Read, handled above.
            mState = kStateBetweenNodes;
            continue;
        }
    }
}

} // namespace Zazi::XML
