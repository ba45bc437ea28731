/*
 * Reads formatted input from a character source according to a scanf-style format and stores the
 * results through pointer arguments. The public entry points wrap their text in a context and pass
 * a reader callback to the engine, which alternates between parsing one directive of the format
 * and reading one field from the source. Integers, floating-point numbers and character runs have
 * their own readers, which look one character ahead and give back the one that does not fit.
 * Because a reader undoes only its latest step, a field that fails after several characters leaves
 * the earlier ones consumed. Templates over the character type serve 8-bit and 16-bit text with
 * the same logic.
 */
#include "runtime/Scanf.h"

#include "runtime/TextTables.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Zazi::StdC {
namespace {

// Returned by the width-limited readers when the field width is used up: nothing was read, so
// nothing is given back.
constexpr int32_t kWidthExhausted = -2;

// Kept significant digits of a floating-point field; one more slot holds the mark of dropped
// nonzero digits.
constexpr int32_t kMaxSignificantDigits = 24;
// Payload characters of "nan(...)" are only counted, never kept. A 32nd alphanumeric character
// stands where the ')' must be and fails the field.
constexpr int32_t kMaxNanPayload = 31;
// Beyond this decimal exponent every result is an infinity or zero; the bound keeps the sums small.
constexpr int32_t kExponentClamp = 1000000;

// The step through unsigned char matters where plain char is signed: byte 0xE9 would otherwise
// widen to 0xFFFFFFE9 and be taken for a code far beyond 255.
inline uint32_t Unit(char c) { return static_cast<unsigned char>(c); }
inline uint32_t Unit(char16_t c) { return c; }

// A field of at most a given number of characters over a source.
class FieldReader {
public:
    FieldReader(ScanSource& source, int32_t width) : mSource(source), mLeft(width) {}

    // Gives the next character, or a negative value when there is none. The used-up width has its
    // own value because Back must tell it from an end reported by the source: the source was not
    // touched in the first case.
    int32_t Next() {
        if (mLeft <= 0) return kWidthExhausted;
        --mLeft;
        return mSource.Get();
    }
    // Undoes the latest Next, including its charge against the width. Callers hand back exactly
    // what Next returned, at most once per read, so they need not check for the used-up width
    // themselves.
    void Back(int32_t c) {
        if (c == kWidthExhausted) return;
        ++mLeft;
        mSource.Unget(c);
    }

private:
    ScanSource& mSource;
    int32_t mLeft;
};

// Leaves the source at the first character that is not white space. It works on the source and not
// on a FieldReader, so leading white space does not count against a field's width.
void SkipWhiteSpace(ScanSource& source) {
    // Each pass consumes a character or ends, so the terminator bounds the loop.
    for (;;) {
        const int32_t c = source.Get();
        if (c < 0 || !IsWhiteSpace(static_cast<uint32_t>(c))) {
            source.Unget(c);
            return;
        }
    }
}

// Letters yield 10 to 35 whatever the base, so the caller must also reject values that reach its
// base. The negative end and width marks yield -1 and so end a digit loop without a test of their
// own.
int32_t DigitValue(int32_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return -1;
}

bool IsAsciiAlnum(int32_t c) { return DigitValue(c) >= 0; }

// Matches the rest of a keyword (lower case) without regard to case.
bool MatchWord(FieldReader& field, const char* rest) {
    // Only the character that breaks the match is given back. For "inx" read as "inf", the x
    // returns to the source while i and n stay consumed.
    for (; *rest != '\0'; ++rest) {
        const int32_t c = field.Next();
        if (c < 0 || ToLowerAscii(static_cast<uint32_t>(c)) != static_cast<uint32_t>(*rest)) {
            field.Back(c);
            return false;
        }
    }
    return true;
}

// One bit per code in 32-bit words: 'a' is 97, so word 97 >> 5 = 3 and bit 97 & 31 = 1. Callers
// keep code below 256.
void SetBit(ScanSpec& spec, uint32_t code) { spec.mScanSet[code >> 5] |= 1u << (code & 31); }

void SetAll(ScanSpec& spec, bool value) {
    for (uint32_t& word : spec.mScanSet) word = value ? 0xFFFFFFFFu : 0u;
}

// Parses the set after '['; returns the position after the closing ']', or the terminator (and
// closed = false) when it is missing.
template <typename CharT>
const CharT* ParseScanSet(const CharT* f, ScanSpec& spec, bool& closed) {
    SetAll(spec, false);
    bool complement = false;
    if (*f == '^') {
        complement = true;
        ++f;
    }
    // A ']' or '-' in this position, also right after '^', is an ordinary member: "[]x]" accepts
    // ']' and 'x'. The comparison with first also keeps the f[-1] below from looking in front of
    // the set.
    const CharT* const first = f;
    // Codes above 255 cannot be held in the set; they are skipped, and a range is cut at 255.
    for (; *f != 0; ++f) {
        const uint32_t c = Unit(*f);
        if (c == ']' && f != first) break;
        // A '-' forms a range only between two members in ascending order. In "z-a" or as the last
        // character of the set it is a member itself.
        if (c == '-' && f != first && f[1] != 0 && Unit(f[1]) != ']' && Unit(f[-1]) <= Unit(f[1])) {
            // The code before the '-' is already in; the code after it follows on the next pass.
            const uint32_t low = Unit(f[-1]);
            const uint32_t high = Unit(f[1]);
            // For "a-f" this adds b to e besides the a already present; f is added by the next
            // pass of the outer loop.
            for (uint32_t code = low; code < high && code < 256; ++code) SetBit(spec, code);
            continue;
        }
        if (c < 256) SetBit(spec, c);
    }
    // The loop ends on either ']' or the terminator, and only the first means a complete set. The
    // complement waits until then, because the members have to be collected before they can be
    // inverted.
    closed = *f != 0;
    if (!closed) return f;
    if (complement) {
        for (uint32_t& word : spec.mScanSet) word = ~word;
    }
    return f + 1;
}

// Parses one directive, starting just after its '%', and returns the position behind it. Every
// field is reset first, and mConversion stays 0 unless the whole directive is valid; that 0 is how
// the callers learn of an unknown letter, an unfitting modifier or a format that ends early.
template <typename CharT>
const CharT* ParseSpec(const CharT* f, ScanSpec& spec) {
    spec.mMaxWidth = INT_MAX;
    spec.mModifier = ScanModifier::kNone;
    spec.mConversion = 0;
    spec.mWidthGiven = false;
    spec.mSuppressed = false;
    SetAll(spec, false);
    spec.mDecimalPoint = '.';

    // Only a '%' directly after the first one is the literal. With a '*', width or modifier
    // between them, the second '%' reaches the conversion switch, which does not know it, and the
    // directive is invalid.
    if (*f == '%') {
        spec.mConversion = '%';
        return f + 1;
    }
    if (*f == '*') {
        spec.mSuppressed = true;
        ++f;
    }
    if (IsDigit(Unit(*f))) {
        spec.mWidthGiven = true;
        int64_t width = 0;
        // The width is held at INT_MAX on each pass, so the next multiplication by 10 stays far
        // inside 64 bits however many digits the format has.
        for (; IsDigit(Unit(*f)); ++f) {
            width = width * 10 + (Unit(*f) - '0');
            if (width > INT_MAX) width = INT_MAX;
        }
        spec.mMaxWidth = static_cast<int32_t>(width);
    }

    switch (Unit(*f)) {
        case 'h':
            ++f;
            if (*f == 'h') {
                ++f;
                spec.mModifier = ScanModifier::kHH;
            } else {
                spec.mModifier = ScanModifier::kH;
            }
            break;
        case 'l':
            ++f;
            if (*f == 'l') {
                ++f;
                spec.mModifier = ScanModifier::kLL;
            } else {
                spec.mModifier = ScanModifier::kL;
            }
            break;
        case 'j': ++f; spec.mModifier = ScanModifier::kJ; break;
        case 'z': ++f; spec.mModifier = ScanModifier::kZ; break;
        case 't': ++f; spec.mModifier = ScanModifier::kT; break;
        case 'L': ++f; spec.mModifier = ScanModifier::kBigL; break;
        case 'I': {
            ++f;
            const uint32_t a = Unit(f[0]);
            // Each further character is looked at only if the one before it is not the terminator,
            // so a format ending in "%I" or "%I1" is not read past its end.
            const uint32_t b = a != 0 ? Unit(f[1]) : 0;
            const uint32_t c = b != 0 ? Unit(f[2]) : 0;
            if (a == '8') {
                f += 1;
                spec.mModifier = ScanModifier::kI8;
            } else if (a == '1' && b == '6') {
                f += 2;
                spec.mModifier = ScanModifier::kI16;
            } else if (a == '3' && b == '2') {
                f += 2;
                spec.mModifier = ScanModifier::kI32;
            } else if (a == '6' && b == '4') {
                f += 2;
                spec.mModifier = ScanModifier::kI64;
            } else if (a == '1' && b == '2' && c == '8') {
                f += 3;
                spec.mModifier = ScanModifier::kI128;
            } else {
                return f;
            }
            break;
        }
        default: break;
    }

    const uint32_t conversion = Unit(*f);
    if (conversion == 0) return f;
    ++f;
    const ScanModifier m = spec.mModifier;
    bool valid = false;
    switch (conversion) {
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
            valid = m == ScanModifier::kNone || m == ScanModifier::kL || m == ScanModifier::kBigL;
            break;
        case 'c': case 'C': case 's': case 'S': case '[':
            valid = m == ScanModifier::kNone || m == ScanModifier::kH || m == ScanModifier::kL ||
                    m == ScanModifier::kI8 || m == ScanModifier::kI16 || m == ScanModifier::kI32;
            if (!valid) break;
            if (conversion == '[') {
                bool closed = false;
                f = ParseScanSet(f, spec, closed);
                // An unclosed set returns with mConversion still 0, which makes the directive
                // invalid; the partly collected members are cleared as well.
                if (!closed) {
                    SetAll(spec, false);
                    return f;
                }
            } else if (conversion == 's' || conversion == 'S') {
                SetAll(spec, true);
                // The set for s is everything but tab, line feed, vertical tab, form feed,
                // carriage return and space. ReadChars then needs no separate rule for where a
                // word ends.
                for (uint32_t code : {9u, 10u, 11u, 12u, 13u, 32u}) spec.mScanSet[code >> 5] &= ~(1u << (code & 31));
            } else {
                SetAll(spec, true);
            }
            break;
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'b': case 'n':
            valid = m != ScanModifier::kBigL;
            break;
        case 'p':
            valid = true;
            // Whatever modifier was written is accepted and replaced, so p has a single form for
            // the code that uses the spec.
            spec.mModifier = ScanModifier::kI32;
            break;
        default: break;
    }
    if (valid) spec.mConversion = static_cast<char>(conversion);
    return f;
}

// Keeps the low bytes of value, which is right for signed targets too: -1 arrives as 64 one bits
// and is stored as 0xFF in one byte. The copy puts no alignment demand on the destination.
template <typename T>
void StoreAs(void* destination, uint64_t value) {
    const T narrowed = static_cast<T>(value);
    std::memcpy(destination, &narrowed, sizeof(T));
}

// The modifier alone decides how many bytes are written, so it must match the type the caller's
// pointer refers to. A single l falls to the default and writes four bytes, the same as no
// modifier.
void StoreInteger(void* destination, ScanModifier modifier, uint64_t value) {
    if (destination == nullptr) return;
    switch (modifier) {
        case ScanModifier::kHH:
        case ScanModifier::kI8: StoreAs<uint8_t>(destination, value); break;
        case ScanModifier::kH:
        case ScanModifier::kI16: StoreAs<uint16_t>(destination, value); break;
        case ScanModifier::kLL:
        case ScanModifier::kJ:
        case ScanModifier::kI64: StoreAs<uint64_t>(destination, value); break;
        // size_t and ptrdiff_t are native here; a 32-bit store would leave half of them stale.
        case ScanModifier::kZ:
        case ScanModifier::kT: StoreAs<size_t>(destination, value); break;
        case ScanModifier::kI128: break;
        default: StoreAs<uint32_t>(destination, value); break;
    }
}

// index counts units, not bytes. A null destination marks a suppressed field: nothing is written,
// but the caller's counting and limits run on unchanged.
void StoreUnit(void* destination, int32_t index, int32_t unitSize, uint32_t value) {
    if (destination == nullptr) return;
    char* at = static_cast<char*>(destination) + static_cast<size_t>(index) * static_cast<size_t>(unitSize);
    if (unitSize == 1) {
        StoreAs<uint8_t>(at, value);
    } else if (unitSize == 2) {
        StoreAs<uint16_t>(at, value);
    } else {
        StoreAs<uint32_t>(at, value);
    }
}

// Returns the number of bytes written, at most 3, which is enough for a 16-bit unit. For 0x20AC
// the bytes are 0xE2, 0x82 and 0xAC.
int32_t EncodeUtf8(uint32_t c, uint8_t* out) {
    if (c < 0x80) {
        out[0] = static_cast<uint8_t>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
        out[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        return 2;
    }
    out[0] = static_cast<uint8_t>(0xE0 | ((c >> 12) & 0x0F));
    out[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 3;
}

// Reads the continuation bytes of the sequence that lead starts; -1 when it is broken
// (bad lead or continuation byte, early end, overlong form or a value beyond U+10FFFF).
int32_t DecodeUtf8(ScanSource& source, int32_t lead) {
    // The bound check keeps lead inside the length table. A length below 2 means that lead cannot
    // start a sequence of several bytes.
    const int32_t length = lead < 256 ? Utf8LeadLength[static_cast<size_t>(lead)] : 0;
    if (length < 2) return -1;
    uint32_t value = static_cast<uint32_t>(lead);
    for (int32_t i = 1; i < length; ++i) {
        const int32_t c = source.Get();
        if (c < 0x80 || c > 0xBF) return -1;
        // The marker bits of the bytes are added in along with the payload and taken off in one
        // subtraction afterwards. For 0xC3 0xA9 the sum is 0x3169; the markers make up 0x3080 of
        // it, which leaves 0xE9.
        value = (value << 6) + static_cast<uint32_t>(c);
    }
    value -= Utf8MarkerSum[length];
    if (value < Utf8MinValue[length] || value >= Utf8LimitValue[length]) return -1;
    return static_cast<int32_t>(value);
}

// kEmpty means that no character could be stored and ends the scan like any mismatch, keeping the
// count so far. kBroken means malformed UTF-8 and turns the result of the whole scan into -1.
enum class CharsResult { kStored, kEmpty, kBroken };

// c, s and [: characters of the spec's set into units of the spec's size. limit bounds the
// units written, the terminator (s and [) comes on top of them. A 16-bit character bound for
// 8-bit units is written as UTF-8 only when the whole sequence fits, so that a plain %c never
// writes past its one byte.
template <typename CharT>
CharsResult ReadChars(ScanSource& source, const ScanSpec& spec, void* destination, int32_t limit, bool terminate) {
    const int32_t unitSize = spec.UnitSize();
    int32_t stored = 0;
    while (stored < limit) {
        const int32_t c = source.Get();
        // The test sees the unit as it comes from the source. When 8-bit text is widened, that is
        // the lead byte of a sequence and not the decoded character.
        if (c < 0 || !spec.IsInSet(c)) {
            source.Unget(c);
            break;
        }
        uint32_t character = static_cast<uint32_t>(c);
        if constexpr (sizeof(CharT) == 1) {
            // Bytes bound for bytes pass through undecoded, so UTF-8 text is copied as it is and
            // the width counts bytes.
            if (unitSize == 1) {
                StoreUnit(destination, stored++, 1, character);
                continue;
            }
            if (character >= 0x80) {
                const int32_t decoded = DecodeUtf8(source, c);
                if (decoded < 0) return CharsResult::kBroken;
                character = static_cast<uint32_t>(decoded);
            }
            StoreUnit(destination, stored++, unitSize, character);
        } else {
            if (unitSize != 1) {
                StoreUnit(destination, stored++, unitSize, character);
                continue;
            }
            uint8_t bytes[3];
            const int32_t n = EncodeUtf8(character, bytes);
            // limit counts units written, not characters read. With "%3s" and two characters of
            // two bytes each, the first is stored, and the second stays in the source because 2 is
            // more than the 1 byte left.
            if (n > limit - stored) {
                // The whole sequence or nothing: the character stays for the next directive.
                source.Unget(c);
                break;
            }
            for (int32_t i = 0; i < n; ++i) StoreUnit(destination, stored++, 1, bytes[i]);
        }
    }
    // An empty match writes nothing, not even a terminator, so the destination keeps its old
    // contents. Otherwise the terminator goes to index stored, which can equal limit: the buffer
    // needs room for the width plus one unit.
    if (stored == 0) return CharsResult::kEmpty;
    if (terminate) StoreUnit(destination, stored, unitSize, 0);
    return CharsResult::kStored;
}

// Lets the engine fetch pointer arguments from a list it owns.
struct ArgList {
    // On some platforms va_list is an array type and would decay to a pointer as a parameter.
    // Inside a struct it can be passed by reference, and each va_arg advances this one list.
    va_list mList;
};

// Walks the format until it ends, a directive is invalid or the input does not match, and returns
// the number of fields stored. The answer is -1 only for malformed UTF-8 or for a read error
// before any conversion succeeded; input that merely ends early gives the count reached, which may
// be 0. The reader gets its begin call before the first character and its end call on every way
// out.
template <typename CharT>
int32_t ScanEngine(ScanfReader reader, void* context, const CharT* format, ArgList& args) {
    ScanSource source{reader, context, 0};
    reader(kScanfReaderBegin, static_cast<int32_t>(sizeof(CharT)), context);

    int32_t assigned = 0;
    bool converted = false;
    bool failed = false;  // the engine answers -1
    const CharT* f = format;
    while (f != nullptr && *f != 0) {
        const uint32_t fc = Unit(*f);
        if (IsWhiteSpace(fc)) {
            while (*f != 0 && IsWhiteSpace(Unit(*f))) ++f;
            SkipWhiteSpace(source);
            continue;
        }
        if (fc != '%') {
            ++f;
            const int32_t c = source.Get();
            if (c < 0 || static_cast<uint32_t>(c) != fc) {
                source.Unget(c);
                break;
            }
            continue;
        }

        ScanSpec spec;
        const CharT* next = ParseSpec(f + 1, spec);
        // An invalid directive ends the scan before an argument is taken for it; fields already
        // stored still count.
        if (spec.mConversion == 0) break;
        f = next;
        if (spec.mConversion == '%') {
            // As in the C library, white space before a literal percent sign is passed over.
            SkipWhiteSpace(source);
            const int32_t c = source.Get();
            if (c != '%') {
                source.Unget(c);
                break;
            }
            continue;
        }

        // The pointer is taken before any input is read, in the order of the directives. A
        // suppressed field must not take one, or every later field would be stored through the
        // wrong pointer.
        void* destination = spec.mSuppressed ? nullptr : va_arg(args.mList, void*);
        // n reads no input, so it is handled before the end-of-input test and works after the last
        // character too. It does not raise the returned count.
        if (spec.mConversion == 'n') {
            StoreInteger(destination, spec.mModifier, static_cast<uint64_t>(static_cast<int64_t>(source.mConsumed)));
            continue;
        }
        // A conversion is not started once the reader reports an error or an end already met. The
        // string reader reports an end only after a read has run into the terminator, so each
        // field reader must still cope with finding nothing.
        if (reader(kScanfReaderReadError, 0, context) != 0 || reader(kScanfReaderAtEnd, 0, context) != 0) break;

        bool ok = true;
        switch (spec.mConversion) {
            case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': case 'b': case 'p': {
                int32_t base = 10;
                switch (spec.mConversion) {
                    case 'i': base = 0; break;
                    case 'o': base = 8; break;
                    case 'x': case 'X': case 'p': base = 16; break;
                    case 'b': base = 2; break;
                    default: break;
                }
                uint64_t value = 0;
                ok = ReadInteger(source, spec.mMaxWidth, base, value);
                if (ok && destination != nullptr) {
                    // The spec of p carries the 32-bit modifier, with which StoreInteger would
                    // write four bytes. The pointer is therefore stored by its conversion letter
                    // at its native size.
                    if (spec.mConversion == 'p') {
                        StoreAs<uintptr_t>(destination, value);
                    } else {
                        StoreInteger(destination, spec.mModifier, value);
                    }
                }
                break;
            }
            case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': {
                double value = 0.0;
                bool rangeError = false;
                ok = ReadDouble(source, spec.mMaxWidth, spec.mDecimalPoint, value, rangeError);
                if (ok && destination != nullptr) {
                    if (spec.mModifier == ScanModifier::kNone) {
                        const float narrowed = static_cast<float>(value);
                        std::memcpy(destination, &narrowed, sizeof(narrowed));
                    } else {
                        std::memcpy(destination, &value, sizeof(value));
                    }
                }
                break;
            }
            default: {
                const bool isChar = spec.mConversion == 'c' || spec.mConversion == 'C';
                // As in the C library, only s skips leading white space; c and [ take it as it comes.
                if (!isChar && spec.mConversion != '[') SkipWhiteSpace(source);
                // Without a width, c takes one character, while s and [ run until a character
                // outside their set. A c with a width fills up to that many units and gets no
                // terminator.
                const int32_t limit = isChar && !spec.mWidthGiven ? 1 : spec.mMaxWidth;
                const CharsResult result = ReadChars<CharT>(source, spec, destination, limit, !isChar);
                if (result == CharsResult::kBroken) failed = true;
                ok = result == CharsResult::kStored;
                break;
            }
        }
        if (!ok) break;
        // A suppressed field counts as converted but not as assigned: "%*d" on "5" returns 0, and
        // a later read error no longer turns that into -1.
        converted = true;
        if (!spec.mSuppressed) ++assigned;
    }

    if (!converted && reader(kScanfReaderReadError, 0, context) != 0) failed = true;
    reader(kScanfReaderEnd, 0, context);
    return failed ? -1 : assigned;
}

// Serves a terminated string through the reader protocol. Requests without a case of their own,
// among them the read-error query, answer 0, so a string never reports a read error.
template <typename CharT, typename Context>
int32_t StringReader(int32_t state, int32_t character, void* context) {
    Context& text = *static_cast<Context*>(context);
    switch (state) {
        case kScanfReaderNext: {
            if (text.mEndReached) return -1;
            const uint32_t c = Unit(*text.mPosition);
            if (c == 0) {
                // The position stays on the terminator and only the flag records that the end was
                // read. Pushing back after an end therefore clears the flag without moving;
                // stepping back as well would deliver the last character twice.
                text.mEndReached = true;
                return -1;
            }
            ++text.mPosition;
            return static_cast<int32_t>(c);
        }
        case kScanfReaderPushBack:
            (void)character;
            if (text.mEndReached) {
                text.mEndReached = false;
            } else if (text.mPosition != text.mStart) {
                --text.mPosition;
            }
            return 0;
        case kScanfReaderAtEnd: return text.mEndReached ? 1 : 0;
        default: return 0;
    }
}

// The array is static so that the returned pointer stays valid after the call.
template <typename CharT>
const CharT* EmptyText() {
    static const CharT empty[1] = {0};
    return empty;
}

// Exact powers of ten: a product or quotient of one of them and an integer below 2^53 rounds once.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// 10^22 is the last power of ten a double holds exactly: its odd factor 5^22 is below 2^53, while
// 5^23 is not.
constexpr int32_t kMaxExactPower = 22;
// Any 15-digit integer is below 10^15 and thus below 2^53, so it builds up in a double without
// rounding.
constexpr int32_t kMaxExactDigits = 15;

} // namespace

// A size modifier outranks the letter: "%hS" writes 1-byte units and "%ls" 2-byte ones. Without a
// modifier only the letter counts, not the character type of the format, so a plain %s in a 16-bit
// format still fills an 8-bit buffer.
int32_t ScanSpec::UnitSize() const {
    switch (mModifier) {
        case ScanModifier::kH:
        case ScanModifier::kI8: return 1;
        case ScanModifier::kL:
        case ScanModifier::kI16: return 2;
        case ScanModifier::kI32: return 4;
        default: return (mConversion == 'C' || mConversion == 'S') ? 2 : 1;
    }
}

const char* ParseScanSpec(const char* format, ScanSpec& spec) { return ParseSpec(format, spec); }
const char16_t* ParseScanSpec(const char16_t* format, ScanSpec& spec) { return ParseSpec(format, spec); }

// Skips white space, then reads a sign, a prefix and digits within the width. Base 0 picks the
// base from the text: "0x1F" gives 31, "017" gives 15 and "17" gives 17. The value is left
// untouched on failure, and digits beyond 64 bits wrap around.
bool ReadInteger(ScanSource& source, int32_t width, int32_t base, uint64_t& value) {
    SkipWhiteSpace(source);
    FieldReader field(source, width);
    int32_t c = field.Next();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = field.Next();
    }
    bool sawDigit = false;
    // The leading 0 is itself a digit, so a lone "0" is a valid field. With base 0, "08" reads as
    // 0 in base 8 and the 8 stays in the source.
    if ((base == 0 || base == 16) && c == '0') {
        sawDigit = true;
        c = field.Next();
        if (c == 'x' || c == 'X') {
            base = 16;
            c = field.Next();
        } else if (base == 0) {
            base = 8;
        }
    } else if (base == 0) {
        base = 10;
    }
    uint64_t result = 0;
    for (;;) {
        const int32_t digit = DigitValue(c);
        if (digit < 0 || digit >= base) break;
        result = result * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        sawDigit = true;
        c = field.Next();
    }
    field.Back(c);
    if (!sawDigit) return false;
    // Unsigned negation gives the two's complement pattern, so the same 64 bits serve signed and
    // unsigned destinations once StoreInteger narrows them.
    value = negative ? 0 - result : result;
    return true;
}

// Accepts infinities, NaNs and decimal numbers. A decimal is collected as significant digits and a
// power of ten, and DigitsToDouble makes the value from them. False means that no number was found
// and value is unchanged.
bool ReadDouble(ScanSource& source, int32_t width, char decimalPoint, double& value, bool& rangeError) {
    rangeError = false;
    SkipWhiteSpace(source);
    FieldReader field(source, width);
    int32_t c = field.Next();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = field.Next();
    }

    if (c == 'i' || c == 'I') {
        if (!MatchWord(field, "nf")) return false;
        c = field.Next();
        if (c == 'i' || c == 'I') {
            if (!MatchWord(field, "nity")) return false;
        } else {
            field.Back(c);
        }
        value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }
    if (c == 'n' || c == 'N') {
        if (!MatchWord(field, "an")) return false;
        c = field.Next();
        if (c == '(') {
            int32_t length = 0;
            for (c = field.Next(); IsAsciiAlnum(c) && length < kMaxNanPayload; c = field.Next()) ++length;
            if (c != ')') {
                field.Back(c);
                return false;
            }
        } else {
            field.Back(c);
        }
        value = negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
        return true;
    }

    // The number is the kept digits, read as an integer, times 10^exponent. "0.00125" keeps "125":
    // two zeros after the point and three digits each lower the exponent by one, giving 125 *
    // 10^-5.
    char digits[kMaxSignificantDigits + 1];
    int32_t count = 0;
    int32_t exponent = 0;
    bool sawDigit = false;
    bool droppedNonZero = false;
    for (; IsDigit(static_cast<uint32_t>(c)); c = field.Next()) {
        sawDigit = true;
        // Leading zeros are valid digits but must not take up slots, or a long run of them would
        // push out the significant ones.
        if (count == 0 && c == '0') continue;
        if (count < kMaxSignificantDigits) {
            digits[count++] = static_cast<char>(c);
        } else {
            // An integer digit that no longer fits still makes the number ten times larger, so the
            // exponent takes its place. A dropped digit after the point changes no exponent, only
            // the mark of a nonzero tail.
            if (exponent < kExponentClamp) ++exponent;
            droppedNonZero |= c != '0';
        }
    }
    if (c == static_cast<unsigned char>(decimalPoint)) {
        for (c = field.Next(); IsDigit(static_cast<uint32_t>(c)); c = field.Next()) {
            sawDigit = true;
            if (count == 0 && c == '0') {
                if (exponent > -kExponentClamp) --exponent;
            } else if (count < kMaxSignificantDigits) {
                digits[count++] = static_cast<char>(c);
                --exponent;
            } else {
                droppedNonZero |= c != '0';
            }
        }
    }
    if (!sawDigit) {
        field.Back(c);
        return false;
    }
    if (c == 'e' || c == 'E') {
        // Like the C library, an exponent mark without digits is taken and ignored.
        c = field.Next();
        bool negativeExponent = false;
        if (c == '+' || c == '-') {
            negativeExponent = c == '-';
            c = field.Next();
        }
        int32_t written = 0;
        for (; IsDigit(static_cast<uint32_t>(c)); c = field.Next()) {
            // Growth stops once the bound is reached, so written stays below 10,000,000 and the
            // sum with exponent fits 32 bits for any number of exponent digits.
            if (written < kExponentClamp) written = written * 10 + (c - '0');
        }
        exponent += negativeExponent ? -written : written;
    }
    field.Back(c);

    // A nonzero tail beyond the kept digits becomes one more digit, so that a cut that lands on
    // a halfway point between two doubles still rounds the way the full text would.
    if (droppedNonZero) {
        digits[count++] = '1';
        --exponent;
    }
    // Trailing zeros move into the exponent, which brings more numbers within reach of the exact
    // path: a 1 followed by eighteen zeros becomes the digit 1 with exponent 18. If only zeros
    // were read, count is 0 here and the result is a signed zero.
    while (count > 0 && digits[count - 1] == '0') {
        --count;
        ++exponent;
    }
    value = DigitsToDouble(digits, count, exponent, negative, rangeError);
    return true;
}

// Computes digits * 10^exponent. The digits are characters '0' to '9' without a leading zero,
// because the range test takes the first one as the magnitude. rangeError is set for an overflow
// and for a nonzero number that ends up as zero or below the smallest normal double.
double DigitsToDouble(const char* digits, int32_t count, int32_t exponent, bool negative, bool& rangeError) {
    rangeError = false;
    if (count <= 0) return negative ? -0.0 : 0.0;
    const double sign = negative ? -1.0 : 1.0;
    // Decimal exponent of the leading digit: outside these bounds the result is certain.
    const int64_t leading = static_cast<int64_t>(exponent) + count - 1;
    // "15" with exponent -1 has leading exponent 0, as 1.5 should. From 10^309 on nothing fits a
    // double, and below 10^-324 everything rounds to zero; values between these bounds are left to
    // the conversion itself.
    if (leading > 308) {
        rangeError = true;
        return sign * std::numeric_limits<double>::infinity();
    }
    if (leading < -324) {
        rangeError = true;
        return sign * 0.0;
    }

    double result;
    // Both operands are exact here, so the single multiplication or division is the only rounding
    // and gives the nearest double. 1.5 is computed as 15 / 10.
    if (count <= kMaxExactDigits && exponent >= -kMaxExactPower && exponent <= kMaxExactPower) {
        double whole = 0.0;
        for (int32_t i = 0; i < count; ++i) whole = whole * 10.0 + (digits[i] - '0');
        result = exponent >= 0 ? whole * kExactPowersOfTen[exponent] : whole / kExactPowersOfTen[-exponent];
    } else {
        // Digits, 'e', sign and exponent: no decimal point, so the locale plays no part.
        char text[kMaxSignificantDigits + 1 + 16];
        int32_t length = 0;
        for (int32_t i = 0; i < count && i <= kMaxSignificantDigits; ++i) text[length++] = digits[i];
        text[length++] = 'e';
        int64_t e = exponent;
        if (e < 0) {
            text[length++] = '-';
            e = -e;
        }
        char reversed[12];
        int32_t n = 0;
        do {
            reversed[n++] = static_cast<char>('0' + e % 10);
            e /= 10;
        } while (e != 0 && n < 12);
        while (n > 0) text[length++] = reversed[--n];
        text[length] = '\0';
        // strtod may set errno on overflow or underflow. The old value is put back, since the
        // caller learns of this through rangeError.
        const int savedErrno = errno;
        result = std::strtod(text, nullptr);
        errno = savedErrno;
    }
    // The sign is applied only afterwards, so result is still non-negative and a single comparison
    // finds subnormal values.
    if (std::isinf(result) || result < DBL_MIN) rangeError = true;
    return sign * result;
}

// Works on a copy of the list, so the caller's args is not advanced and remains the caller's to
// end.
int32_t VscanfCore(ScanfReader reader, void* context, const char* format, va_list args) {
    ArgList list;
    va_copy(list.mList, args);
    const int32_t result = ScanEngine(reader, context, format, list);
    va_end(list.mList);
    return result;
}

int32_t VscanfCore16(ScanfReader reader, void* context, const char16_t* format, va_list args) {
    ArgList list;
    va_copy(list.mList, args);
    const int32_t result = ScanEngine(reader, context, format, list);
    va_end(list.mList);
    return result;
}

int32_t ScanStringReader(int32_t state, int32_t character, void* context) {
    return StringReader<char, ScanStringContext>(state, character, context);
}

int32_t ScanStringReader16(int32_t state, int32_t character, void* context) {
    return StringReader<char16_t, ScanStringContext16>(state, character, context);
}

// A null text is scanned as an empty one. The context lives on this stack frame, which suffices
// because the reader is called only while the scan runs.
int32_t Vsscanf(const char* text, const char* format, va_list args) {
    if (text == nullptr) text = EmptyText<char>();
    ScanStringContext context{text, text, false};
    return VscanfCore(ScanStringReader, &context, format, args);
}

int32_t Sscanf(const char* text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t result = Vsscanf(text, format, args);
    va_end(args);
    return result;
}

// The 16-bit counterpart: text and format both consist of 16-bit units, while each directive still
// chooses the unit size of its own destination.
int32_t Vsscanf16(const char16_t* text, const char16_t* format, va_list args) {
    if (text == nullptr) text = EmptyText<char16_t>();
    ScanStringContext16 context{text, text, false};
    return VscanfCore16(ScanStringReader16, &context, format, args);
}

} // namespace Zazi::StdC
