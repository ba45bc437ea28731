#pragma once
// Text services of the UI engine: formatting into a string, UTF-8 to UTF-16 (labels and font
// atlases lay out UTF-16 units), character counts (text fields limit their length by them), an
// editable sequence of UTF-8 characters (a text field's cursor edits), and the white-space and
// CJK tests of the label's line breaking. Text that is not legal UTF-8 is never half
// converted: it converts to nothing and counts 0 characters.
#include "runtime/kelvstl/containers.h"

#include <cstddef>

namespace palo2d::StringUtils {

// Formats into a scratch block of 100 KiB made for the call: output beyond 102399 bytes is cut.
// The format is the caller's own text, never data.
kelvstl::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True with the UTF-16 form in out (surrogate pairs above U+FFFF); false with out untouched
// when the text holds an illegal or cut sequence. An empty text empties out.
bool UTF8ToUTF16(const kelvstl::string& utf8, kelvstl::string16& out);
// Characters up to the first zero byte; 0 for a text holding an illegal or cut sequence.
int getCharacterCountInUTF8String(const kelvstl::string& utf8);

bool isUnicodeSpace(char16_t ch);
bool isCJKUnicode(char16_t ch);

class StringUTF8 {
public:
    struct CharUTF8 {
        // The 1 to 4 bytes of one character.
        kelvstl::string bytes;
    };
    using CharUTF8Store = kelvstl::vector<CharUTF8>;

    StringUTF8() = default;

    // Splits the text into characters up to its first zero byte; an illegal text leaves the
    // sequence empty.
    void replace(const kelvstl::string& text);
    size_t length() const { return mString.size(); }
    kelvstl::string getAsCharSequence() const;
    // False when there is no character at position.
    bool deleteChar(size_t position);
    // Inserts the text's characters before position (at the end when position is the length);
    // false when position is past the end. An illegal text inserts nothing and still succeeds.
    bool insert(size_t position, const kelvstl::string& text);

private:
    CharUTF8Store mString;
};

} // namespace palo2d::StringUtils
