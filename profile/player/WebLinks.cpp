/*
 * Reduces an address to its bare host and opens it only when that host equals an entry of the list
 * in the settings store. The list's names pass through the same parser as the address, so both
 * sides are compared in one lower-case form. The list is read anew for each address, so changed
 * settings apply to the next link.
 */
#include "profile/player/WebLinks.h"

#include "data/json/JsonUtil.h"
#include "profile/player/StatsLinks.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/Trace.h"

namespace Zazi::RivoriApp::WebLinks {

kelvstl::string HttpsHostOf(const kelvstl::string& address) {
    constexpr char kScheme[] = "https://";
    // sizeof counts the final zero too: 9 - 1 = 8.
    constexpr size_t kSchemeLength = sizeof(kScheme) - 1;
    if (address.size() <= kSchemeLength) return kelvstl::string();
    for (size_t i = 0; i < kSchemeLength; ++i) {
        const char c = address[i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kScheme[i]) return kelvstl::string();
    }
    kelvstl::string host;
    for (size_t i = kSchemeLength; i < address.size(); ++i) {
        const char c = address[i];
        if (c == '/' || c == '?' || c == '#') break;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        // A user part, a port, spaces or anything else make it no plain host.
        if (!letter && !digit && c != '-' && c != '.') return kelvstl::string();
        host += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // The loop above stops where the host ends, so the path and query are checked here. The
    // unsigned cast keeps bytes from 0x80 up from counting as negative and thus below the space.
    for (size_t i = 0; i < address.size(); ++i) {
        if (static_cast<unsigned char>(address[i]) <= ' ') return kelvstl::string();
    }
    return host;
}

kelvstl::vector<kelvstl::string> GetAllowedLinkHosts() {
    kelvstl::vector<kelvstl::string> hosts;
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    auto* list = reinterpret_cast<Json::JsonDomNode*>(store ? store->GetArray(u"ServerLocations.AllowedLinkHosts") : nullptr);
    const int32_t count = GameFoundation::JsonUtil::GetArraySize(list);
    for (int32_t i = 0; i < count && i < 64; ++i) {
        kelvstl::string host;
        if (GameFoundation::JsonUtil::GetString(GameFoundation::JsonUtil::GetArrayElement(list, i), host) && !host.empty()) {
            // A name that is no plain host, such as one with a port, goes in as an empty entry.
            hosts.push_back(HttpsHostOf("https://" + host));
        }
    }
    if (hosts.empty()) hosts.push_back("www.vududa.example");
    return hosts;
}

bool OpenAllowedWebAddress(const kelvstl::string& address) {
    const kelvstl::string host = HttpsHostOf(address);
    bool allowed = false;
    // Whole hosts must match, so a listed name does not cover its subdomains. The test for an
    // empty host keeps a refused address from matching an empty entry.
    for (const kelvstl::string& candidate : GetAllowedLinkHosts()) allowed = allowed || (!host.empty() && candidate == host);
    IUrlOpener* opener = StatsLinks::Get().mUrls;
    if (!allowed || !opener) {
        ZAZI_TRACE(Trace::kTraceKindTrace, "RivoriApp", 0, "OpenAllowedWebAddress: a link that is no https address of an allowed host was not opened");
        return false;
    }
    // The address goes out as it was given, since letter case can matter in a path.
    return opener->OpenUrl(address.c_str());
}

} // namespace Zazi::RivoriApp::WebLinks
