// A link the game was opened with, as the social layer reads it: its target parameters, its
// loggable part and its query pairs. Whatever the link, the readers end, the loggable part is a
// prefix free of the query, decoding never grows the text, and a parameter found is a part of
// the decoded link.
#include "services/social/FacebookSession.h"
#include "services/social/SocialLinkParameters.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    namespace Link = Zazi::RivoriApp::SocialLinkParameters;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string decoded = Link::PercentDecode(text);
    if (decoded.size() > text.size()) std::abort();
    const std::string loggable = Link::SchemeAndPath(decoded);
    if (decoded.compare(0, loggable.size(), loggable) != 0 || loggable.find_first_of("?#") != std::string::npos) std::abort();
    for (const char* key : {"ref", "token", "target_url", ""}) {
        const std::string value = Link::FindTargetParameter(decoded, key);
        if (!value.empty() && decoded.find(value) == std::string::npos) std::abort();
    }
    for (const auto& [key, value] : Zazi::RivoriApp::FacebookSession::parseURLParams(text)) {
        if (key.size() > text.size() || value.size() > text.size()) std::abort();
    }
    return 0;
}
