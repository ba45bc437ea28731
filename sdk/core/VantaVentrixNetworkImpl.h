#pragma once
// Every call from the SDK to its own backend: a request that carries the SDK headers, a URL of a
// service's base URL (https only), an API path and the standard query parameters, and an
// optional JSON body; a connection that runs it over the network component and reads the
// reply's JSON and its "resultCode" (below 0 is a "VentrixServerError"); and the component that
// keeps the session id and holds requests back until the backend environment data exists.
#include "sdk/core/VantaComponent.h"
#include "sdk/core/VantaHttpRequest.h"
#include "sdk/core/VantaLog.h"
#include "sdk/core/VantaNetworkConnection.h"
#include "sdk/core/VantaOperationalTelemetryDispatchImpl.h"

#include <json/value.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Zazi::Vanta {

class VantaVentrixNetworkConnection;

class VantaVentrixRequest final : public VantaLogSource {
public:
    using Preparer = std::function<void(VantaVentrixRequest&)>;
    using Parameters = std::map<std::string, std::string>;

    VantaVentrixRequest(std::string api, VantaHttpMethod method, Preparer preparer = nullptr);

    const char* getLogSourceTitle() const override { return "VentrixNetwork"; }

    const std::shared_ptr<VantaHttpRequest>& httpRequest() const { return m_httpRequest; }
    const std::string& baseUrl() const { return m_baseUrl; }
    void setBaseUrl(std::string baseUrl) { m_baseUrl = std::move(baseUrl); }
    const std::string& api() const { return m_api; }
    const Parameters& urlParameters() const { return m_urlParameters; }
    void setUrlParameters(Parameters parameters) { m_urlParameters = std::move(parameters); }
    const ::Json::Value& jsonData() const { return m_jsonData; }
    void setJsonData(::Json::Value data) { m_jsonData = std::move(data); }
    VantaHttpMethod method() const { return m_httpRequest->method(); }
    const Preparer& prepareRequestCallback() const { return m_prepareRequestCallback; }

    void prepare(const std::shared_ptr<VantaVentrixNetworkConnection>& connection);
    // A preparer calls this once it has filled in the request.
    void send();
    // Fills in the URL and the body; the error when the request can't be sent.
    std::shared_ptr<const VantaError> build();

private:
    std::shared_ptr<VantaHttpRequest> m_httpRequest;
    std::string m_baseUrl;
    std::string m_api;
    Parameters m_urlParameters;
    ::Json::Value m_jsonData;
    Preparer m_prepareRequestCallback;
    std::weak_ptr<VantaVentrixNetworkConnection> m_connection;
};

class VantaVentrixResponseImpl {
public:
    void parseData();
    bool isCompleted() const { return m_httpResponse && m_httpResponse->isCompleted(); }
    std::shared_ptr<const VantaError> error() const;
    const std::optional<::Json::Value>& jsonData() const { return m_jsonData; }
    const std::shared_ptr<const VantaHttpResponse>& httpResponse() const { return m_httpResponse; }
    void setHttpResponse(std::shared_ptr<const VantaHttpResponse> response) { m_httpResponse = std::move(response); }

private:
    std::shared_ptr<const VantaHttpResponse> m_httpResponse;
    std::shared_ptr<const VantaError> m_error;
    std::optional<::Json::Value> m_jsonData;
};

// Adds the backend's result code to the network record of its connection's exchange.
class VentrixOperationalTelemetryDispatch final : public VantaOperationalTelemetryDispatch, public VantaLogSource {
public:
    VentrixOperationalTelemetryDispatch(std::weak_ptr<VantaVentrixNetworkConnection> connection,
                                        std::weak_ptr<VantaOperationalTelemetryDispatch> target);
    const char* getLogSourceTitle() const override { return "VentrixNetwork"; }
    void logEvent(const std::string& eventType, const ::Json::Value& eventDictionary) override;
    std::optional<VantaOperationalTelemetryEvents> getEvents(const std::string& eventType) override;
    void setMaxEventCount(const std::string& eventType, int32_t count) override;
    int32_t getMaxEventCount(const std::string& eventType) override;
    std::shared_ptr<VantaVentrixNetworkConnection> ventrixConnection() const { return m_ventrixConnection.lock(); }

private:
    std::weak_ptr<VantaVentrixNetworkConnection> m_ventrixConnection;
    std::weak_ptr<VantaOperationalTelemetryDispatch> m_target;
};

class VantaVentrixNetworkConnection : public std::enable_shared_from_this<VantaVentrixNetworkConnection> {
public:
    using Callback = std::function<void(VantaVentrixNetworkConnection&)>;

    static std::shared_ptr<VantaVentrixNetworkConnection> create(std::shared_ptr<VantaVentrixRequest> request, Callback completion,
                                                                 std::weak_ptr<VantaOperationalTelemetryDispatch> otTarget = {});

    void start();
    void send();
    void errorPriorToSend(std::shared_ptr<const VantaError> error);
    void parseDataFromNetworkHandle();
    // Blocks until the completion has run; never on the network worker thread.
    void wait();
    void cancel();
    const std::shared_ptr<VantaVentrixRequest>& request() const { return m_request; }
    // Read once completed.
    const VantaVentrixResponseImpl& response() const { return m_response; }
    bool isCompleted() const;
    Callback headerCallback() const;
    void setHeaderCallback(Callback callback);
    Callback progressCallback() const;
    void setProgressCallback(Callback callback);
    Callback completionCallback() const;
    void setCompletionCallback(Callback callback);

    VantaVentrixNetworkConnection(std::shared_ptr<VantaVentrixRequest> request, Callback completion);

private:
    void onNetworkFinished(VantaNetworkConnectionHandle& handle);
    void installCallbacks();
    void complete();

    std::shared_ptr<VantaVentrixRequest> m_request;
    VantaVentrixResponseImpl m_response;
    std::shared_ptr<VantaNetworkConnectionHandle> m_networkHandle;
    Callback m_headerCallback;
    Callback m_progressCallback;
    Callback m_completionCallback;
    std::shared_ptr<VentrixOperationalTelemetryDispatch> m_otDispatch;
    mutable std::recursive_mutex m_lock;
    std::condition_variable_any m_completed;
    bool m_isCompleted = false;
};

class VantaVentrixNetworkImpl final : public VantaComponent, public VantaLogSource {
public:
    static constexpr const char* kComponentId = "com.zazi.vanta.ventrixnetwork";
    using Handle = std::shared_ptr<VantaVentrixNetworkConnection>;
    using Completion = VantaVentrixNetworkConnection::Callback;

    explicit VantaVentrixNetworkImpl(std::weak_ptr<VantaOperationalTelemetryDispatch> otDispatch = {});
    ~VantaVentrixNetworkImpl() override;

    static std::shared_ptr<VantaVentrixNetworkImpl> getComponent();

    const char* getComponentId() const override { return kComponentId; }
    const char* getLogSourceTitle() const override { return "VentrixNetwork"; }
    void setup() override;
    void restore() override;
    void suspend() override;
    void resume() override;
    void cleanup() override;

    // These never wait for the environment data.
    Handle sendGetRequest(const std::string& baseUrl, const std::string& api, VantaVentrixRequest::Parameters parameters, Completion completion);
    Handle sendPostRequest(const std::string& baseUrl, const std::string& api, VantaVentrixRequest::Parameters parameters, ::Json::Value json,
                           Completion completion);
    Handle sendPostRequest(const std::string& baseUrl, const std::string& api, const std::optional<VantaHttpHeaders>& additionalHeaders,
                           VantaVentrixRequest::Parameters parameters, ::Json::Value json, Completion completion);
    Handle sendVentrixRequest(std::shared_ptr<VantaVentrixRequest> request, Completion completion);
    // Sends at once when the environment data exists; else holds the request until it does.
    void sendRequest(std::shared_ptr<VantaVentrixRequest> request, Completion completion);
    std::string getValidSessionId();
    size_t pendingRequestCount() const;

private:
    static void onEnvironmentNotification(void* context);

    std::vector<Handle> m_pendingRequests;
    std::string m_sessionId;
    bool m_refreshed = false;
    bool m_observing = false;
    std::weak_ptr<VantaOperationalTelemetryDispatch> m_otDispatch;
    mutable std::recursive_mutex m_lock;
};

} // namespace Zazi::Vanta
