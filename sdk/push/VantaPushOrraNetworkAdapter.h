#pragma once
// The push client's HTTP layer over the SDK's network component: a request keeps its headers
// apart and hands them to the SDK request when it is sent; the answer reaches the completion on
// the main thread, where the push component lives (the SDK network completes on its worker).
//
// The transport is a seam: by default the SDK network component sends the request; a test hands
// the adapter a transport of its own.
#include "sdk/core/VantaHttpRequest.h"
#include "sdk/push/ZaziDPHttpProtocols.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Zazi::Vanta {

class VantaPushOrraHttpResponse final : public ZaziDPHttpResponseProtocol {
public:
    VantaPushOrraHttpResponse(int32_t statusCode, std::vector<uint8_t> body, std::shared_ptr<const VantaError> error)
        : m_statusCode(statusCode), m_body(std::move(body)), m_error(std::move(error)) {}

    int32_t statusCode() const override { return m_statusCode; }
    const std::vector<uint8_t>& body() const override { return m_body; }
    std::shared_ptr<const VantaError> error() const override { return m_error; }
    std::optional<std::string> bodyAsString() const override;

private:
    int32_t m_statusCode;
    std::vector<uint8_t> m_body;
    std::shared_ptr<const VantaError> m_error;
};

// Sends a prepared SDK request; the answer handler may run on any thread.
using VantaPushOrraTransport =
    std::function<void(std::shared_ptr<VantaHttpRequest> request,
                       std::function<void(int32_t statusCode, VantaBytes data, std::shared_ptr<const VantaError> error)> answer)>;

class VantaPushOrraHttpRequest final : public ZaziDPHttpRequestProtocol {
public:
    VantaPushOrraHttpRequest(const std::string& url, VantaPushOrraTransport transport);

    const std::string& resource() const override { return m_resource; }
    const std::shared_ptr<VantaHttpRequest>& request() const { return m_request; }
    void setValue(const std::string& value, const std::string& header) override { m_headers[header] = value; }
    std::optional<std::string> getValueforHeader(const std::string& header) const override;
    const VantaHttpHeaders& headers() const { return m_headers; }
    void setBody(std::vector<uint8_t> body) override;
    const std::vector<uint8_t>& body() const override { return m_request->data(); }
    void setStringBody(const std::string& text) override;
    bool setJsonBody(const ::Json::Value& value, std::shared_ptr<const VantaError>* error) override;
    void getAsync(ZaziDPHttpCompletion completion = {}) override { send(kVantaHttpGet, std::move(completion)); }
    void postAsync(ZaziDPHttpCompletion completion = {}) override { send(kVantaHttpPost, std::move(completion)); }
    void putAsync(ZaziDPHttpCompletion completion = {}) override { send(kVantaHttpPut, std::move(completion)); }
    void deleteAsync(ZaziDPHttpCompletion completion = {}) override { send(kVantaHttpDelete, std::move(completion)); }

private:
    void send(VantaHttpMethod method, ZaziDPHttpCompletion completion);

    std::string m_resource;
    std::shared_ptr<VantaHttpRequest> m_request;
    VantaHttpHeaders m_headers;
    VantaPushOrraTransport m_transport;
};

class VantaPushOrraNetworkAdapter final : public ZaziDPHttpClientProtocol {
public:
    // No transport: the SDK network component's.
    explicit VantaPushOrraNetworkAdapter(VantaPushOrraTransport transport = {});

    std::shared_ptr<ZaziDPHttpRequestProtocol> resource(const std::string& url) override;

    // The SDK network component's transport: an error answer at once when there is none.
    static void sendThroughSdkNetwork(std::shared_ptr<VantaHttpRequest> request,
                                      std::function<void(int32_t, VantaBytes, std::shared_ptr<const VantaError>)> answer);

private:
    VantaPushOrraTransport m_transport;
};

} // namespace Zazi::Vanta
