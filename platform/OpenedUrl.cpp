/*
 * Turns the raw text of a link into an OpenedUrl or refuses it whole. Parse checks length and
 * scheme on the raw text, has Unescape replace the percent escapes, then cuts host, path and query
 * from the result. The parts gather in a local object, so a refused link leaves the output empty.
 */
#include "platform/OpenedUrl.h"

#include <cstring>
#include <strings.h>

namespace Zazi::Brasq {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Replaces the escapes; false for a broken escape or a control character in the result.
bool Unescape(const char* text, size_t length, std::string* out) {
    out->clear();
    out->reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text, so a link ending in "%4" is refused. "%41"
            // gives 4 * 16 + 1 = 65, 'A'.
            const int high = i + 1 < length ? HexValue(text[i + 1]) : -1;
            const int low = i + 2 < length ? HexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0) return false;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
        out->push_back(c);
    }
    return true;
}

} // namespace

bool OpenedUrl::Parse(const char* text, OpenedUrl* out) {
    if (!out) return false;
    *out = OpenedUrl{};
    if (!text) return false;
    const size_t length = strnlen(text, kMaxLength + 1);
    if (length == 0 || length > kMaxLength) return false;
    const size_t schemeLength = sizeof(kGameScheme) - 1;
    if (length <= schemeLength || strncasecmp(text, kGameScheme, schemeLength) != 0 || text[schemeLength] != ':')
        return false;
    OpenedUrl url;
    if (!Unescape(text, length, &url.mText)) return false;
    // The parts come from the replaced text, the way the game reads the link.
    const std::string& all = url.mText;
    // Scheme and colon matched literally, so unescaping left them in place and this index holds in
    // the replaced text too.
    size_t position = schemeLength + 1;
    if (all.compare(position, 2, "//") == 0) {
        position += 2;
        // After the scheme's colon, "//shop/item?id=5#x" gives host "shop", path "/item" and query
        // "id=5".
        const size_t end = all.find_first_of("/?#", position);
        url.mHost = all.substr(position, end == std::string::npos ? std::string::npos : end - position);
        position = end == std::string::npos ? all.size() : end;
    }
    const size_t pathEnd = all.find_first_of("?#", position);
    url.mPath = all.substr(position, pathEnd == std::string::npos ? std::string::npos : pathEnd - position);
    // A '#' that comes first ends the path and leaves the query empty, even with a '?' after it.
    if (pathEnd != std::string::npos && all[pathEnd] == '?') {
        const size_t queryEnd = all.find('#', pathEnd + 1);
        url.mQuery = all.substr(pathEnd + 1, queryEnd == std::string::npos ? std::string::npos : queryEnd - pathEnd - 1);
    }
    *out = std::move(url);
    return true;
}

} // namespace Zazi::Brasq
