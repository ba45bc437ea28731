/*
 * Builds a tree of heap-allocated JSON values by recursive descent. Parse copies the text, resets
 * the cursor and the error flag, and starts ParseValue, which picks a parser from the first
 * character; arrays and objects call back into it for their contents. The methods share one
 * cursor, mPosition, and an error flag that stays set until the next Parse. A flagged number or
 * array can still come back non-null, so a caller has to look at HasError as well as at the
 * result. Text after the first value is not examined.
 */
#include "data/savegame/SGJsonReader.h"

#include "data/savegame/SGJsonElement.h"

#include <cmath>
#include <new>

namespace Zazi::SGSystem {
namespace {

bool IsWhitespace(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r'; }

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// Wider than the JSON grammar, which has no leading '+' or leading point; ParseNumber takes both.
bool StartsNumber(char16_t unit) { return unit == u'+' || unit == u'-' || unit == u'.' || IsDigit(unit); }

// Signs are not part of a run. In "1e-5" the run is "1e", which ParseNumber flags, and the cursor
// stops at the '-'.
bool IsNumberRun(char16_t unit) { return IsDigit(unit) || unit == u'.' || unit == u'e' || unit == u'E'; }

// What may follow a literal word.
bool EndsLiteral(char16_t unit) { return IsWhitespace(unit) || unit == u',' || unit == u']' || unit == u'}'; }

} // namespace

SGJsonElement* SGJsonReader::Parse(const kelvstl::string16& text) { return Parse(text.data(), static_cast<uint32_t>(text.size())); }

SGJsonElement* SGJsonReader::Parse(const char16_t* text, uint32_t length) {
    // A null text counts as empty whatever the length, and gives a null result without the error
    // flag.
    if (text) mText.assign(text, length);
    else mText.clear();
    mPosition = 0;
    mError = false;
    // Each container passes its depth plus one to its contents, so the outermost sits at 0, the
    // 256th nested one at 255 is still read, and the 257th is refused.
    return ParseValue(0);
}

void SGJsonReader::SkipWhitespace() {
    while (!AtEnd() && IsWhitespace(Peek())) ++mPosition;
}

// Gives null without setting the flag at the end of the text or at a character that starts no
// value. Arrays and objects turn that null into an error; at the top level it is the sole sign.
SGJsonElement* SGJsonReader::ParseValue(int32_t depth) {
    SkipWhitespace();
    if (AtEnd()) return nullptr;
    const char16_t unit = Peek();
    if (unit == u'"') {
        kelvstl::string16 text;
        ReadString(text);
        return new (std::nothrow) SGJsonString(static_cast<kelvstl::string16&&>(text));
    }
    if (StartsNumber(unit)) return ParseNumber();
    if (unit == u'[' || unit == u'{') {
        if (depth >= kMaxDepth) {
            mError = true;
            return nullptr;
        }
        if (unit == u'[') return ParseArray(depth + 1);
        return ParseObject(depth + 1);
    }
    if (unit == u'f' || unit == u't' || unit == u'n') return ParseLiteral();
    return nullptr;
}

SGJsonElement* SGJsonReader::ParseLiteral() {
    static constexpr struct {
        const char16_t* mWord;
        uint32_t mLength;
        int32_t mKind;  // 0 null, 1 false, 2 true
    } kWords[] = {{u"null", 4, 0}, {u"false", 5, 1}, {u"true", 4, 2}};

    for (const auto& word : kWords) {
        if (mText.compare(mPosition, word.mLength, word.mWord) != 0) continue;
        mPosition += word.mLength;
        // The cursor is already past the word here, so this looks at the unit behind it. "truex"
        // sets the flag yet still gives a true value, while "nullx" gives a null pointer.
        const bool complete = AtEnd() || EndsLiteral(Peek());
        if (!complete) mError = true;
        if (word.mKind == 0) return complete ? new (std::nothrow) SGJsonNull() : nullptr;
        return new (std::nothrow) SGJsonBoolean(word.mKind == 2);
    }
    mError = true;
    return nullptr;
}

// Gathers the digits as one whole number and scales once at the end: "-12.50" becomes 1250 with
// two fraction digits, then 12.5, then -12.5.
SGJsonElement* SGJsonReader::ParseNumber() {
    bool negative = false;
    if (Peek() == u'-') {
        negative = true;
        ++mPosition;
        // A lone '-' gives a flagged zero, not null, and also keeps the code below from going on
        // without a digit, point or '+'.
        if (AtEnd() || !StartsNumber(Peek())) {
            mError = true;
            return new (std::nothrow) SGJsonNumber(0.0);
        }
    }
    // The writer never puts a '+' in front; it is taken as a plain sign so the reader moves on.
    if (!AtEnd() && Peek() == u'+') ++mPosition;

    double value = 0.0;
    bool point = false;
    bool bad = false;
    int32_t fractionDigits = 0;
    while (!AtEnd() && IsNumberRun(Peek())) {
        const char16_t unit = Peek();
        ++mPosition;
        if (IsDigit(unit)) {
            value = value * 10.0 + static_cast<double>(unit - u'0');
            if (point) ++fractionDigits;
        } else if (unit == u'.') {
            // The loop runs on after a second point, so "1.2.3" is consumed whole before it is
            // refused.
            if (point) bad = true;
            point = true;
        } else {
            // Exponents never occur in what the writer produces.
            bad = true;
        }
    }
    if (bad) {
        mError = true;
        return new (std::nothrow) SGJsonNumber(0.0);
    }
    if (point && fractionDigits > 0) value /= std::pow(10.0, fractionDigits);
    return new (std::nothrow) SGJsonNumber(negative ? -value : value);
}

// Appends to out without clearing it, so a caller that reuses a string must empty it first, as
// ParseObject does with name.
void SGJsonReader::ReadString(kelvstl::string16& out) {
    ++mPosition;  // the opening quotation mark
    while (!AtEnd()) {
        const char16_t unit = Peek();
        ++mPosition;
        if (unit == u'"') return;
        if (unit != u'\\') {
            out.push_back(unit);
            continue;
        }
        // A backslash as the very last unit is kept as text, since there is no unit after it to
        // look at.
        if (AtEnd()) {
            out.push_back(unit);
            return;
        }
        const char16_t escaped = Peek();
        ++mPosition;
        switch (escaped) {
        case u'"': out.push_back(u'"'); break;
        case u'/': out.push_back(u'/'); break;
        case u'\\': out.push_back(u'\\'); break;
        case u'b': out.push_back(u'\b'); break;
        case u'f': out.push_back(u'\f'); break;
        case u'n': out.push_back(u'\n'); break;
        case u'r': out.push_back(u'\r'); break;
        case u't': out.push_back(u'\t'); break;
        default:
            // Includes "\u": both units stay as they are.
            out.push_back(u'\\');
            out.push_back(escaped);
            break;
        }
    }
}

SGJsonArray* SGJsonReader::ParseArray(int32_t depth) {
    ++mPosition;  // '['
    auto* array = new (std::nothrow) SGJsonArray();
    if (!array) {
        mError = true;
        return nullptr;
    }
    SkipWhitespace();
    // The empty array needs its own check, because ParseValue gives null at ']' and the loop would
    // take that for an error. For the same reason "[1,]" is flagged and keeps its one element.
    if (!AtEnd() && Peek() == u']') {
        ++mPosition;
        return array;
    }
    for (;;) {
        SGJsonElement* element = ParseValue(depth);
        if (!element) {
            mError = true;
            return array;
        }
        array->Append(element);
        SkipWhitespace();
        if (!AtEnd() && Peek() == u',') {
            ++mPosition;
            continue;
        }
        if (!AtEnd() && Peek() == u']') {
            ++mPosition;
            return array;
        }
        mError = true;
        return array;
    }
}

SGJsonObject* SGJsonReader::ParseObject(int32_t depth) {
    ++mPosition;  // '{'
    auto* object = new (std::nothrow) SGJsonObject();
    if (!object) {
        mError = true;
        return nullptr;
    }
    kelvstl::string16 name;
    for (;;) {
        SkipWhitespace();
        if (AtEnd()) {
            mError = true;
            break;
        }
        // Tested at the top of each round, so this ends both "{}" and an object with a comma
        // before its closing brace.
        if (Peek() == u'}') {
            ++mPosition;
            break;
        }
        if (Peek() != u'"') {
            mError = true;
            break;
        }
        name.clear();
        ReadString(name);
        SkipWhitespace();
        if (AtEnd() || Peek() != u':') {
            mError = true;
            break;
        }
        ++mPosition;
        SGJsonElement* value = ParseValue(depth);
        if (!value) {
            mError = true;
            break;
        }
        // Added before the flag is tested, so that a partly read value already hangs on the object
        // when it is dropped below.
        object->AddMember(name, value);
        if (mError) break;
        SkipWhitespace();
        if (!AtEnd() && Peek() == u',') {
            ++mPosition;
            continue;
        }
        if (!AtEnd() && Peek() == u'}') {
            ++mPosition;
            break;
        }
        mError = true;
        break;
    }
    // The flag may also come from before this object: in "[1.2.3, {}]" the bad number sets it, so
    // the well-formed object is dropped too and the array ends there.
    if (mError) {
        delete object;
        return nullptr;
    }
    return object;
}

} // namespace Zazi::SGSystem
