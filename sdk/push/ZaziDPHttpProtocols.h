#pragma once
// What the push client asks of an HTTP layer: a client that makes requests for a URL, requests
// that take headers and a body and are sent with a method, and the response a completion gets.
// Sending is asynchronous only.
#include "sdk/core/VantaError.h"

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class ZaziDPHttpResponseProtocol {
public:
    virtual ~ZaziDPHttpResponseProtocol() = default;
    // 0 when the exchange failed before an answer came.
    virtual int32_t statusCode() const = 0;
    virtual const std::vector<uint8_t>& body() const = 0;
    virtual std::shared_ptr<const VantaError> error() const = 0;
    // The body as UTF-8 text; none when it is not valid UTF-8.
    virtual std::optional<std::string> bodyAsString() const = 0;
};

using ZaziDPHttpCompletion = std::function<void(std::shared_ptr<ZaziDPHttpResponseProtocol>)>;

class ZaziDPHttpRequestProtocol {
public:
    virtual ~ZaziDPHttpRequestProtocol() = default;
    virtual const std::string& resource() const = 0;
    virtual void setValue(const std::string& value, const std::string& header) = 0;
    virtual std::optional<std::string> getValueforHeader(const std::string& header) const = 0;
    // Sets "Content-Length" too.
    virtual void setBody(std::vector<uint8_t> body) = 0;
    virtual const std::vector<uint8_t>& body() const = 0;
    // A form body: "Content-Type" application/x-www-form-urlencoded.
    virtual void setStringBody(const std::string& text) = 0;
    // A JSON body, pretty-printed: "Content-Type" application/json. False, with the error, when the
    // value is not an object or an array.
    virtual bool setJsonBody(const ::Json::Value& value, std::shared_ptr<const VantaError>* error) = 0;
    // Without a completion the answer is dropped.
    virtual void getAsync(ZaziDPHttpCompletion completion = {}) = 0;
    virtual void postAsync(ZaziDPHttpCompletion completion = {}) = 0;
    virtual void putAsync(ZaziDPHttpCompletion completion = {}) = 0;
    virtual void deleteAsync(ZaziDPHttpCompletion completion = {}) = 0;
};

class ZaziDPHttpClientProtocol {
public:
    virtual ~ZaziDPHttpClientProtocol() = default;
    virtual std::shared_ptr<ZaziDPHttpRequestProtocol> resource(const std::string& url) = 0;
};

} // namespace Zazi::Vanta
