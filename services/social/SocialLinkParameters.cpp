/*
 * Decodes a link once and then looks up single parameters in the decoded text. PercentDecode comes
 * first and its result goes to FindTargetParameter, because the pairs inside the target's value
 * show their separators only after decoding. The functions keep no state, and a lookup that fails
 * gives an empty string, the same as a key with an empty value.
 */
#include "services/social/SocialLinkParameters.h"

namespace Zazi::RivoriApp::SocialLinkParameters {

namespace {

// Returns -1 for a character that is no hexadecimal digit, so the caller can tell it from the
// digit 0 by sign.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length of "target_url" itself; a shorter text cannot contain it.
constexpr size_t kShortestWithParameters = 10;

} // namespace

std::string PercentDecode(const std::string& text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexDigitValue(text[i + 1]);
            const int low = HexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // "%4A" gives 4 * 16 + 10 = 74, the letter J. The text is decoded in one pass, so
                // "%2541" becomes "%41" and stays so.
                decoded.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        decoded.push_back(text[i]);
    }
    return decoded;
}

std::string FindTargetParameter(const std::string& decoded, const std::string& key) {
    if (decoded.size() < kShortestWithParameters || key.empty()) return std::string();
    const size_t target = decoded.find("target_url");
    if (target == std::string::npos) return std::string();
    // The pairs after the target: the target's own value is a link whose query starts after its
    // "?", and the pairs are separated by "&" (the link's own separators too, once decoded).
    size_t start = target;
    bool first = true;
    // With "target_url=x?ref=notif&token=ab" the first piece is cut to "ref=notif" and the second
    // is "token=ab".
    while (start < decoded.size()) {
        size_t end = decoded.find('&', start);
        if (end == std::string::npos) end = decoded.size();
        std::string pair = decoded.substr(start, end - start);
        if (first) {
            const size_t question = pair.find('?');
            pair = question == std::string::npos ? std::string() : pair.substr(question + 1);
            first = false;
        }
        const size_t equals = pair.find('=');
        if (equals != std::string::npos && pair.compare(0, equals, key) == 0 && equals == key.size()) {
            return pair.substr(equals + 1);
        }
        start = end + 1;
    }
    return std::string();
}

std::string SchemeAndPath(const std::string& url) {
    const size_t cut = url.find_first_of("?#");
    return cut == std::string::npos ? url : url.substr(0, cut);
}

} // namespace Zazi::RivoriApp::SocialLinkParameters
