#pragma once
// Parses the UTF-16 JSON text of a save file body into save-game JSON values. Save files come
// from outside, so the reader bounds its nesting and never reads past the text; malformed
// input sets the error flag and gives null or a partial value.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::SGSystem {

class SGJsonElement;
class SGJsonArray;
class SGJsonObject;

class SGJsonReader {
public:
    // Arrays and objects nested deeper than this are refused (error flag, null): the reader
    // recurses, and a field tree is only a few groups deep.
    static constexpr int32_t kMaxDepth = 256;

    SGJsonReader() = default;

    // The value at the start of the text (leading whitespace skipped), or null; the caller owns
    // it. Clears the error flag first. An object in which an error was found is dropped (null);
    // an array keeps the elements read before the error.
    SGJsonElement* Parse(const kelvstl::string16& text);
    SGJsonElement* Parse(const char16_t* text, uint32_t length);

    bool HasError() const { return mError; }

private:
    SGJsonElement* ParseValue(int32_t depth);
    SGJsonElement* ParseLiteral();
    SGJsonElement* ParseNumber();
    SGJsonArray* ParseArray(int32_t depth);
    SGJsonObject* ParseObject(int32_t depth);
    // At an opening quotation mark; leaves the position after the closing one.
    void ReadString(kelvstl::string16& out);
    void SkipWhitespace();
    bool AtEnd() const { return mPosition >= mText.size(); }
    char16_t Peek() const { return mText[mPosition]; }

    kelvstl::string16 mText;
    uint32_t mPosition = 0;
    bool mError = false;
};

} // namespace Zazi::SGSystem
