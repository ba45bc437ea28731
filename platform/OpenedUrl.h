#pragma once
// An URL handed to the application from outside (a link that opened the game). It is read
// once, where it enters, and only a well-formed link of the game's own scheme goes further:
// listeners get its parts, never the raw text.
#include <cstddef>
#include <string>

namespace Zazi::Brasq {

struct OpenedUrl {
    // The game's own scheme, compared without regard to case.
    static constexpr const char kGameScheme[] = "VududaDezorApp";
    // Longer texts are refused whole rather than cut.
    static constexpr size_t kMaxLength = 2048;

    std::string mText;   // the link with percent escapes replaced, as the game reads it
    std::string mHost;   // after "//", up to the first '/', '?' or '#'; may be empty
    std::string mPath;   // from the first '/' after the host, up to '?' or '#'
    std::string mQuery;  // after '?', up to '#'

    // False (the output cleared) for a null or empty text, one longer than kMaxLength, another
    // scheme, a bad percent escape, or any control character or NUL once escapes are replaced.
    static bool Parse(const char* text, OpenedUrl* out);
};

} // namespace Zazi::Brasq
