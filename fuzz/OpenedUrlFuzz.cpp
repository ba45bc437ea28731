// A link handed to the application from outside, as the host reads it before anything else
// sees it: a link that passes is bounded, free of control characters, and its host, path and
// query are found in its text.
#include "platform/OpenedUrl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Zazi::Brasq::OpenedUrl url;
    if (!Zazi::Brasq::OpenedUrl::Parse(text.c_str(), &url)) {
        if (!url.mText.empty() || !url.mHost.empty() || !url.mPath.empty() || !url.mQuery.empty()) std::abort();
        return 0;
    }
    if (url.mText.empty() || url.mText.size() > Zazi::Brasq::OpenedUrl::kMaxLength) std::abort();
    for (const char c : url.mText) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) std::abort();
    }
    for (const std::string* part : {&url.mHost, &url.mPath, &url.mQuery}) {
        if (!part->empty() && url.mText.find(*part) == std::string::npos) std::abort();
    }
    return 0;
}
