#include "data/json/JsonReader.h"

#include "runtime/ICoreAllocator.h"
#include "runtime/NumberText.h"
#include "runtime/Scanf.h"
#include "runtime/StringFunctions.h"
#include "runtime/Trace.h"

#include <array>
#include <cfloat>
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

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Truncates toward zero; values beyond the 64-bit range saturate (the plain conversion would be
// undefined for them).
int64_t DoubleToInt64(double value) {
    if (value != value) return 0;
    if (value >= 9223372036854775808.0) return INT64_MAX;
    if (value < -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(value);
}

// Correctly rounded; a magnitude beyond the double range gives the largest finite double, so a
// document never holds an infinity that its own writer could not put back as a number.
double TextToDouble(const char* text) {
    double value = 0.0;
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
    for (;;) {
        uint8_t byte = 0;
        const int32_t count = mStream->Read(&byte, 1);
        if (count == 0) {
            // A comment still open at the end is a cut-off input as much as an open container.
            if (mNesting.Length() == 1 && !mInComment) {
                mEvent = kEventEndDocument;
                return mEvent;
            }
            return Fail(kErrorUnexpectedEnd);
        }
        if (count < 0) return Fail(kErrorRead);
        const EventType event = ProcessChar(byte);
        if (event != kEventNone) return event;
    }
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
        // Surrogates stay separate three-byte sequences: the rest of the system keeps text
        // as UTF-16 code units turned one by one into UTF-8.
        char utf8[3];
        size_t length;
        if (codePoint < 0x80) {
            utf8[0] = static_cast<char>(codePoint);
            length = 1;
        } else if (codePoint < 0x800) {
            utf8[0] = static_cast<char>(0xC0 | (codePoint >> 6));
            utf8[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
            length = 2;
        } else {
            utf8[0] = static_cast<char>(0xE0 | (codePoint >> 12));
            utf8[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            utf8[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
            length = 3;
        }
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
        mInteger = Zazi::StdC::StrtoI64(mText, nullptr, mOptions[kOptionIntegerBaseAuto] != 0 ? 0 : 10);
        mDouble = static_cast<double>(mInteger);
    } else {
        mDouble = TextToDouble(mText);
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

} // namespace Zazi::Json
