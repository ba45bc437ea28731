#include "engine3d/io/XmlMarkup.h"

#include <cstring>
#include <string_view>

namespace Zazi::Engine3D {

bool IsCompleteXmlMarkup(const char* text, size_t size) {
    const std::string_view doc(text ? text : "", text ? size : 0);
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

} // namespace Zazi::Engine3D
