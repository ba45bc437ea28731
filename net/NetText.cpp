#include "net/NetText.h"

#include "runtime/TextTables.h"

namespace Zazi::Net {
namespace {

// Folds A to Z only, as the library's other case-insensitive operations do.
inline uint8_t NetFoldCase(char c) { return Zazi::StdC::LowerCaseTable[static_cast<uint8_t>(c)]; }

int32_t NetMatchWildcard(const char* text, const char* pattern, bool noCase) {
    if (text == nullptr || pattern == nullptr) return 1;
    const auto same = [noCase](char a, char b) { return noCase ? NetFoldCase(a) == NetFoldCase(b) : a == b; };
    // The last '*' seen and the text position it is trying; a mismatch after it lets the star
    // take one more character. Earlier stars never need another try: a later star can absorb
    // anything they would.
    const char* starPattern = nullptr;
    const char* starText = nullptr;
    while (*text != 0) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starText = text;
        } else if (*pattern != 0 && same(*pattern, *text)) {
            ++pattern;
            ++text;
        } else if (starPattern != nullptr) {
            pattern = starPattern;
            text = ++starText;
        } else {
            return 1;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0 ? 0 : 1;
}

} // namespace

void NetText::CopyZ(char* destination, const char* source, int32_t size) {
    if (destination == nullptr || size < 1) return;
    int32_t i = 0;
    if (source != nullptr) {
        for (; i < size - 1 && source[i] != 0; ++i) destination[i] = source[i];
    }
    for (; i < size; ++i) destination[i] = 0;
}

int32_t NetText::CopyRangeZ(char* destination, int32_t size, const char* source, int32_t count) {
    if (destination == nullptr || size < 1) return 0;
    int32_t copied = 0;
    if (source != nullptr) {
        while (copied < count && copied < size - 1 && source[copied] != 0) {
            destination[copied] = source[copied];
            ++copied;
        }
    }
    destination[copied] = 0;
    return copied;
}

int32_t NetText::AppendZ(char* destination, const char* source, int32_t size) {
    if (destination == nullptr || size < 1) return 0;
    int32_t length = 0;
    while (length < size - 1 && destination[length] != 0) ++length;
    if (source != nullptr) {
        while (length < size - 1 && *source != 0) destination[length++] = *source++;
    }
    destination[length] = 0;
    return length;
}

int32_t NetText::MatchWildcard(const char* text, const char* pattern) {
    return NetMatchWildcard(text, pattern, false);
}

int32_t NetText::MatchWildcardNoCase(const char* text, const char* pattern) {
    return NetMatchWildcard(text, pattern, true);
}

} // namespace Zazi::Net
