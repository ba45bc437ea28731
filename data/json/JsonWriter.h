#pragma once
// Turns a sequence of calls (begin object, name, value, end object...) into JSON text handed
// bit by bit to an IWriteStream. One fixed layout: every member, element and closing
// bracket starts a line of its own, without indentation; a scalar follows its name's colon.
// Saved files and their hashes depend on that layout byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Zazi::Json {

class IWriteStream {
public:
    virtual ~IWriteStream() = default;
    // True when every byte was taken.
    virtual bool Write(const void* data, size_t count) = 0;
};

// Collects the text in a string; the system uses kelvstl::basic_string<char>.
template <typename String>
class StringWriteStream : public IWriteStream {
public:
    StringWriteStream() = default;
    explicit StringWriteStream(const typename String::allocator_type& allocator) : mString(allocator) {}

    // False when the string cannot grow.
    bool Write(const void* data, size_t count) override {
        try {
            mString.append(static_cast<const char*>(data), count);
        } catch (...) {
            return false;
        }
        return true;
    }

    String& GetString() { return mString; }
    const String& GetString() const { return mString; }

private:
    String mString;
};

// The text pieces every value's writing goes through, inline here so that the document
// writer's walk (another source) gets them inlined however the build batches sources into
// units: called across units they cost about a tenth of a write.
namespace WriterText {

// The escape of each byte that needs one, empty for those written as they are. Other control
// characters are \u escapes: written raw they would make a text no JSON reader (ours included)
// takes back.
struct EscapeTable {
    char mText[256][7] = {};
    uint8_t mLength[256] = {};

    constexpr EscapeTable() {
        constexpr char kHex[] = "0123456789abcdef";
        for (int c = 0; c < 0x20; ++c) {
            const char text[7] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0x0F], 0};
            for (int i = 0; i < 7; ++i) mText[c][i] = text[i];
            mLength[c] = 6;
        }
        const struct {
            unsigned char mByte;
            char mLetter;
        } shortOnes[] = {{'"', '"'}, {'\\', '\\'}, {'\b', 'b'}, {'\t', 't'}, {'\n', 'n'}, {'\f', 'f'}, {'\r', 'r'}};
        for (const auto& one : shortOnes) {
            mText[one.mByte][0] = '\\';
            mText[one.mByte][1] = one.mLetter;
            mText[one.mByte][2] = 0;
            mLength[one.mByte] = 2;
        }
    }
};
inline constexpr EscapeTable kEscapes;

// The decimal digits of value, most significant first, into the end of a buffer of at least
// 20 characters; returns where they begin.
[[gnu::always_inline]] inline char* DecimalDigits(uint64_t value, char* end) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* p = end;
    while (value >= 100) {
        const unsigned pair = static_cast<unsigned>(value % 100) * 2;
        value /= 100;
        *--p = kPairs[pair + 1];
        *--p = kPairs[pair];
    }
    if (value >= 10) {
        const unsigned pair = static_cast<unsigned>(value) * 2;
        *--p = kPairs[pair + 1];
        *--p = kPairs[pair];
    } else {
        *--p = static_cast<char>('0' + value);
    }
    return p;
}

} // namespace WriterText

class JsonWriter {
public:
    // Nesting levels, the root included: at most kMaxLevels - 1 objects and arrays open at once.
    static constexpr int32_t kMaxLevels = 64;

    JsonWriter();
    virtual ~JsonWriter() = default;

    // Not owned.
    void SetWriteStream(IWriteStream* stream) { mStream = stream; }
    IWriteStream* GetWriteStream() const { return mStream; }

    // Starts a new text: back at the root, and the next token begins no line.
    void Reset();

    // Every operation returns true when all it meant to write was taken by the stream; with no
    // stream, one that has something to write returns false. The caller keeps the sequence
    // well formed (names only in objects, one value per name, balanced begins and ends). An
    // operation hands its text to the stream in one write (a long string in several).
    //
    // While writes are collected, operations add their text to the writer's own buffer and the
    // stream gets it a buffer at a time: an operation then returns false only when a write it
    // caused was refused, and the rest of the text waits for Flush.
    void CollectWrites(bool collect) { mCollect = collect; }
    // Hands what is collected to the stream; true when it was all taken (or nothing waited).
    // What a refused write carried is dropped.
    bool Flush();

    bool BeginDocument() { return true; }
    bool EndDocument() { return true; }
    // False, writing nothing, when kMaxLevels - 1 containers are open already.
    bool BeginObject();
    bool BeginArray();
    // False, writing nothing, at the root.
    bool EndObject();
    bool EndArray();
    // A length of -1 takes the text up to its terminating zero.
    bool WriteName(const char* name, ptrdiff_t length = -1);
    bool WriteInteger(int64_t value);
    // A null format means "%g". A format must hold exactly one e, f or g conversion (any case,
    // with flags, width and precision); any other falls back to "%g". Infinities and NaN, which
    // JSON cannot spell, are written as null.
    bool WriteDouble(double value, const char* format = nullptr);
    bool WriteBool(bool value);
    bool WriteString(const char* text, ptrdiff_t length = -1);
    bool WriteNull();

private:
    // The document writer walks a tree with the pieces below, its separators known from the
    // tree's shape rather than asked of the flags each time.
    friend class JsonDomWriter;

    struct Level {
        int32_t mKind;   // 9 object, 12 array
        int32_t mCount;  // values written so far at this level
    };
    // An operation's text is gathered here and goes out in one write; large enough for any
    // token but long strings, which go out a buffer at a time.
    static constexpr size_t kPendingSize = 4096;

    // Adds the separator the next token needs to the pending text.
    void PutSeparator();
    // Adds bytes to the pending text, handing it to the stream first when they do not fit.
    [[gnu::always_inline]] void Put(const char* data, size_t length) {
        if (length <= kPendingSize - mPendingLength) {
            char* out = mPending + mPendingLength;
            // Most tokens are a few bytes: two overlapping fixed-size copies instead of a call.
            if (length >= 8 && length <= 16) {
                std::memcpy(out, data, 8);
                std::memcpy(out + length - 8, data + length - 8, 8);
            } else if (length >= 4 && length < 8) {
                std::memcpy(out, data, 4);
                std::memcpy(out + length - 4, data + length - 4, 4);
            } else if (length < 4) {
                for (size_t i = 0; i < length; ++i) out[i] = data[i];
            } else {
                std::memcpy(out, data, length);
            }
            mPendingLength += length;
        } else {
            PutLarge(data, length);
        }
    }
    [[gnu::always_inline]] void PutChar(char c) {
        if (mPendingLength == kPendingSize) WritePending();
        mPending[mPendingLength++] = c;
    }
    void PutLarge(const char* data, size_t length);
    // Hands the pending text to the stream; a refusal is recorded in mRefused.
    void WritePending();
    // Ends an operation: its pending text goes out unless writes are collected. True when no
    // write since the operation began was refused.
    bool EndOperation();
    bool BeginContainer(int32_t kind, char bracket);
    bool EndContainer(char bracket);
    bool WriteScalar(const char* text, size_t length);
    // The text of a value alone, no separator before it, into the pending text.
    [[gnu::always_inline]] void PutInteger(int64_t value) {
        char text[24];
        char* const end = text + sizeof text;
        const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        char* begin = WriterText::DecimalDigits(magnitude, end);
        if (value < 0) *--begin = '-';
        Put(begin, static_cast<size_t>(end - begin));
    }
    // Room for any double's text.
    static constexpr size_t kDoubleTextSize = 328;
    // The double's text as WriteDouble writes it, into text (kDoubleTextSize bytes); false for a
    // value no format can spell within the limit.
    static bool FormatDouble(double value, const char* format, char* text, size_t* size);
    [[gnu::always_inline]] void PutEscapedText(const char* text, size_t length) {
        // With room for the longest escape of every byte, straight into the pending text.
        if (length <= (kPendingSize - mPendingLength) / 6) {
            char* out = mPending + mPendingLength;
            for (size_t i = 0; i < length; ++i) {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                const uint8_t escapeLength = WriterText::kEscapes.mLength[c];
                if (escapeLength == 0) {
                    *out++ = static_cast<char>(c);
                } else {
                    std::memcpy(out, WriterText::kEscapes.mText[c], 6);
                    out += escapeLength;
                }
            }
            mPendingLength = static_cast<size_t>(out - mPending);
            return;
        }
        PutEscapedRuns(text, length);
    }
    // The same a run at a time, for a text longer than the pending text's room.
    void PutEscapedRuns(const char* text, size_t length);
    void PutQuoted(const char* text, size_t length) {
        PutChar('"');
        PutEscapedText(text, length);
        PutChar('"');
    }

    int32_t mDepth = 0;
    Level mLevels[kMaxLevels];
    bool mFirstValue = true;
    bool mNoComma = false;
    bool mNoLineBreak = false;
    bool mCollect = false;
    bool mRefused = false;  // a write of the current operation was refused
    IWriteStream* mStream = nullptr;
    size_t mPendingLength = 0;
    char mPending[kPendingSize];
};

} // namespace Zazi::Json
