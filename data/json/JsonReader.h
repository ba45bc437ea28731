#pragma once
// The pull reader for JSON text. It takes one byte at a time from an IReadStream, runs it through
// a table-driven state machine and reports events; a value is converted only when a getter asks.
//
// Text given with SetText is read in place rather than through the stream's virtual Read: the
// common shapes of a document (names, strings, numbers, literals, separators, runs of white space
// and comment text) are taken in steps of many bytes, everything else goes through the same
// per-byte machine. Events, values, errors and the bytes consumed are the same either way; an
// outside stream is still asked for one byte at a time.
//
// The reader takes outside data (data files, server answers), so every limit is enforced here:
// nesting deeper than kMaxDepth and tokens longer than kMaxTokenLength end the read with an
// error instead of growing without bound, and an error, once raised, stays until Reset.
#include "data/json/TokenBuffer.h"

#include <cstddef>
#include <cstdint>

namespace Zazi::Allocator {
class ICoreAllocator;
}

namespace Zazi::Json {

// What Read reports. The numbers double as the node kinds of the document model.
enum EventType : int32_t {
    kEventNone = 0,
    kEventError = 1,
    kEventInteger = 2,        // a number without fraction or exponent
    kEventDouble = 3,         // a number with a fraction point or an exponent
    kEventBool = 4,
    kEventString = 5,
    kEventNull = 6,
    kEventBeginDocument = 7,  // the first event after a reset
    kEventEndDocument = 8,    // the input ended with every container closed
    kEventBeginObject = 9,
    kEventEndObject = 10,
    kEventObjectValue = 11,   // a member name; GetString gives the name
    kEventBeginArray = 12,
    kEventEndArray = 13,
};

// Indexes for JsonReader::SetOption.
enum ReaderOption : uint32_t {
    kOptionIntegerBaseAuto = 0,      // integers in base 16 after "0x", base 8 after a leading 0
    kOptionControlCharsAsSpace = 1,  // control characters outside strings count as white space
    kOptionAllowComments = 2,        // block comments where white space may stand
    kOptionSkipUtf8Check = 3,        // string bytes are taken without checking UTF-8
};

// Error codes: the upper half names the JSON reader, the lower half counts from 1.
enum ReaderError : uint32_t {
    kErrorNone = 0,
    kErrorInternal = 0x2a8c0000,
    kErrorUnexpectedEnd = 0x2a8c0001,  // the input ended inside an object or array
    kErrorRead = 0x2a8c0002,           // no stream, or the stream failed
    kErrorSyntax = 0x2a8c0003,         // a byte not allowed where it stands, or nesting too deep
    kErrorAllocation = 0x2a8c0004,     // memory ran out, or a token outgrew kMaxTokenLength
    kErrorUtf8 = 0x2a8c0005,           // a string holds an invalid UTF-8 sequence
};

class IReadStream {
public:
    virtual ~IReadStream() = default;
    // Delivers up to count bytes into buffer: the number delivered, 0 at the end of the input,
    // a negative value on failure.
    virtual int32_t Read(void* buffer, uint32_t count) = 0;
};

class JsonReader {
public:
    using enum EventType;
    using enum ReaderOption;
    using enum ReaderError;

    // Open objects and arrays allowed at once; one more is a syntax error.
    static constexpr uint32_t kMaxDepth = 512;
    // Longest token (string, member name or number) in bytes, escapes already resolved.
    static constexpr uint32_t kMaxTokenLength = 16u * 1024u * 1024u;

    // Reads from a text in memory, one byte per call.
    class StringReadStream : public IReadStream {
    public:
        explicit StringReadStream(Zazi::Allocator::ICoreAllocator* allocator) : mAllocator(allocator) {}
        ~StringReadStream() override;
        StringReadStream(const StringReadStream&) = delete;
        StringReadStream& operator=(const StringReadStream&) = delete;

        // Delivers one byte whatever the count (none for a count of 0); 0 once the text is used up.
        int32_t Read(void* buffer, uint32_t count) override;

        // Frees text it owns, then reads text from its start; an owned text is freed through the
        // allocator when replaced or destroyed.
        void Assign(const char* text, size_t length, bool owned);
        // Frees owned text and leaves an empty input.
        void Release();

    private:
        // The reader takes bytes straight from the text and moves the position itself.
        friend class JsonReader;

        const char* mText = nullptr;
        size_t mLength = 0;
        size_t mPosition = 0;
        Zazi::Allocator::ICoreAllocator* mAllocator;
        bool mOwnsText = false;
    };

    // A null allocator means the default one; a block size of 0 means 256 bytes.
    explicit JsonReader(Zazi::Allocator::ICoreAllocator* allocator = nullptr, uint32_t blockSize = 0);
    ~JsonReader();
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // Starts a new document: empties both buffers, frees owned text, clears events, state and the
    // error. Options and the stream pointer stay.
    void Reset();
    // Indexes above 3 are ignored.
    void SetOption(uint32_t index, bool on);
    bool GetOption(uint32_t index) const { return index < 4 && mOptions[index] != 0; }
    // Not owned; null leaves the reader without input.
    void SetStream(IReadStream* stream) { mStream = stream; }
    IReadStream* GetStream() const { return mStream; }
    // Reads from text through the embedded string stream. With copy the reader keeps its own
    // copy; false (and nothing changed) when that copy cannot be allocated. Otherwise the text
    // must outlive the read.
    bool SetText(const char* text, size_t length, bool copy);

    EventType Read();
    EventType GetEventType() const { return mEvent; }
    uint32_t GetError() const { return mError; }
    // For the document builder, which reports its own failures through the reader. A code that
    // is already set stays.
    void SetError(uint32_t error) {
        if (mError == kErrorNone) mError = error;
    }
    Zazi::Allocator::ICoreAllocator* GetAllocator() const { return mAllocator; }

    // Values of the current event, converted on first request. Events without a value give 0,
    // 0.0, false and "".
    // Integer: beyond 64 bits it saturates. Double: truncated toward zero, saturating. Bool: 0 or
    // 1. String: its leading decimal integer, 0 when there is none.
    int64_t GetInteger();
    // Integer: converted. Double: correctly rounded; beyond the double range the largest finite
    // value. Bool: 0.0 or 1.0. String: its leading number, 0.0 when there is none.
    double GetDouble();
    // Numbers: not zero. String: false for "false" (any case), "0" and "", true otherwise.
    bool GetBool();
    // Never null and always terminated: the text of a string or member name, the digits of a
    // number, "true" or "false". length (optional) receives the byte count, which counts any
    // zero bytes an escape put into a string or name.
    const char* GetString(size_t* length = nullptr);

    // For a reader of a whole text at once (ReadJsonDom's direct route): the text given with
    // SetText while nothing of it has been read since Reset, else null.
    const char* GetUnreadText(size_t* length) const;
    // Leaves the reader as reading every event of the text up to kEventEndDocument would have;
    // read tells whether the text held its top-level container, or only white space.
    void MarkTextRead(bool read);
    // The conversions of GetInteger and GetDouble for a number token's text (the text of a
    // number only, any length).
    static int64_t ConvertIntegerText(const char* text, size_t length, bool autoBase);
    static double ConvertDoubleText(const char* text, size_t length);

private:
    // The event for the end of the input.
    EventType EndOfInput();
    // Read over an outside stream: one byte per call of its Read.
    EventType ReadStream();
    // Read over the embedded stream's text, in place. The common shapes of a document (white
    // space, names, strings with simple escapes, numbers, literals, brackets and separators) are
    // taken by steps that do exactly what ProcessChar would do with the same bytes; any other byte
    // goes through ProcessChar.
    EventType ReadText();
    // Plain string bytes (and whole valid UTF-8 sequences) into the token, as far as it has room.
    size_t TakeStringBytes(const uint8_t* text, size_t available, bool checkUtf8);
    // Decimal digits into the token, as far as it has room.
    size_t TakeDigits(const uint8_t* text, size_t available);
    EventType ProcessChar(uint8_t c);
    EventType Fail(uint32_t error);
    bool CheckUtf8();
    bool FinishToken();
    bool Push(uint8_t entry);
    uint8_t Top() const;
    void ConvertNumber();

    uint32_t mError = kErrorNone;
    Zazi::Allocator::ICoreAllocator* mAllocator;
    TokenBuffer mTokenText;
    TokenBuffer mNesting;  // one byte per open container, bottom marker first
    IReadStream* mStream = nullptr;
    StringReadStream mStringStream;
    uint32_t mByteCount = 0;
    int32_t mTokenKind = 0;  // the value event the token in progress becomes, or 0
    EventType mEvent = kEventNone;
    EventType mPendingEvent = kEventNone;
    int32_t mState = 0;
    int32_t mReturnState = 0;  // where a comment goes back to
    bool mBeginReported = false;
    bool mEmptyTokenNext = false;
    bool mEscapePending = false;
    bool mInComment = false;
    uint8_t mOptions[4] = {0, 0, 0, 0};
    double mDouble = 0.0;
    int64_t mInteger = 0;
    bool mBool = false;
    const char* mText = "";
    size_t mTextLength = 0;
    bool mNumberPending = false;  // the number text is not converted yet
};

} // namespace Zazi::Json
