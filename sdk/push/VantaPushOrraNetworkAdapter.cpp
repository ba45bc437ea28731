#include "sdk/push/VantaPushOrraNetworkAdapter.h"

#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/core/VantaNetworkImpl.h"

#include <json/writer.h>

namespace Zazi::Vanta {

namespace {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing past
// U+10FFFF.
bool PushBodyIsUtf8(const std::vector<uint8_t>& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const uint8_t lead = bytes[at];
        size_t extra = 0;
        uint32_t code = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (bytes.size() - at <= extra) return false;
        for (size_t i = 1; i <= extra; ++i) {
            if ((bytes[at + i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (bytes[at + i] & 0x3F);
        }
        static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        at += extra + 1;
    }
    return true;
}

std::shared_ptr<const VantaError> NoNetworkError() {
    return VantaError::errorWithErrorCode(kVantaErrorNoConnection, "The SDK network is not running");
}

} // namespace

std::optional<std::string> VantaPushOrraHttpResponse::bodyAsString() const {
    if (!PushBodyIsUtf8(m_body)) return std::nullopt;
    return std::string(m_body.begin(), m_body.end());
}

VantaPushOrraHttpRequest::VantaPushOrraHttpRequest(const std::string& url, VantaPushOrraTransport transport)
    : m_resource(url), m_request(VantaHttpRequest::requestWithURL(url)), m_transport(std::move(transport)) {}

std::optional<std::string> VantaPushOrraHttpRequest::getValueforHeader(const std::string& header) const {
    auto found = m_headers.find(header);
    if (found == m_headers.end()) return std::nullopt;
    return found->second;
}

void VantaPushOrraHttpRequest::setBody(std::vector<uint8_t> body) {
    m_headers["Content-Length"] = std::to_string(body.size());
    m_request->setData(std::move(body));
}

void VantaPushOrraHttpRequest::setStringBody(const std::string& text) {
    m_headers["Content-Type"] = "application/x-www-form-urlencoded";
    setBody(std::vector<uint8_t>(text.begin(), text.end()));
}

bool VantaPushOrraHttpRequest::setJsonBody(const ::Json::Value& value, std::shared_ptr<const VantaError>* error) {
    if (!value.isObject() && !value.isArray()) {
        if (error) *error = VantaError::errorWithErrorCode(kVantaErrorInvalidParameters, "A JSON body is an object or an array");
        return false;
    }
    ::Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    const std::string text = ::Json::writeString(builder, value);
    m_headers["Content-Type"] = "application/json";
    setBody(std::vector<uint8_t>(text.begin(), text.end()));
    return true;
}

void VantaPushOrraHttpRequest::send(VantaHttpMethod method, ZaziDPHttpCompletion completion) {
    m_request->setMethod(method);
    m_request->setHeaders(m_headers);
    auto answer = [completion = std::move(completion)](int32_t statusCode, VantaBytes data, std::shared_ptr<const VantaError> error) {
        if (!completion) return;
        auto response = std::make_shared<VantaPushOrraHttpResponse>(statusCode, std::move(data), std::move(error));
        VantaMainRunLoop::scheduleTimer(0.0, false, [completion, response] { completion(response); });
    };
    if (m_transport) m_transport(m_request, std::move(answer));
    else VantaPushOrraNetworkAdapter::sendThroughSdkNetwork(m_request, std::move(answer));
}

VantaPushOrraNetworkAdapter::VantaPushOrraNetworkAdapter(VantaPushOrraTransport transport) : m_transport(std::move(transport)) {}

std::shared_ptr<ZaziDPHttpRequestProtocol> VantaPushOrraNetworkAdapter::resource(const std::string& url) {
    return std::make_shared<VantaPushOrraHttpRequest>(url, m_transport);
}

void VantaPushOrraNetworkAdapter::sendThroughSdkNetwork(std::shared_ptr<VantaHttpRequest> request,
                                                        std::function<void(int32_t, VantaBytes, std::shared_ptr<const VantaError>)> answer) {
    std::shared_ptr<VantaNetworkImpl> network = VantaNetworkImpl::getComponent();
    if (!network) {
        answer(0, {}, NoNetworkError());
        return;
    }
    network->sendRequest(std::move(request), [answer](VantaNetworkConnectionHandle& connection) {
        const VantaHttpResponse& response = connection.response();
        answer(response.statusCode(), response.data(), response.error());
    });
}

} // namespace Zazi::Vanta
