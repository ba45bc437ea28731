// Navigations a web page asks for: the allow-list test of a page address and the strict reading
// of the game's script-interface URL. The first line of the input is the script scheme.
#include "palo/widgets/WebView.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kelvstl::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    kelvstl::string scheme = "vududaweb";
    kelvstl::string url = input;
    if (newline != kelvstl::string::npos) {
        scheme = input.substr(0, newline);
        url = input.substr(newline + 1);
    }
    static const bool hostsSet = [] {
        palo2d::experimental::ui::WebView::setAllowedHosts({"events.vududa.example"});
        return true;
    }();
    (void)hostsSet;
    palo2d::experimental::ui::WebView::isAllowedPage(url);
    palo2d::experimental::ui::WebViewCallbackUrl parsed;
    if (palo2d::experimental::ui::WebViewCallbackUrl::parse(url, scheme, &parsed)) {
        // What is read stays within its stated bounds.
        if (parsed.action.empty() || parsed.action.size() > 64 || parsed.parameters.size() > 32) std::abort();
        for (const auto& parameter : parsed.parameters) {
            for (char c : parameter.second) {
                if (static_cast<unsigned char>(c) < 0x20) std::abort();
            }
        }
    }
    return 0;
}
