#include "data/json/JsonReader.h"

#include "runtime/ICoreAllocator.h"
#include "runtime/NumberText.h"
#include "runtime/Scanf.h"
#include "runtime/StringFunctions.h"
#include "runtime/Trace.h"

#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <string>
#include <cstring>

namespace Zazi::Json {

namespace {

// Byte classes. Bytes above 0x7E are all kClassOther.
enum CharClass : uint8_t {
    kClassControl = 0,
    kClassSpace = 1,
    kClassWhite = 2,  // tab, line feed, carriage return
    kClassStar = 3,
    kClassQuote = 4,
    kClassBackslash = 5,
    kClassSlash = 6,
    kClassOpenBrace = 7,
    kClassCloseBrace = 8,
    kClassOpenBracket = 9,
    kClassCloseBracket = 10,
    kClassColon = 11,
    kClassComma = 12,
    kClassPlus = 13,
    kClassMinus = 14,
    kClassPoint = 15,
    kClassZero = 16,
    kClassDigit = 17,  // 1 to 9
    kClassUpperE = 18,
    kClassUpperHex = 19,  // A B C D F
    kClassLowerA = 20,
    kClassLowerB = 21,
    kClassLowerC = 22,
    kClassLowerD = 23,
    kClassLowerE = 24,
    kClassLowerF = 25,
    kClassLowerL = 26,
    kClassLowerN = 27,
    kClassLowerR = 28,
    kClassLowerS = 29,
    kClassLowerT = 30,
    kClassLowerU = 31,
    kClassOther = 32,
    kClassCount = 33,
};

// States of the machine; the table below says which bytes each one takes.
enum State : uint8_t {
    kStateStart = 0,
    kStateAfterValue = 1,
    kStateObjectOpen = 2,
    kStateArrayOpen = 3,
    kStateObjectComma = 4,
    kStateAfterName = 5,
    kStateValue = 6,
    kStateMinus = 7,
    kStateLeadingZero = 8,
    kStateIntegerDigits = 9,
    kStateFractionDigits = 10,
    kStateExponentMark = 11,
    kStateExponentSign = 12,
    kStateExponentDigits = 13,
    kStatePoint = 14,
    kStateT = 15,
    kStateTr = 16,
    kStateTru = 17,
    kStateF = 18,
    kStateFa = 19,
    kStateFal = 20,
    kStateFals = 21,
    kStateN = 22,
    kStateNu = 23,
    kStateNul = 24,
    kStateString = 25,
    kStateCommentSlash = 26,
    kStateComment = 27,
    kStateCommentStar = 28,
    kStateEscape = 29,
    kStateHex1 = 30,
    kStateHex2 = 31,
    kStateHex3 = 32,
    kStateHex4 = 33,
    kStateCount = 34,
};

// Table entries from 100 up are actions rather than states.
enum Action : uint8_t {
    kActionBeginObject = 100,
    kActionEndObject,
    kActionBeginArray,
    kActionEndArray,
    kActionComma,
    kActionColon,
    kActionUnicode,
    kActionEscape,
    kActionMinus,
    kActionZero,
    kActionDigit,
    kActionPoint,
    kActionExponent,
    kActionNull,
    kActionTrue,
    kActionFalse,
    kActionBeginString,
    kActionEndString,
    kActionComment,
    kActionEndComment,
    kActionError,  // 120
};

// Entries of the nesting stack.
enum Nesting : uint8_t {
    kNestingBottom = 0,
    kNestingObjectName = 1,   // an object expecting a member name
    kNestingObjectValue = 2,  // an object expecting (or holding) a member value
    kNestingArray = 3,
};

constexpr uint32_t kNestingBlockSize = 16;

using ClassTable = std::array<uint8_t, 128>;
using StateTable = std::array<std::array<uint8_t, kClassCount>, kStateCount>;

constexpr ClassTable BuildClassTable() {
    ClassTable table{};
    for (int c = 0; c < 128; ++c) table[c] = c < 0x20 ? kClassControl : kClassOther;
    table['\t'] = table['\n'] = table['\r'] = kClassWhite;
    table[' '] = kClassSpace;
    table['*'] = kClassStar;
    table['"'] = kClassQuote;
    table['\\'] = kClassBackslash;
    table['/'] = kClassSlash;
    table['{'] = kClassOpenBrace;
    table['}'] = kClassCloseBrace;
    table['['] = kClassOpenBracket;
    table[']'] = kClassCloseBracket;
    table[':'] = kClassColon;
    table[','] = kClassComma;
    table['+'] = kClassPlus;
    table['-'] = kClassMinus;
    table['.'] = kClassPoint;
    table['0'] = kClassZero;
    for (int c = '1'; c <= '9'; ++c) table[c] = kClassDigit;
    table['E'] = kClassUpperE;
    table['A'] = table['B'] = table['C'] = table['D'] = table['F'] = kClassUpperHex;
    for (int c = 'a'; c <= 'f'; ++c) table[c] = static_cast<uint8_t>(kClassLowerA + (c - 'a'));
    table['l'] = kClassLowerL;
    table['n'] = kClassLowerN;
    table['r'] = kClassLowerR;
    table['s'] = kClassLowerS;
    table['t'] = kClassLowerT;
    table['u'] = kClassLowerU;
    return table;
}

constexpr StateTable BuildStateTable() {
    StateTable table{};
    for (auto& row : table) row.fill(kActionError);
    auto white = [&table](int state, uint8_t next) {
        table[state][kClassSpace] = next;
        table[state][kClassWhite] = next;
    };
    auto digits = [&table](int state, uint8_t next) {
        table[state][kClassZero] = next;
        table[state][kClassDigit] = next;
    };
    // What may end a number or close a literal and go on with the container.
    auto valueEnd = [&table, &white](int state) {
        white(state, kStateAfterValue);
        table[state][kClassCloseBrace] = kActionEndObject;
        table[state][kClassCloseBracket] = kActionEndArray;
        table[state][kClassComma] = kActionComma;
    };

    white(kStateStart, kStateStart);
    table[kStateStart][kClassSlash] = kActionComment;
    table[kStateStart][kClassOpenBrace] = kActionBeginObject;
    table[kStateStart][kClassOpenBracket] = kActionBeginArray;

    valueEnd(kStateAfterValue);
    table[kStateAfterValue][kClassSlash] = kActionComment;

    white(kStateObjectOpen, kStateObjectOpen);
    table[kStateObjectOpen][kClassQuote] = kActionBeginString;
    table[kStateObjectOpen][kClassSlash] = kActionComment;
    table[kStateObjectOpen][kClassCloseBrace] = kActionEndObject;

    for (int state : {kStateArrayOpen, kStateValue}) {
        white(state, static_cast<uint8_t>(state));
        table[state][kClassQuote] = kActionBeginString;
        table[state][kClassSlash] = kActionComment;
        table[state][kClassOpenBrace] = kActionBeginObject;
        table[state][kClassOpenBracket] = kActionBeginArray;
        table[state][kClassMinus] = kActionMinus;
        table[state][kClassZero] = kActionZero;
        table[state][kClassDigit] = kActionDigit;
        table[state][kClassLowerF] = kActionFalse;
        table[state][kClassLowerN] = kActionNull;
        table[state][kClassLowerT] = kActionTrue;
    }
    table[kStateArrayOpen][kClassCloseBracket] = kActionEndArray;

    white(kStateObjectComma, kStateObjectComma);
    table[kStateObjectComma][kClassQuote] = kActionBeginString;
    table[kStateObjectComma][kClassSlash] = kActionComment;

    white(kStateAfterName, kStateAfterName);
    table[kStateAfterName][kClassSlash] = kActionComment;
    table[kStateAfterName][kClassColon] = kActionColon;

    table[kStateMinus][kClassZero] = kStateLeadingZero;
    table[kStateMinus][kClassDigit] = kStateIntegerDigits;

    valueEnd(kStateLeadingZero);
    table[kStateLeadingZero][kClassSlash] = kActionComment;
    table[kStateLeadingZero][kClassPoint] = kActionPoint;

    valueEnd(kStateIntegerDigits);
    table[kStateIntegerDigits][kClassSlash] = kActionComment;
    table[kStateIntegerDigits][kClassPoint] = kActionPoint;
    digits(kStateIntegerDigits, kStateIntegerDigits);
    table[kStateIntegerDigits][kClassUpperE] = kActionExponent;
    table[kStateIntegerDigits][kClassLowerE] = kActionExponent;

    valueEnd(kStateFractionDigits);
    table[kStateFractionDigits][kClassSlash] = kActionComment;
    digits(kStateFractionDigits, kStateFractionDigits);
    table[kStateFractionDigits][kClassUpperE] = kStateExponentMark;
    table[kStateFractionDigits][kClassLowerE] = kStateExponentMark;

    table[kStateExponentMark][kClassPlus] = kStateExponentSign;
    table[kStateExponentMark][kClassMinus] = kStateExponentSign;
    digits(kStateExponentMark, kStateExponentDigits);
    digits(kStateExponentSign, kStateExponentDigits);

    valueEnd(kStateExponentDigits);
    digits(kStateExponentDigits, kStateExponentDigits);

    valueEnd(kStatePoint);
    digits(kStatePoint, kStateFractionDigits);
    table[kStatePoint][kClassUpperE] = kStateExponentMark;
    table[kStatePoint][kClassLowerE] = kStateExponentMark;

    table[kStateT][kClassLowerR] = kStateTr;
    table[kStateTr][kClassLowerU] = kStateTru;
    table[kStateTru][kClassLowerE] = kStateAfterValue;
    table[kStateTru][kClassSlash] = kActionComment;
    table[kStateF][kClassLowerA] = kStateFa;
    table[kStateFa][kClassLowerL] = kStateFal;
    table[kStateFal][kClassLowerS] = kStateFals;
    table[kStateFals][kClassLowerE] = kStateAfterValue;
    table[kStateFals][kClassSlash] = kActionComment;
    table[kStateN][kClassLowerU] = kStateNu;
    table[kStateNu][kClassLowerL] = kStateNul;
    table[kStateNul][kClassLowerL] = kStateAfterValue;
    table[kStateNul][kClassSlash] = kActionComment;

    table[kStateString].fill(kStateString);
    table[kStateString][kClassControl] = kActionError;
    table[kStateString][kClassWhite] = kActionError;
    table[kStateString][kClassQuote] = kActionEndString;
    table[kStateString][kClassBackslash] = kActionEscape;

    table[kStateCommentSlash][kClassStar] = kStateComment;
    table[kStateComment].fill(kStateComment);
    table[kStateComment][kClassStar] = kStateCommentStar;
    table[kStateCommentStar].fill(kStateComment);
    table[kStateCommentStar][kClassStar] = kStateCommentStar;
    table[kStateCommentStar][kClassSlash] = kActionEndComment;

    for (int c : {kClassQuote, kClassBackslash, kClassSlash, kClassLowerB, kClassLowerF, kClassLowerN, kClassLowerR,
                  kClassLowerT}) {
        table[kStateEscape][c] = kStateString;
    }
    table[kStateEscape][kClassLowerU] = kStateHex1;

    const uint8_t hexNext[4] = {kStateHex2, kStateHex3, kStateHex4, kActionUnicode};
    for (int i = 0; i < 4; ++i) {
        uint8_t* row = table[kStateHex1 + i].data();
        for (int c : {kClassZero, kClassDigit, kClassUpperE, kClassUpperHex, kClassLowerA, kClassLowerB, kClassLowerC,
                      kClassLowerD, kClassLowerE, kClassLowerF}) {
            row[c] = hexNext[i];
        }
    }
    return table;
}

constexpr ClassTable kClassTable = BuildClassTable();
constexpr StateTable kStateTable = BuildStateTable();

// How a byte inside a string behaves: a stop is left to the state machine (quote, backslash,
// control bytes, which are errors there), a high byte may need the UTF-8 check.
enum StringByte : uint8_t {
    kStringByteStop = 0,
    kStringByteAscii = 1,
    kStringByteHigh = 2,
};

constexpr std::array<uint8_t, 256> BuildStringByteTable() {
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = c < 0x20 ? kStringByteStop : c < 0x80 ? kStringByteAscii : kStringByteHigh;
    }
    table['"'] = kStringByteStop;
    table['\\'] = kStringByteStop;
    return table;
}

constexpr std::array<uint8_t, 256> kStringByteTable = BuildStringByteTable();

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// -1 for a byte that is no hex digit.
int HexDigitValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte a backslash and c stand for; 0 for u and for escapes that do not exist.
char EscapedByte(uint8_t c) {
    switch (c) {
    case '"': return '"';
    case '/': return '/';
    case '\\': return '\\';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return 0;
    }
}

// A code point of a \u escape as UTF-8: one byte below 0x80, two below 0x800, three otherwise.
// Surrogates stay separate three-byte sequences: the rest of the system keeps text as UTF-16 code
// units turned one by one into UTF-8.
size_t EncodeUtf8(uint32_t codePoint, char* out) {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 3;
}

// Truncates toward zero; values beyond the 64-bit range saturate (the plain conversion would be
// undefined for them).
int64_t DoubleToInt64(double value) {
    if (value != value) return 0;
    if (value >= 9223372036854775808.0) return INT64_MAX;
    if (value < -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(value);
}

// The plain decimal integers of a document, up to 18 digits, cannot overflow and are converted
// here; anything else goes to the full conversion.
int64_t TextToInt64(const char* text, size_t length, bool autoBase) {
    const char* p = text;
    const char* const end = text + length;
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const size_t digits = static_cast<size_t>(end - p);
    if (digits == 0 || digits > 18 || (autoBase && *p == '0' && digits > 1)) {
        return Zazi::StdC::StrtoI64(text, nullptr, autoBase ? 0 : 10);
    }
    uint64_t value = 0;
    for (; p != end; ++p) {
        const auto digit = static_cast<uint8_t>(*p - '0');
        if (digit > 9) return Zazi::StdC::StrtoI64(text, nullptr, autoBase ? 0 : 10);
        value = value * 10 + digit;
    }
    return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

// Correctly rounded; a magnitude beyond the double range gives the largest finite double, so a
// document never holds an infinity that its own writer could not put back as a number.
double TextToDouble(const char* text, size_t length) {
    double value = 0.0;
    // The library's conversion rounds correctly too and is much faster; what it does not take
    // whole (and values out of range) goes the long way.
    const std::from_chars_result result = std::from_chars(text, text + length, value);
    if (result.ec == std::errc() && result.ptr == text + length) return value;
    value = 0.0;
    if (Zazi::StdC::Sscanf(text, "%lf", &value) != 1) return 0.0;
    if (value > DBL_MAX) return DBL_MAX;
    if (value < -DBL_MAX) return -DBL_MAX;
    return value;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// StringReadStream

JsonReader::StringReadStream::~StringReadStream() { Release(); }

int32_t JsonReader::StringReadStream::Read(void* buffer, uint32_t count) {
    if (count == 0 || buffer == nullptr || mPosition >= mLength) return 0;
    *static_cast<char*>(buffer) = mText[mPosition++];
    return 1;
}

void JsonReader::StringReadStream::Assign(const char* text, size_t length, bool owned) {
    Release();
    mText = text;
    mLength = text != nullptr ? length : 0;
    mPosition = 0;
    mOwnsText = owned && text != nullptr;
}

void JsonReader::StringReadStream::Release() {
    if (mOwnsText) mAllocator->Free(const_cast<char*>(mText), 0);
    mText = nullptr;
    mLength = 0;
    mPosition = 0;
    mOwnsText = false;
}

// ---------------------------------------------------------------------------------------------
// JsonReader

JsonReader::JsonReader(Zazi::Allocator::ICoreAllocator* allocator, uint32_t blockSize)
    : mAllocator(allocator != nullptr ? allocator : Zazi::Allocator::GetDefaultAllocator()),
      mTokenText(mAllocator, blockSize, kMaxTokenLength),
      mNesting(mAllocator, kNestingBlockSize, kMaxDepth + 1),
      mStringStream(mAllocator) {
    Reset();
}

JsonReader::~JsonReader() = default;

void JsonReader::Reset() {
    mTokenText.Clear();
    mNesting.Clear();
    mStringStream.Release();
    mByteCount = 0;
    mTokenKind = 0;
    mEvent = kEventNone;
    mPendingEvent = kEventNone;
    mState = kStateStart;
    mReturnState = kStateStart;
    mBeginReported = false;
    mEmptyTokenNext = false;
    mEscapePending = false;
    mInComment = false;
    mDouble = 0.0;
    mInteger = 0;
    mBool = false;
    mText = "";
    mTextLength = 0;
    mNumberPending = false;
    mError = kErrorNone;
    if (!mNesting.Append(static_cast<char>(kNestingBottom))) mError = kErrorAllocation;
}

void JsonReader::SetOption(uint32_t index, bool on) {
    if (index < 4) mOptions[index] = on ? 1 : 0;
}

bool JsonReader::SetText(const char* text, size_t length, bool copy) {
    if (text == nullptr) length = 0;
    if (copy && length != 0) {
        if (length > UINT32_MAX) return false;
        void* block = mAllocator->Alloc(static_cast<uint32_t>(length), "JsonReader", 0);
        if (block == nullptr) return false;
        std::memcpy(block, text, length);
        mStringStream.Assign(static_cast<const char*>(block), length, true);
    } else {
        mStringStream.Assign(text != nullptr ? text : "", length, false);
    }
    mStream = &mStringStream;
    return true;
}

EventType JsonReader::Read() {
    if (mPendingEvent != kEventNone) {
        mEvent = mPendingEvent;
        mPendingEvent = kEventNone;
        return mEvent;
    }
    mEvent = kEventError;
    // Reading on after an error could resynchronise on later bytes and end "successfully".
    if (mError != kErrorNone) return kEventError;
    if (mStream == nullptr) return Fail(kErrorRead);
    if (mByteCount == 0 && !mBeginReported) {
        mBeginReported = true;
        mEvent = kEventBeginDocument;
        return mEvent;
    }
    return mStream == &mStringStream ? ReadText() : ReadStream();
}

EventType JsonReader::ReadStream() {
    for (;;) {
        uint8_t byte = 0;
        const int32_t count = mStream->Read(&byte, 1);
        if (count == 0) return EndOfInput();
        if (count < 0) return Fail(kErrorRead);
        const EventType event = ProcessChar(byte);
        if (event != kEventNone) return event;
    }
}

EventType JsonReader::EndOfInput() {
    // A comment still open at the end is a cut-off input as much as an open container.
    if (mNesting.Length() == 1 && !mInComment) {
        mEvent = kEventEndDocument;
        return mEvent;
    }
    return Fail(kErrorUnexpectedEnd);
}

// Each step below does what ProcessChar would do with the same bytes, in the same order where the
// order shows: empty the token if asked to, append what the machine appends, run the action. A
// step only starts when nothing can fail on the way (the token has room, the nesting stack has
// room, the nesting entry is the one the action needs); otherwise the byte goes to ProcessChar,
// which raises the error or grows the buffer. Emptying the token before handing a byte over is
// safe: ProcessChar would have done it first thing.
EventType JsonReader::ReadText() {
    const auto* const text = reinterpret_cast<const uint8_t*>(mStringStream.mText);
    const size_t available = mStringStream.mLength;
    size_t at = mStringStream.mPosition;
    EventType event = kEventNone;
    const bool checkUtf8 = mOptions[kOptionSkipUtf8Check] == 0;
    const bool controlIsSpace = mOptions[kOptionControlCharsAsSpace] != 0;
    size_t from = at;  // where the bytes taken by the steps since the last count begin

    auto emptyTokenIfAsked = [this] {
        if (mEmptyTokenNext) {
            mEmptyTokenNext = false;
            mTokenText.Clear();
        }
    };
    // White space between tokens changes nothing but the empty-the-token flag. After a number or
    // literal it joins the token, which is left to the machine.
    auto skipWhiteSpace = [&] {
        // Every byte that can be white space lies at or below the space.
        if (at == available || text[at] > ' ' || mTokenKind != 0) return;
        const size_t first = at;
        while (at < available) {
            const uint8_t c = text[at];
            if (c > 0x7E) break;
            const uint8_t charClass = kClassTable[c];
            if (charClass != kClassSpace && charClass != kClassWhite && (charClass != kClassControl || !controlIsSpace)) {
                break;
            }
            ++at;
        }
        if (at != first) emptyTokenIfAsked();
    };
    // Ends a number token as FinishToken would: the token holds nothing but the number, so the
    // text ends where the terminator went in.
    auto finishNumber = [this](size_t length) {
        mText = mTokenText.Begin();
        mTokenText.Begin()[length] = '\0';
        mTextLength = length;
        mNumberPending = true;
        mEvent = static_cast<EventType>(mTokenKind);
        mTokenKind = 0;
    };
    // A comma, closing brace or closing bracket after a value (or in place of the first one).
    // In a number state the token holds the number alone.
    auto close = [&](uint8_t c, bool inNumber) -> bool {
        const uint8_t top = Top();
        if (c == ',') {
            if (top != kNestingArray && top != kNestingObjectValue) return false;
        } else if (c == '}') {
            if (top != kNestingObjectName && top != kNestingObjectValue) return false;
        } else if (c != ']' || top != kNestingArray) {
            return false;
        }
        emptyTokenIfAsked();
        // The byte itself and the terminator behind it.
        if (mTokenText.Room() < 2) return false;
        const size_t tokenLength = mTokenText.Length();
        mTokenText.Append(static_cast<char>(c));
        ++at;
        mEvent = kEventNone;
        mPendingEvent = kEventNone;
        auto finish = [&] {
            if (inNumber) {
                finishNumber(tokenLength);
            } else {
                FinishToken();
            }
        };
        if (c == ',') {
            if (top == kNestingArray) {
                mState = kStateValue;
            } else {
                mNesting.SetBack(static_cast<char>(kNestingObjectName));
                mState = kStateObjectComma;
            }
            finish();
        } else {
            const EventType end = c == '}' ? kEventEndObject : kEventEndArray;
            if (c == '}') {
                if (top == kNestingObjectValue) finish();
                mNesting.Shrink(1);
            } else {
                mNesting.Shrink(1);
                finish();
            }
            if (mEvent != kEventNone) {
                mPendingEvent = end;
            } else {
                mEvent = end;
            }
            mState = kStateAfterValue;
        }
        mEmptyTokenNext = true;
        event = mEvent;
        return true;
    };
    // An opening brace or bracket.
    auto open = [&](uint8_t c) -> bool {
        if (mNesting.Length() > kMaxDepth || mNesting.Room() < 1) return false;
        emptyTokenIfAsked();
        if (mTokenText.Room() < 1) return false;
        mTokenText.Append(static_cast<char>(c));
        ++at;
        mPendingEvent = kEventNone;
        if (c == '{') {
            mNesting.Append(static_cast<char>(kNestingObjectName));
            mEvent = kEventBeginObject;
            mState = kStateObjectOpen;
        } else {
            mNesting.Append(static_cast<char>(kNestingArray));
            mEvent = kEventBeginArray;
            mState = kStateArrayOpen;
        }
        mEmptyTokenNext = true;
        event = mEvent;
        return true;
    };
    auto beginString = [&]() -> bool {
        emptyTokenIfAsked();
        if (mTokenText.Room() < 1) return false;
        ++at;
        // The quote goes in and the action empties the token again.
        mTokenText.Clear();
        mTokenKind = kEventString;
        mState = kStateString;
        return true;
    };
    // A value that is not a string or container: the first byte of a number, or a whole literal.
    auto beginScalar = [&](uint8_t c) -> bool {
        const char* literal = nullptr;
        int32_t kind = kEventInteger;
        uint8_t state;
        if (c == '-') {
            state = kStateMinus;
        } else if (c == '0') {
            state = kStateLeadingZero;
        } else if (c >= '1' && c <= '9') {
            state = kStateIntegerDigits;
        } else if (c == 't') {
            literal = "true";
        } else if (c == 'f') {
            literal = "false";
        } else if (c == 'n') {
            literal = "null";
        } else {
            return false;
        }
        size_t length = 1;
        if (literal != nullptr) {
            length = std::strlen(literal);
            if (available - at < length || std::memcmp(text + at, literal, length) != 0) return false;
            kind = c == 'n' ? kEventNull : kEventBool;
            state = kStateAfterValue;
        }
        emptyTokenIfAsked();
        if (mTokenText.Room() < length) return false;
        std::memcpy(mTokenText.End(), text + at, length);
        mTokenText.Commit(length);
        at += length;
        mTokenKind = kind;
        mState = state;
        return true;
    };

    // Each block ends by jumping to the block of the state it left the machine in, so that the
    // common paths (name, colon, value, comma, next name) run straight on.
dispatch:
    if (at >= available) goto end;
    // The escape states and the comment states around a comment's text are left to the machine.
    if (mEscapePending || (mInComment && mState != kStateComment)) goto machine;
    switch (mState) {
    case kStateStart: goto document;
    case kStateObjectOpen:
    case kStateObjectComma: goto name;
    case kStateAfterName: goto afterName;
    case kStateArrayOpen:
    case kStateValue: goto value;
    case kStateAfterValue: goto afterValue;
    case kStateString: goto string;
    case kStateMinus:
    case kStateLeadingZero:
    case kStateIntegerDigits:
    case kStateFractionDigits:
    case kStateExponentMark:
    case kStateExponentSign:
    case kStateExponentDigits:
    case kStatePoint: goto number;
    case kStateComment: goto comment;
    default: goto done;
    }

document:
    // Before the top-level container.
    skipWhiteSpace();
    if (at == available) goto done;
    if (text[at] == '{' || text[at] == '[') open(text[at]);
    goto done;

name:
    // An object's first member name, or the next one after a comma.
    skipWhiteSpace();
    if (at == available) goto done;
    if (text[at] == '"') {
        if (!beginString()) goto done;
        goto string;
    }
    if (text[at] == '}' && mState == kStateObjectOpen) close(text[at], false);
    goto done;

afterName:
    skipWhiteSpace();
    if (at == available || text[at] != ':' || Top() != kNestingObjectName) goto done;
    emptyTokenIfAsked();
    if (mTokenText.Room() < 1) goto done;
    mTokenText.Append(':');
    mNesting.SetBack(static_cast<char>(kNestingObjectValue));
    mEmptyTokenNext = true;
    mState = kStateValue;
    ++at;
    goto value;

value: {
    // A member's value, or an array's first element or the next one after a comma.
    skipWhiteSpace();
    if (at == available) goto done;
    const uint8_t c = text[at];
    if (c == '"') {
        if (!beginString()) goto done;
        goto string;
    }
    if (c == '{' || c == '[') {
        open(c);
        goto done;
    }
    if (c == ']') {
        if (mState == kStateArrayOpen) close(c, false);
        goto done;
    }
    if (!beginScalar(c)) goto done;
    if (mState == kStateAfterValue) goto afterValue;  // a literal
    goto number;
}

string:
    if (mEmptyTokenNext) goto done;
    // A sequence left open by the machine is finished byte by byte.
    if (checkUtf8 && mTokenText.Mark() != mTokenText.End()) goto done;
    for (;;) {
        at += TakeStringBytes(text + at, available - at, checkUtf8);
        if (at == available) goto done;
        const uint8_t c = text[at];
        if (c == '"') {
            // The quote would go in and come out again; the terminator takes its place.
            if (mTokenText.Room() < 1) goto done;
            const uint8_t top = Top();
            if (top != kNestingObjectName && top != kNestingObjectValue && top != kNestingArray) goto done;
            ++at;
            *mTokenText.End() = '\0';
            mText = mTokenText.Begin();
            mTextLength = mTokenText.Length();
            mTokenKind = 0;
            mPendingEvent = kEventNone;
            if (top == kNestingObjectName) {
                mEvent = kEventObjectValue;
                mState = kStateAfterName;
            } else {
                mEvent = kEventString;
                mState = kStateAfterValue;
            }
            mEmptyTokenNext = true;
            event = mEvent;
            goto done;
        }
        if (c != '\\' || available - at < 2) goto done;
        const uint8_t escaped = text[at + 1];
        if (escaped == 'u') {
            // The backslash and four hex digits go in before the action turns them into the
            // code point's bytes.
            if (available - at < 6 || mTokenText.Room() < 5) goto done;
            uint32_t codePoint = 0;
            for (size_t i = 2; i < 6; ++i) {
                const int digit = HexDigitValue(text[at + i]);
                if (digit < 0) goto done;
                codePoint = (codePoint << 4) | static_cast<uint32_t>(digit);
            }
            mTokenText.Commit(EncodeUtf8(codePoint, mTokenText.End()));
            mTokenText.MarkEnd();
            at += 6;
            continue;
        }
        const char replacement = EscapedByte(escaped);
        if (replacement == 0 || mTokenText.Room() < 1) goto done;
        *mTokenText.End() = replacement;
        mTokenText.Commit(1);
        if (checkUtf8) mTokenText.MarkEnd();
        at += 2;
    }

number:
    if (mEmptyTokenNext) goto done;
    for (;;) {
        if (mState == kStateIntegerDigits || mState == kStateFractionDigits || mState == kStateExponentDigits) {
            at += TakeDigits(text + at, available - at);
        }
        if (at == available) goto done;
        const uint8_t c = text[at];
        if (c > 0x7E || kClassTable[c] == kClassControl) goto done;
        const uint8_t next = kStateTable[mState][kClassTable[c]];
        if (next >= kStateMinus && next <= kStatePoint) {
            if (mTokenText.Room() < 1) goto done;
            mTokenText.Append(static_cast<char>(c));
            mState = next;
            ++at;
            continue;
        }
        if (next == kActionPoint || next == kActionExponent) {
            if (mTokenText.Room() < 1) goto done;
            mTokenText.Append(static_cast<char>(c));
            mTokenKind = kEventDouble;
            mState = next == kActionPoint ? kStatePoint : kStateExponentMark;
            ++at;
            continue;
        }
        // A comma or closing bracket ends the number with its event.
        if (next == kActionComma || next == kActionEndObject || next == kActionEndArray) close(c, true);
        goto done;
    }

afterValue:
    skipWhiteSpace();
    if (at == available || !close(text[at], false) || event != kEventNone) goto done;
    // A comma that completed no token (it followed a string or a container): on to what follows.
    if (mState == kStateValue) goto value;
    if (mState == kStateObjectComma) goto name;
    goto done;

comment: {
    const size_t first = at;
    while (at < available) {
        const uint8_t c = text[at];
        if (c == '*' || (c <= 0x7E && kClassTable[c] == kClassControl && !controlIsSpace)) break;
        ++at;
    }
    if (at != first) emptyTokenIfAsked();
    goto done;
}

done:
    mByteCount += static_cast<uint32_t>(at - from);
    if (event != kEventNone) {
        // Kept in the stream, so that the stream and the reader agree on what was consumed.
        mStringStream.mPosition = at;
        return event;
    }
    if (at != from) {
        from = at;
        goto dispatch;
    }
machine:
    // A byte none of the steps takes.
    if (at >= available) goto end;
    event = ProcessChar(text[at++]);
    from = at;
    if (event != kEventNone) {
        mStringStream.mPosition = at;
        return event;
    }
    goto dispatch;

end:
    mByteCount += static_cast<uint32_t>(at - from);
    mStringStream.mPosition = at;
    return EndOfInput();
}

size_t JsonReader::TakeStringBytes(const uint8_t* text, size_t available, bool checkUtf8) {
    // Plain bytes stay in the string state and go into the token; a quote, a backslash or a
    // control byte is left to the caller, as is any byte that would break a UTF-8 sequence, so
    // that the error comes from the same byte.
    char* const out = mTokenText.End();
    const size_t room = mTokenText.Room();
    const size_t limit = available < room ? available : room;
    size_t taken = 0;
    // Eight bytes at a time while none of them needs a look of its own.
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHigh = 0x8080808080808080ULL;
    while (limit - taken >= 8) {
        uint64_t word;
        std::memcpy(&word, text + taken, 8);
        const uint64_t quote = word ^ (kOnes * '"');
        const uint64_t backslash = word ^ (kOnes * '\\');
        // The high bit of each byte below 0x20, equal to a quote or a backslash, or (when UTF-8
        // is checked) high itself. The lowest bit found is exact: borrows only run upwards.
        uint64_t special = ((word - kOnes * 0x20) & ~word) | ((quote - kOnes) & ~quote) |
                           ((backslash - kOnes) & ~backslash);
        if (checkUtf8) special |= word;
        special &= kHigh;
        // All eight go in; only those before the first special byte are taken.
        std::memcpy(out + taken, &word, 8);
        if (special != 0) {
            taken += static_cast<size_t>(std::countr_zero(special)) / 8;
            if (kStringByteTable[text[taken]] == kStringByteStop) goto stop;
            break;
        }
        taken += 8;
    }
    while (taken < limit) {
        const uint8_t c = text[taken];
        const uint8_t kind = kStringByteTable[c];
        if (kind == kStringByteAscii || (kind == kStringByteHigh && !checkUtf8)) {
            out[taken++] = static_cast<char>(c);
            continue;
        }
        if (kind == kStringByteStop) break;
        // The reader's UTF-8 rule: two- and three-byte sequences, taken whole or not at all.
        const size_t need = c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 0;
        if (need == 0 || limit - taken < need) break;
        if ((text[taken + 1] & 0xC0) != 0x80) break;
        if (need == 3 && (text[taken + 2] & 0xC0) != 0x80) break;
        for (size_t i = 0; i < need; ++i) out[taken + i] = static_cast<char>(text[taken + i]);
        taken += need;
    }
stop:
    mTokenText.Commit(taken);
    if (checkUtf8) mTokenText.MarkEnd();
    return taken;
}

size_t JsonReader::TakeDigits(const uint8_t* text, size_t available) {
    char* const out = mTokenText.End();
    const size_t room = mTokenText.Room();
    const size_t limit = available < room ? available : room;
    size_t taken = 0;
    while (taken < limit && static_cast<uint8_t>(text[taken] - '0') < 10) {
        out[taken] = static_cast<char>(text[taken]);
        ++taken;
    }
    mTokenText.Commit(taken);
    return taken;
}

EventType JsonReader::Fail(uint32_t error) {
    if (mError == kErrorNone) {
        mError = error;
        ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "ZaziJSON", 0, "JsonReader: error 0x%08x after %u bytes", error,
                   mByteCount);
    }
    mEvent = kEventError;
    mPendingEvent = kEventNone;
    return kEventError;
}

uint8_t JsonReader::Top() const {
    return mNesting.IsEmpty() ? static_cast<uint8_t>(kNestingBottom) : static_cast<uint8_t>(mNesting.Back());
}

bool JsonReader::Push(uint8_t entry) {
    // The bottom marker takes one entry.
    if (mNesting.Length() > kMaxDepth) return false;
    return mNesting.Append(static_cast<char>(entry));
}

bool JsonReader::CheckUtf8() {
    char* p = mTokenText.Mark();
    char* const end = mTokenText.End();
    while (p < end) {
        const auto lead = static_cast<uint8_t>(*p);
        size_t need;
        if (lead < 0x80) {
            need = 1;
        } else if (lead < 0xC2) {
            return false;
        } else if (lead < 0xE0) {
            need = 2;
        } else if (lead < 0xF0) {
            need = 3;
        } else {
            return false;
        }
        const size_t available = static_cast<size_t>(end - p);
        for (size_t i = 1; i < need && i < available; ++i) {
            if ((static_cast<uint8_t>(p[i]) & 0xC0) != 0x80) return false;
        }
        if (available < need) break;  // the rest of the sequence is still to come
        p += need;
    }
    // The mark stays on the first byte of a sequence that is not complete yet.
    mTokenText.SetMark(p);
    return true;
}

bool JsonReader::FinishToken() {
    if (mTokenKind == 0) return true;
    if (!mTokenText.Terminate()) return false;
    char* text = mTokenText.Begin();
    size_t length = mTokenText.Length();
    if (mTokenKind == kEventInteger || mTokenKind == kEventDouble) {
        // The token still holds the byte that ended the number (and white space before it).
        size_t numberLength = 0;
        while (numberLength < length && IsNumberChar(text[numberLength])) ++numberLength;
        text[numberLength] = '\0';
        length = numberLength;
        mNumberPending = true;
    } else if (mTokenKind == kEventBool) {
        mBool = text[0] == 't';
    }
    mText = text;
    mTextLength = length;
    mEvent = static_cast<EventType>(mTokenKind);
    mTokenKind = 0;
    return true;
}

EventType JsonReader::ProcessChar(uint8_t c) {
    ++mByteCount;
    mEvent = kEventNone;
    mPendingEvent = kEventNone;
    if (mEmptyTokenNext) {
        mEmptyTokenNext = false;
        mTokenText.Clear();
    }

    uint8_t charClass = c > 0x7E ? static_cast<uint8_t>(kClassOther) : kClassTable[c];
    if (charClass == kClassControl) {
        if (mOptions[kOptionControlCharsAsSpace] == 0) return Fail(kErrorSyntax);
        charClass = kClassWhite;
    }

    if (mEscapePending) {
        mEscapePending = false;
        char replacement;
        switch (c) {
        case '"': replacement = '"'; break;
        case '/': replacement = '/'; break;
        case '\\': replacement = '\\'; break;
        case 'b': replacement = '\b'; break;
        case 'f': replacement = '\f'; break;
        case 'n': replacement = '\n'; break;
        case 'r': replacement = '\r'; break;
        case 't': replacement = '\t'; break;
        case 'u': replacement = 'u'; break;
        default: return Fail(kErrorSyntax);
        }
        if (mTokenText.IsEmpty()) return Fail(kErrorInternal);
        mTokenText.SetBack(replacement);
    } else if (!mInComment && (charClass > kClassWhite || mTokenKind != 0)) {
        if (!mTokenText.Append(static_cast<char>(c))) return Fail(kErrorAllocation);
        if (mTokenKind == kEventString && mOptions[kOptionSkipUtf8Check] == 0 && !CheckUtf8()) {
            return Fail(kErrorUtf8);
        }
    }

    const uint8_t next = kStateTable[mState][charClass];
    if (next < kStateCount) {
        mState = next;
        return mEvent;
    }

    switch (next) {
    case kActionBeginObject:
        if (!Push(kNestingObjectName)) return Fail(kErrorSyntax);
        mEvent = kEventBeginObject;
        mEmptyTokenNext = true;
        mState = kStateObjectOpen;
        break;

    case kActionEndObject: {
        const uint8_t top = Top();
        if (top != kNestingObjectName && top != kNestingObjectValue) return Fail(kErrorSyntax);
        if (top == kNestingObjectValue && !FinishToken()) return Fail(kErrorAllocation);
        mNesting.Shrink(1);
        // A number or literal closed by the brace goes first; the end follows on the next Read.
        if (mEvent != kEventNone) {
            mPendingEvent = kEventEndObject;
        } else {
            mEvent = kEventEndObject;
        }
        mEmptyTokenNext = true;
        mState = kStateAfterValue;
        break;
    }

    case kActionBeginArray:
        if (!Push(kNestingArray)) return Fail(kErrorSyntax);
        mEvent = kEventBeginArray;
        mEmptyTokenNext = true;
        mState = kStateArrayOpen;
        break;

    case kActionEndArray:
        if (Top() != kNestingArray) return Fail(kErrorSyntax);
        mNesting.Shrink(1);
        if (!FinishToken()) return Fail(kErrorAllocation);
        if (mEvent != kEventNone) {
            mPendingEvent = kEventEndArray;
        } else {
            mEvent = kEventEndArray;
        }
        mEmptyTokenNext = true;
        mState = kStateAfterValue;
        break;

    case kActionComma: {
        const uint8_t top = Top();
        if (top == kNestingArray) {
            mState = kStateValue;
        } else if (top == kNestingObjectValue) {
            mNesting.SetBack(static_cast<char>(kNestingObjectName));
            mState = kStateObjectComma;
        } else {
            return Fail(kErrorSyntax);
        }
        if (!FinishToken()) return Fail(kErrorAllocation);
        mEmptyTokenNext = true;
        break;
    }

    case kActionColon:
        if (Top() != kNestingObjectName) return Fail(kErrorInternal);
        mNesting.SetBack(static_cast<char>(kNestingObjectValue));
        mEmptyTokenNext = true;
        mState = kStateValue;
        break;

    case kActionUnicode: {
        // The token ends in the 'u' that replaced the backslash and four hex digits.
        if (mTokenText.Length() < 5) return Fail(kErrorInternal);
        const char* hex = mTokenText.End() - 4;
        uint32_t codePoint = 0;
        for (int i = 0; i < 4; ++i) codePoint = (codePoint << 4) | static_cast<uint32_t>(HexValue(hex[i]));
        mTokenText.Shrink(5);
        char utf8[3];
        const size_t length = EncodeUtf8(codePoint, utf8);
        if (!mTokenText.Append(utf8, length)) return Fail(kErrorAllocation);
        mTokenText.MarkEnd();
        mState = kStateString;
        break;
    }

    case kActionEscape:
        mEscapePending = true;
        mState = kStateEscape;
        break;

    case kActionMinus:
        mTokenKind = kEventInteger;
        mState = kStateMinus;
        break;
    case kActionZero:
        mTokenKind = kEventInteger;
        mState = kStateLeadingZero;
        break;
    case kActionDigit:
        mTokenKind = kEventInteger;
        mState = kStateIntegerDigits;
        break;
    case kActionPoint:
        mTokenKind = kEventDouble;
        mState = kStatePoint;
        break;
    case kActionExponent:
        mTokenKind = kEventDouble;
        mState = kStateExponentMark;
        break;
    case kActionNull:
        mTokenKind = kEventNull;
        mState = kStateN;
        break;
    case kActionTrue:
        mTokenKind = kEventBool;
        mState = kStateT;
        break;
    case kActionFalse:
        mTokenKind = kEventBool;
        mState = kStateF;
        break;

    case kActionBeginString:
        mTokenText.Clear();
        mTokenText.MarkBegin();
        mTokenKind = kEventString;
        mState = kStateString;
        break;

    case kActionEndString: {
        mTokenText.Shrink(1);  // the closing quote
        const uint8_t top = Top();
        if (top == kNestingObjectName) {
            if (!mTokenText.Terminate()) return Fail(kErrorAllocation);
            mText = mTokenText.Begin();
            mTextLength = mTokenText.Length();
            mTokenKind = 0;
            mEvent = kEventObjectValue;
            mState = kStateAfterName;
        } else if (top == kNestingObjectValue || top == kNestingArray) {
            if (!FinishToken()) return Fail(kErrorAllocation);
            mState = kStateAfterValue;
        } else {
            return Fail(kErrorSyntax);
        }
        mEmptyTokenNext = true;
        break;
    }

    case kActionComment: {
        if (mOptions[kOptionAllowComments] == 0) return Fail(kErrorSyntax);
        mTokenText.Shrink(1);  // the slash
        if (!FinishToken()) return Fail(kErrorAllocation);
        const uint8_t top = Top();
        const bool inValues = top == kNestingObjectValue || top == kNestingArray;
        mReturnState = (inValues && mState != kStateArrayOpen && mState != kStateValue) ? kStateAfterValue : mState;
        mInComment = true;
        mEmptyTokenNext = true;
        mState = kStateCommentSlash;
        break;
    }

    case kActionEndComment:
        mInComment = false;
        mState = mReturnState;
        break;

    case kActionError:
        return Fail(kErrorSyntax);

    default:
        return Fail(kErrorInternal);
    }
    return mEvent;
}

void JsonReader::ConvertNumber() {
    if (!mNumberPending) return;
    mNumberPending = false;
    if (mEvent == kEventInteger) {
        mInteger = TextToInt64(mText, mTextLength, mOptions[kOptionIntegerBaseAuto] != 0);
        mDouble = static_cast<double>(mInteger);
    } else {
        mDouble = TextToDouble(mText, mTextLength);
        mInteger = DoubleToInt64(mDouble);
    }
}

int64_t JsonReader::GetInteger() {
    switch (mEvent) {
    case kEventInteger:
    case kEventDouble:
        ConvertNumber();
        return mInteger;
    case kEventBool:
        return mBool ? 1 : 0;
    case kEventString: {
        long long value = 0;
        if (Zazi::StdC::Sscanf(mText, "%lld", &value) != 1) return 0;
        return value;
    }
    default:
        return 0;
    }
}

double JsonReader::GetDouble() {
    switch (mEvent) {
    case kEventInteger:
    case kEventDouble:
        ConvertNumber();
        return mDouble;
    case kEventBool:
        return mBool ? 1.0 : 0.0;
    case kEventString: {
        double value = 0.0;
        if (Zazi::StdC::Sscanf(mText, "%lf", &value) != 1) return 0.0;
        return value;
    }
    default:
        return 0.0;
    }
}

bool JsonReader::GetBool() {
    switch (mEvent) {
    case kEventInteger:
        ConvertNumber();
        return mInteger != 0;
    case kEventDouble:
        ConvertNumber();
        return mDouble != 0.0;
    case kEventBool:
        return mBool;
    case kEventString:
        if (mTextLength == 0) return false;
        if (mTextLength == 1 && mText[0] == '0') return false;
        return !(mTextLength == 5 && Zazi::StdC::Strnicmp(mText, "false", 5) == 0);
    default:
        return false;
    }
}

const char* JsonReader::GetString(size_t* length) {
    const char* text = "";
    size_t textLength = 0;
    switch (mEvent) {
    case kEventInteger:
    case kEventDouble:
    case kEventString:
    case kEventObjectValue:
        text = mText;
        textLength = mTextLength;
        break;
    case kEventBool:
        text = mBool ? "true" : "false";
        textLength = mBool ? 4 : 5;
        break;
    default:
        break;
    }
    if (length != nullptr) *length = textLength;
    return text;
}

const char* JsonReader::GetUnreadText(size_t* length) const {
    if (mStream != &mStringStream || mByteCount != 0 || mBeginReported || mError != kErrorNone ||
        mPendingEvent != kEventNone || mState != kStateStart || mStringStream.mPosition != 0 || mNesting.Length() != 1 ||
        mInComment || mEscapePending || mTokenKind != 0) {
        return nullptr;
    }
    *length = mStringStream.mLength;
    return mStringStream.mText != nullptr ? mStringStream.mText : "";
}

void JsonReader::MarkTextRead(bool read) {
    mBeginReported = true;
    mStringStream.mPosition = mStringStream.mLength;
    // The count runs in 32 bits, as the per-step additions would have left it.
    mByteCount = static_cast<uint32_t>(mStringStream.mLength);
    mState = read ? kStateAfterValue : kStateStart;
    mTokenText.Clear();
    mEmptyTokenNext = false;
    mTokenKind = 0;
    mPendingEvent = kEventNone;
    mEvent = kEventEndDocument;
    mText = "";
    mTextLength = 0;
    mNumberPending = false;
}

namespace {

// A number's text with the terminator the conversions read up to: short ones on the stack.
template <typename Convert>
auto WithTerminatedText(const char* text, size_t length, Convert convert) {
    char local[64];
    if (length < sizeof local) {
        std::memcpy(local, text, length);
        local[length] = '\0';
        return convert(local, length);
    }
    std::string copy(text, length);
    return convert(copy.c_str(), length);
}

} // namespace

int64_t JsonReader::ConvertIntegerText(const char* text, size_t length, bool autoBase) {
    return WithTerminatedText(text, length, [autoBase](const char* terminated, size_t count) {
        return TextToInt64(terminated, count, autoBase);
    });
}

double JsonReader::ConvertDoubleText(const char* text, size_t length) {
    return WithTerminatedText(text, length,
                              [](const char* terminated, size_t count) { return TextToDouble(terminated, count); });
}

} // namespace Zazi::Json
