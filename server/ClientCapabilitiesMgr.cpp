/*
 * Keeps a fixed list of capability entries and joins them into one text on request.
 */
#include "server/ClientCapabilitiesMgr.h"

namespace Zazi::RivoriApp {

ClientCapabilitiesMgr::ClientCapabilitiesMgr() {
    mCapabilities.push_back("music(2)");
    mCapabilities.push_back("facebook(1)");
    mCapabilities.push_back("orbix(1)");
}

kelvstl::string ClientCapabilitiesMgr::GetCapabilityString() const {
    kelvstl::string text;
    for (const kelvstl::string& entry : mCapabilities) {
        // Testing the text so far puts commas between entries only.
        if (!text.empty()) text.push_back(',');
        text += entry;
    }
    return text;
}

} // namespace Zazi::RivoriApp
