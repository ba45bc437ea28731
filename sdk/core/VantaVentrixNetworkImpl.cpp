#include "sdk/core/VantaVentrixNetworkImpl.h"
#include "data/json/OutsideAmount.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaEncryptor.h"
#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/core/VantaVentrixEnvironmentImpl.h"
#include "sdk/core/VantaVentrixIdManagerImpl.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace Zazi::Vanta {

namespace {

VantaLogImpl& VentrixLog() { return VantaLog::getComponent(); }

std::string NewSessionId() {
    unsigned char bytes[16];
    if (!VantaEncryptor::fillRandom(bytes, sizeof bytes)) {
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(std::rand());
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // a version-4 UUID
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    static const char* const kHex = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

// "en_US.UTF-8" as "en_US"; the C locale as "en_US".
std::string DeviceLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string text(value);
        text.resize(text.find_first_of(".@") == std::string::npos ? text.size() : text.find_first_of(".@"));
        if (!text.empty() && text != "C" && text != "POSIX") return text;
    }
    return "en_US";
}

} // namespace

// ---- Request ----

VantaVentrixRequest::VantaVentrixRequest(std::string api, VantaHttpMethod method, Preparer preparer)
    : m_httpRequest(std::make_shared<VantaHttpRequest>()), m_api(std::move(api)), m_jsonData(::Json::objectValue),
      m_prepareRequestCallback(std::move(preparer)) {
    m_httpRequest->setMethod(method);
    VantaHttpHeaders headers = {{"Content-Type", "application/json"}, {"SDK-VERSION", kVantaVersion}, {"SDK-TYPE", "Vanta"}};
    if (std::shared_ptr<VantaVentrixNetworkImpl> network = VantaVentrixNetworkImpl::getComponent()) {
        headers["KELVM-SESSION"] = network->getValidSessionId();
    }
    if (std::shared_ptr<VantaVentrixIdManagerImpl> ids = VantaVentrixIdManagerImpl::getComponent()) {
        if (std::optional<std::string> userId = ids->getVentrixId(); userId && !userId->empty()) headers["KELVM-USER-ID"] = *userId;
    }
    if (std::shared_ptr<VantaVentrixEnvironmentImpl> environment = VantaVentrixEnvironmentImpl::getComponent()) {
        if (std::optional<std::string> sellId = environment->getSellId(); sellId && !sellId->empty()) headers["ZAZI-SELL-ID"] = *sellId;
    }
    m_httpRequest->setHeaders(std::move(headers));
}

void VantaVentrixRequest::prepare(const std::shared_ptr<VantaVentrixNetworkConnection>& connection) {
    m_connection = connection;
    if (m_prepareRequestCallback) {
        m_prepareRequestCallback(*this);
        return;
    }
    send();
}

void VantaVentrixRequest::send() {
    if (std::shared_ptr<VantaVentrixNetworkConnection> connection = m_connection.lock()) connection->send();
}

std::shared_ptr<const VantaError> VantaVentrixRequest::build() {
    // Backend traffic leaves only over https.
    if (m_baseUrl.empty() || m_api.empty() || m_baseUrl.rfind("https://", 0) != 0) {
        return VantaError::errorWithErrorCode(kVantaErrorInvalidParameters, "Invalid ventrix request parameter (%s, %s) to build http request url",
                                              m_baseUrl.c_str(), m_api.c_str());
    }
    ::Json::Value parameters(::Json::objectValue);
    if (std::shared_ptr<VantaApplicationEnvironmentImpl> application = VantaApplicationEnvironmentImpl::getComponent()) {
        parameters["appVer"] = application->getApplicationVersion().value_or("");
        parameters["appLang"] = application->getShortApplicationLanguageCode().value_or("");
        parameters["localization"] = application->getApplicationLanguageCode().value_or("");
        parameters["deviceLanguage"] = application->getDeviceLanguage();
    }
    parameters["deviceLocale"] = DeviceLocale();
    if (std::shared_ptr<VantaVentrixEnvironmentImpl> environment = VantaVentrixEnvironmentImpl::getComponent()) {
        if (std::optional<std::string> hwId = environment->getZaziHardwareId(); hwId && !hwId->empty()) parameters["hwId"] = *hwId;
    }
    for (const auto& [name, value] : m_urlParameters) parameters[name] = value;
    m_httpRequest->setUrl(VantaNetwork::generateURL(m_baseUrl + m_api, parameters).value_or(""));
    const VantaHttpMethod method = m_httpRequest->method();
    if ((method == kVantaHttpPost || method == kVantaHttpPut) && m_jsonData.isObject() && !m_jsonData.empty()) {
        const std::string text = VantaUtility::convertObjectToJSONString(m_jsonData).value_or("");
        m_httpRequest->setData(VantaBytes(text.begin(), text.end()));
    } else {
        m_httpRequest->setData({});
    }
    return nullptr;
}

// ---- Response ----

void VantaVentrixResponseImpl::parseData() {
    if (m_jsonData) return;
    if (!m_httpResponse || m_httpResponse->error()) {
        m_error.reset();
        return;
    }
    const VantaBytes& bytes = m_httpResponse->data();
    const std::string text(bytes.begin(), bytes.end());
    ::Json::Value parsed = VantaUtility::convertJSONStringToObject(text);
    if (!parsed.isObject()) {
        m_error = VantaError::errorWithErrorCode(kVantaErrorUnparseableResponse, "Unparseable ventrix json response %s", text.c_str());
        return;
    }
    m_error.reset();
    int64_t code = 0;
    if (Zazi::Json::OutsideAmount::ValueField(parsed["resultCode"], INT64_MIN, INT64_MAX, code, "a ventrix result code") && code < 0) {
        const std::string message = parsed["message"].isString() ? parsed["message"].asString() : std::string();
        const int32_t errorCode = code < INT32_MIN ? INT32_MIN : static_cast<int32_t>(code);
        m_error = std::make_shared<VantaError>(nullptr, VantaError::kServerDomain, errorCode, message.c_str());
    }
    m_jsonData = std::move(parsed);
}

std::shared_ptr<const VantaError> VantaVentrixResponseImpl::error() const {
    if (m_error) return m_error;
    return m_httpResponse ? m_httpResponse->error() : nullptr;
}

// ---- Telemetry ----

VentrixOperationalTelemetryDispatch::VentrixOperationalTelemetryDispatch(std::weak_ptr<VantaVentrixNetworkConnection> connection,
                                                                         std::weak_ptr<VantaOperationalTelemetryDispatch> target)
    : m_ventrixConnection(std::move(connection)), m_target(std::move(target)) {}

void VentrixOperationalTelemetryDispatch::logEvent(const std::string& eventType, const ::Json::Value& eventDictionary) {
    std::shared_ptr<VantaOperationalTelemetryDispatch> target = m_target.lock();
    if (!target) {
        VentrixLog().write(kVantaLogVerbose, this, "BaseCore not active for operational telemetry logging.");
        return;
    }
    (void)eventType;
    ::Json::Value record = eventDictionary;
    if (std::shared_ptr<VantaVentrixNetworkConnection> connection = m_ventrixConnection.lock()) {
        connection->parseDataFromNetworkHandle();
        const std::optional<::Json::Value>& json = connection->response().jsonData();
        if (json && json->isMember("resultCode")) {
            const ::Json::Value& code = (*json)["resultCode"];
            int64_t whole = 0;
            record["VENTRIX_RESULT_CODE"] = code.type() == ::Json::uintValue && !code.isInt64() ? code.asString()
                                            : Zazi::Json::OutsideAmount::ValueField(code, INT64_MIN, INT64_MAX, whole, "a ventrix result code")
                                                ? std::to_string(whole)
                                                : VantaUtility::safeString(code);
        }
    }
    target->logEvent(kVantaOtNetworkEventType, record);
}

std::optional<VantaOperationalTelemetryEvents> VentrixOperationalTelemetryDispatch::getEvents(const std::string& eventType) {
    std::shared_ptr<VantaOperationalTelemetryDispatch> target = m_target.lock();
    return target ? target->getEvents(eventType) : std::nullopt;
}

void VentrixOperationalTelemetryDispatch::setMaxEventCount(const std::string& eventType, int32_t count) {
    if (std::shared_ptr<VantaOperationalTelemetryDispatch> target = m_target.lock()) target->setMaxEventCount(eventType, count);
}

int32_t VentrixOperationalTelemetryDispatch::getMaxEventCount(const std::string& eventType) {
    std::shared_ptr<VantaOperationalTelemetryDispatch> target = m_target.lock();
    return target ? target->getMaxEventCount(eventType) : 0;
}

// ---- Connection ----

VantaVentrixNetworkConnection::VantaVentrixNetworkConnection(std::shared_ptr<VantaVentrixRequest> request, Callback completion)
    : m_request(std::move(request)), m_completionCallback(std::move(completion)) {}

std::shared_ptr<VantaVentrixNetworkConnection> VantaVentrixNetworkConnection::create(std::shared_ptr<VantaVentrixRequest> request, Callback completion,
                                                                                     std::weak_ptr<VantaOperationalTelemetryDispatch> otTarget) {
    auto connection = std::make_shared<VantaVentrixNetworkConnection>(std::move(request), std::move(completion));
    connection->m_otDispatch = std::make_shared<VentrixOperationalTelemetryDispatch>(connection, std::move(otTarget));
    return connection;
}

void VantaVentrixNetworkConnection::start() { m_request->prepare(shared_from_this()); }

void VantaVentrixNetworkConnection::send() {
    if (std::shared_ptr<const VantaError> failure = m_request->build()) {
        errorPriorToSend(failure);
        return;
    }
    std::shared_ptr<VantaNetworkImpl> network = VantaNetworkImpl::getComponent();
    if (!network) {
        errorPriorToSend(VantaError::errorWithErrorCode(kVantaErrorNoConnection, "No network connection, network status %s",
                                                        VantaNetwork::stringFromVantaNetworkStatus(kVantaNetworkUnknown)));
        return;
    }
    // The exchange keeps this connection alive until it has reported.
    std::shared_ptr<VantaNetworkConnectionHandle> handle = network->sendRequest(
        m_request->httpRequest(), [self = shared_from_this()](VantaNetworkConnectionHandle& finished) { self->onNetworkFinished(finished); },
        m_otDispatch);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_networkHandle) m_networkHandle = handle;
    m_response.setHttpResponse(std::shared_ptr<const VantaHttpResponse>(m_networkHandle, &m_networkHandle->response()));
    installCallbacks();
}

void VantaVentrixNetworkConnection::onNetworkFinished(VantaNetworkConnectionHandle& handle) {
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!m_networkHandle) {
            // The exchange ended before the send call returned: the handle is the finished connection.
            m_networkHandle = static_cast<VantaNetworkConnection&>(handle).shared_from_this();
        }
    }
    parseDataFromNetworkHandle();
    handle.setHeaderCallback(nullptr);
    handle.setProgressCallback(nullptr);
    handle.setCompletionCallback(nullptr);
    complete();
}

void VantaVentrixNetworkConnection::complete() {
    Callback completion = completionCallback();
    if (completion) completion(*this);
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_isCompleted = true;
    }
    m_completed.notify_all();
}

void VantaVentrixNetworkConnection::errorPriorToSend(std::shared_ptr<const VantaError> failure) {
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_isCompleted) return;
        auto response = std::make_shared<VantaHttpResponseImpl>();
        response->setError(std::move(failure));
        response->setIsCompleted(true);
        m_response.setHttpResponse(std::move(response));
    }
    complete();
}

void VantaVentrixNetworkConnection::parseDataFromNetworkHandle() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_networkHandle) return;
    m_response.setHttpResponse(std::shared_ptr<const VantaHttpResponse>(m_networkHandle, &m_networkHandle->response()));
    m_response.parseData();
}

bool VantaVentrixNetworkConnection::isCompleted() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_isCompleted;
}

void VantaVentrixNetworkConnection::wait() {
    std::unique_lock<std::recursive_mutex> guard(m_lock);
    m_completed.wait(guard, [this] { return m_isCompleted; });
}

void VantaVentrixNetworkConnection::cancel() {
    std::shared_ptr<VantaNetworkConnectionHandle> handle;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        handle = m_networkHandle;
    }
    if (handle) {
        handle->cancel();
    } else {
        errorPriorToSend(VantaError::errorWithErrorCode(kVantaErrorCancelled, nullptr));
    }
}

VantaVentrixNetworkConnection::Callback VantaVentrixNetworkConnection::headerCallback() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_headerCallback;
}
void VantaVentrixNetworkConnection::setHeaderCallback(Callback callback) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_headerCallback = std::move(callback);
    installCallbacks();
}
VantaVentrixNetworkConnection::Callback VantaVentrixNetworkConnection::progressCallback() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_progressCallback;
}
void VantaVentrixNetworkConnection::setProgressCallback(Callback callback) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_progressCallback = std::move(callback);
    installCallbacks();
}
VantaVentrixNetworkConnection::Callback VantaVentrixNetworkConnection::completionCallback() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_completionCallback;
}
void VantaVentrixNetworkConnection::setCompletionCallback(Callback callback) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_completionCallback = std::move(callback);
}

void VantaVentrixNetworkConnection::installCallbacks() {
    if (!m_networkHandle || m_isCompleted) return;
    std::weak_ptr<VantaVentrixNetworkConnection> weak = weak_from_this();
    auto relay = [weak](Callback VantaVentrixNetworkConnection::*which) -> VantaNetworkConnectionHandle::Callback {
        return [weak, which](VantaNetworkConnectionHandle&) {
            std::shared_ptr<VantaVentrixNetworkConnection> self = weak.lock();
            if (!self) return;
            Callback callback;
            {
                std::lock_guard<std::recursive_mutex> guard(self->m_lock);
                callback = (*self).*which;
            }
            if (callback) callback(*self);
        };
    };
    m_networkHandle->setHeaderCallback(m_headerCallback ? relay(&VantaVentrixNetworkConnection::m_headerCallback) : nullptr);
    m_networkHandle->setProgressCallback(m_progressCallback ? relay(&VantaVentrixNetworkConnection::m_progressCallback) : nullptr);
}

// ---- Component ----

VantaVentrixNetworkImpl::VantaVentrixNetworkImpl(std::weak_ptr<VantaOperationalTelemetryDispatch> otDispatch)
    : m_otDispatch(std::move(otDispatch)) {}

VantaVentrixNetworkImpl::~VantaVentrixNetworkImpl() {
    if (m_observing) Brasq::NotificationCenter::RemoveObserver(this);
}

std::shared_ptr<VantaVentrixNetworkImpl> VantaVentrixNetworkImpl::getComponent() {
    return std::dynamic_pointer_cast<VantaVentrixNetworkImpl>(VantaBase::getComponent(kComponentId));
}

void VantaVentrixNetworkImpl::setup() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_pendingRequests.clear();
    m_sessionId = NewSessionId();
    m_refreshed = true;
}

void VantaVentrixNetworkImpl::restore() {
    std::shared_ptr<VantaVentrixEnvironmentImpl> environment = VantaVentrixEnvironmentImpl::getComponent();
    if (environment && environment->isDataAvailable()) return;
    Brasq::NotificationCenter::AddObserver(kVantaEnvironmentStartupRequestsFinished, &VantaVentrixNetworkImpl::onEnvironmentNotification, this);
    m_observing = true;
}

void VantaVentrixNetworkImpl::suspend() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_refreshed = false;
}

void VantaVentrixNetworkImpl::resume() { getValidSessionId(); }

void VantaVentrixNetworkImpl::cleanup() {
    if (m_observing) Brasq::NotificationCenter::RemoveObserver(this);
    m_observing = false;
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_pendingRequests.clear();
    m_refreshed = false;
}

std::string VantaVentrixNetworkImpl::getValidSessionId() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_refreshed) {
        m_sessionId = NewSessionId();
        m_refreshed = true;
    }
    return m_sessionId;
}

size_t VantaVentrixNetworkImpl::pendingRequestCount() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_pendingRequests.size();
}

VantaVentrixNetworkImpl::Handle VantaVentrixNetworkImpl::sendGetRequest(const std::string& baseUrl, const std::string& api,
                                                                       VantaVentrixRequest::Parameters parameters, Completion completion) {
    auto request = std::make_shared<VantaVentrixRequest>(api, kVantaHttpGet);
    request->setBaseUrl(baseUrl);
    request->setUrlParameters(std::move(parameters));
    return sendVentrixRequest(std::move(request), std::move(completion));
}

VantaVentrixNetworkImpl::Handle VantaVentrixNetworkImpl::sendPostRequest(const std::string& baseUrl, const std::string& api,
                                                                        VantaVentrixRequest::Parameters parameters, ::Json::Value json,
                                                                        Completion completion) {
    return sendPostRequest(baseUrl, api, std::nullopt, std::move(parameters), std::move(json), std::move(completion));
}

VantaVentrixNetworkImpl::Handle VantaVentrixNetworkImpl::sendPostRequest(const std::string& baseUrl, const std::string& api,
                                                                        const std::optional<VantaHttpHeaders>& additionalHeaders,
                                                                        VantaVentrixRequest::Parameters parameters, ::Json::Value json,
                                                                        Completion completion) {
    auto request = std::make_shared<VantaVentrixRequest>(api, kVantaHttpPost);
    request->setBaseUrl(baseUrl);
    request->setUrlParameters(std::move(parameters));
    request->setJsonData(std::move(json));
    if (additionalHeaders) {
        VantaHttpHeaders headers = request->httpRequest()->headers();
        for (const auto& [name, value] : *additionalHeaders) headers[name] = value;
        request->httpRequest()->setHeaders(std::move(headers));
    }
    return sendVentrixRequest(std::move(request), std::move(completion));
}

VantaVentrixNetworkImpl::Handle VantaVentrixNetworkImpl::sendVentrixRequest(std::shared_ptr<VantaVentrixRequest> request, Completion completion) {
    Handle connection = VantaVentrixNetworkConnection::create(std::move(request), std::move(completion), m_otDispatch);
    connection->start();
    return connection;
}

void VantaVentrixNetworkImpl::sendRequest(std::shared_ptr<VantaVentrixRequest> request, Completion completion) {
    std::shared_ptr<VantaVentrixEnvironmentImpl> environment = VantaVentrixEnvironmentImpl::getComponent();
    if (environment && environment->isDataAvailable()) {
        sendVentrixRequest(std::move(request), std::move(completion));
        return;
    }
    Handle connection = VantaVentrixNetworkConnection::create(std::move(request), std::move(completion), m_otDispatch);
    if (!environment) {
        connection->errorPriorToSend(VantaError::errorWithErrorCode(kVantaErrorUpdateNotStarted, "No backend environment to wait for"));
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (environment->isUpdateInProgress()) {
        m_pendingRequests.push_back(connection);
        return;
    }
    if (std::shared_ptr<const VantaError> refused = environment->checkAndInitiateVentrixEnvironmentUpdate()) {
        connection->errorPriorToSend(refused);
        return;
    }
    m_pendingRequests.push_back(connection);
}

void VantaVentrixNetworkImpl::onEnvironmentNotification(void* context) {
    auto* self = static_cast<VantaVentrixNetworkImpl*>(context);
    std::shared_ptr<VantaVentrixEnvironmentImpl> environment = VantaVentrixEnvironmentImpl::getComponent();
    const bool succeeded = environment && environment->lastStartupSucceeded();
    std::shared_ptr<const VantaError> failure = environment ? environment->lastStartupError() : nullptr;
    std::vector<Handle> pending;
    {
        std::lock_guard<std::recursive_mutex> guard(self->m_lock);
        pending.swap(self->m_pendingRequests);
    }
    for (const Handle& connection : pending) {
        if (succeeded) {
            connection->start();
        } else {
            connection->errorPriorToSend(failure);
        }
    }
}

} // namespace Zazi::Vanta
