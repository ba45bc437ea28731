#include "engine3d/io/XmlMarkup.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Zazi::Engine3D {

bool IsCompleteXmlMarkup(const char* text, size_t size) {
    const std::string_view doc(text ? text : "", text ? size : 0);
    // A declaration or comment ends at the '>' that balances the '<'s inside it; the stock
    // reader takes its text as if it were a comment and reads outside the buffer when fewer
    // than four characters stand between "<!" and that '>' ("<!x>", "<!-->"), or when no '>'
    // balances it. Where the reader sees one depends on how it paired the quotes before, so
    // every "<!" is checked, also one that would stand inside an attribute value. One pass from
    // the end: suffix is the count of '<' less the count of '>' from p on, highest the largest
    // such count further right; "<!" at p - 2 is balanced when highest reaches suffix + 1.
    int64_t suffix = 0;
    int64_t highest = INT64_MIN;
    const size_t first = doc.find("<!");
    for (size_t p = first == std::string_view::npos ? 0 : doc.size(); p-- > first;) {
        highest = std::max(highest, suffix);
        suffix += doc[p] == '<' ? 1 : doc[p] == '>' ? -1 : 0;
        if (p < 2 || doc[p - 2] != '<' || doc[p - 1] != '!' || doc.substr(p - 2).starts_with("<![CDATA[")) continue;
        if (highest < suffix + 1) return false;
        int depth = 1;
        for (size_t k = p; k < p + 4 && k < doc.size(); ++k) {
            if (doc[k] == '<') ++depth;
            else if (doc[k] == '>' && --depth == 0) return false;
        }
    }
    size_t at = 0;
    while ((at = doc.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = doc.substr(at);
        const char* closer = nullptr;
        if (rest.starts_with("<!--"))
            closer = "-->";
        else if (rest.starts_with("<![CDATA["))
            closer = "]]>";
        else if (rest.starts_with("<?"))
            closer = "?>";
        if (closer) {
            const size_t end = doc.find(closer, at + 2);
            if (end == std::string_view::npos) return false;
            at = end + std::strlen(closer);
            continue;
        }
        // A tag: '>' outside quotes ends it.
        char quote = 0;
        size_t i = at + 1;
        for (; i < doc.size(); ++i) {
            const char c = doc[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (i >= doc.size()) return false;
        at = i + 1;
    }
    return true;
}

void AppendXmlStopTrailer(std::vector<char>& bytes) {
    static const char kTrailer[] = "\n = \"\" '' --> ]]> ?> > > >\n";
    const auto at = [&](size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u; };
    size_t width = 1;
    bool bigEndian = false;
    if (at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0) {
        width = 4;
    } else if (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) {
        width = 4;
        bigEndian = true;
    } else if (at(0) == 0xFF && at(1) == 0xFE) {
        width = 2;
    } else if (at(0) == 0xFE && at(1) == 0xFF) {
        width = 2;
        bigEndian = true;
    }
    // Whole code units first, so that the trailer's characters are read as themselves.
    while (bytes.size() % width != 0) bytes.push_back(0x20);
    for (const char* c = kTrailer; *c; ++c) {
        for (size_t b = 0; b < width; ++b) {
            const bool low = bigEndian ? b == width - 1 : b == 0;
            bytes.push_back(low ? *c : '\0');
        }
    }
}

} // namespace Zazi::Engine3D
