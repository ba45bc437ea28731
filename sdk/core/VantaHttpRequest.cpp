#include "sdk/core/VantaHttpRequest.h"

#include <strings.h>

namespace Zazi::Vanta {

namespace {
constexpr const char* kVantaMethodTexts[] = {"GET", "HEAD", "POST", "PUT", "DELETE"};
}

VantaHttpRequest::VantaHttpRequest() { setTimeout(kDefaultTimeout); }

VantaHttpRequest::VantaHttpRequest(std::string url) : m_url(std::move(url)) { setTimeout(kDefaultTimeout); }

std::shared_ptr<VantaHttpRequest> VantaHttpRequest::requestWithURL(const std::string& url) {
    return std::make_shared<VantaHttpRequest>(url);
}

const char* VantaHttpRequest::methodName(int32_t method) {
    return method >= kVantaHttpGet && method <= kVantaHttpDelete ? kVantaMethodTexts[method] : nullptr;
}

VantaHttpMethod VantaHttpRequest::method() const {
    for (int32_t method = kVantaHttpGet; method <= kVantaHttpDelete; ++method) {
        if (m_methodText == kVantaMethodTexts[method]) return static_cast<VantaHttpMethod>(method);
    }
    VantaLog::getComponent().write(kVantaLogFatal, this, "Unknown HTTP method %s", m_methodText.c_str());
    return kVantaHttpGet;
}

void VantaHttpRequest::setMethod(int32_t method) {
    const char* text = methodName(method);
    if (!text) {
        VantaLog::getComponent().write(kVantaLogFatal, this, "Unknown HTTPMethod enum %d", method);
        return;
    }
    m_methodText = text;
}

std::optional<std::string> VantaSystemResponse::header(const std::string& name) const {
    for (const auto& [key, value] : mHeaders) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return std::nullopt;
}

std::optional<std::string> VantaHttpResponseImpl::url() const {
    if (!m_systemResponse) return std::nullopt;
    return m_systemResponse->mUrl;
}

} // namespace Zazi::Vanta
