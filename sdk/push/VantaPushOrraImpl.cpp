#include "sdk/push/VantaPushOrraImpl.h"
#include "data/json/OutsideAmount.h"

#include "sdk/core/VantaApplicationLifeCycleImpl.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaInfoDictionary.h"
#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaPersistenceServiceImpl.h"
#include "sdk/core/VantaVentrixEnvironmentImpl.h"
#include "sdk/push/VantaPushOrraAppDelegate.h"
#include "sdk/push/ZaziDPApplication.h"
#include "sdk/push/ZaziDPPushConfig.h"
#include "sdk/push/ZaziDPPushProxyAppDelegate.h"
#include "sdk/push/ZaziDPPushService.h"
#include "sdk/tracking/VantaTracking.h"

#include "platform/NotificationCenter.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace Zazi::Vanta {

namespace {

constexpr const char* kNotificationReceived = "NOTIFICATION_RECEIVED";
constexpr const char* kNotificationOpened = "NOTIFICATION_OPENED";
// "ensEvents": which states the service hears of.
constexpr int32_t kEnsReportOpened = 1;
constexpr int32_t kEnsReportReceived = 2;
constexpr int32_t kEnsReportBoth = 3;

VantaLogImpl& PushLog() { return VantaLog::getComponent(); }

struct PushSeams {
    std::mutex mLock;
    VantaPushOrraImpl::NetworkStatusProbe mProbe = nullptr;
    VantaPushOrraTransport mTransport;
};

PushSeams& Seams() {
    static auto* seams = new PushSeams;
    return *seams;
}

int32_t NetworkStatusNow() {
    VantaPushOrraImpl::NetworkStatusProbe probe;
    {
        std::lock_guard<std::mutex> guard(Seams().mLock);
        probe = Seams().mProbe;
    }
    if (probe) return probe();
    std::shared_ptr<VantaNetworkImpl> network = VantaNetworkImpl::getComponent();
    return network ? network->getNetworkStatus() : kVantaNetworkUnknown;
}

std::shared_ptr<VantaVentrixEnvironment> Environment() {
    return std::dynamic_pointer_cast<VantaVentrixEnvironment>(VantaBase::getComponent(VantaVentrixEnvironment::kComponentId));
}

// The environment's last start-up sequence ended well; an environment of another kind says so by
// having its data.
bool StartupSucceeded(const std::shared_ptr<VantaVentrixEnvironment>& environment) {
    if (!environment) return false;
    if (auto impl = std::dynamic_pointer_cast<VantaVentrixEnvironmentImpl>(environment)) return impl->lastStartupSucceeded();
    return environment->isDataAvailable();
}

std::shared_ptr<VantaPersistence> ProxyModeStore() {
    return VantaPersistenceService::getPersistenceForVantaComponent(VantaPushOrra::kComponentId, kVantaStorageDocument);
}

std::optional<std::string> Setting(const char* key) {
    const char* value = VantaInfoDictionary::getString(key);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

// A payload field as text: a text, or a number written out; none for anything else.
std::optional<std::string> PayloadText(const ::Json::Value& payload, const char* key) {
    if (!payload.isObject()) return std::nullopt;
    const ::Json::Value& value = payload[key];
    if (value.isString()) return value.asString();
    // A whole number as the library writes it, digit for digit at its full width.
    if (value.type() == ::Json::intValue || value.type() == ::Json::uintValue) return value.asString();
    if (int64_t whole = 0; value.isInt64() && Zazi::Json::OutsideAmount::ValueField(value, INT64_MIN, INT64_MAX, whole, "a payload number")) return std::to_string(whole);
    if (value.isDouble()) {
        std::string text = value.toStyledString();
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    }
    return std::nullopt;
}

const char* TrackingState(int32_t applicationState) {
    switch (applicationState) {
    case kVantaApplicationBackground: return kNotificationReceived;
    case kVantaApplicationActive:
    case kVantaApplicationInactive: return kNotificationOpened;
    default: return nullptr;
    }
}

} // namespace

std::shared_ptr<VantaPushOrra> VantaPushOrra::getComponent() {
    return std::dynamic_pointer_cast<VantaPushOrra>(VantaBase::getComponent(kComponentId));
}

std::optional<std::string> VantaDeviceIdService::getDeviceId() {
    std::shared_ptr<VantaVentrixEnvironment> environment = Environment();
    return environment ? environment->getZaziDeviceId() : std::nullopt;
}

VantaPushOrraImpl::~VantaPushOrraImpl() { stopObserving(); }

std::shared_ptr<VantaComponent> VantaPushOrraImpl::create() { return std::make_shared<VantaPushOrraImpl>(); }

void VantaPushOrraImpl::setup() { PushLog().write(kVantaLogDebug, this, "setup"); }

void VantaPushOrraImpl::restore() {
    PushLog().write(kVantaLogDebug, this, "restore");
    checkNetwork();
}

void VantaPushOrraImpl::suspend() { PushLog().write(kVantaLogDebug, this, "suspend"); }

void VantaPushOrraImpl::resume() { PushLog().write(kVantaLogDebug, this, "resume"); }

void VantaPushOrraImpl::cleanup() { PushLog().write(kVantaLogDebug, this, "cleanup"); }

// Observations left behind would call a component that is gone.
void VantaPushOrraImpl::teardown() { stopObserving(); }

void VantaPushOrraImpl::stopObserving() {
    Brasq::NotificationCenter::RemoveObserver(&m_networkObservation);
    Brasq::NotificationCenter::RemoveObserver(&m_environmentObservation);
}

void VantaPushOrraImpl::setNetworkStatusProbe(NetworkStatusProbe probe) {
    std::lock_guard<std::mutex> guard(Seams().mLock);
    Seams().mProbe = probe;
}

void VantaPushOrraImpl::setTransport(VantaPushOrraTransport transport) {
    std::lock_guard<std::mutex> guard(Seams().mLock);
    Seams().mTransport = std::move(transport);
}

// ---- set-up ----

void VantaPushOrraImpl::checkNetwork() {
    if (NetworkStatusNow() == kVantaNetworkOk) {
        checkEnvironment();
        return;
    }
    Brasq::NotificationCenter::AddObserver(kVantaNetworkStatusChange, &VantaPushOrraImpl::onNetworkStatusChange, &m_networkObservation);
}

void VantaPushOrraImpl::onNetworkStatusChange(void* context) {
    VantaPushOrraImpl* self = static_cast<Observation*>(context)->mOwner;
    if (NetworkStatusNow() != kVantaNetworkOk) return;
    Brasq::NotificationCenter::RemoveObserver(&self->m_networkObservation);
    self->checkEnvironment();
}

void VantaPushOrraImpl::checkEnvironment() {
    std::shared_ptr<VantaVentrixEnvironment> environment = Environment();
    if (environment && environment->getProductId() && environment->getSellId() && environment->getZaziDeviceId()) {
        onComponentSetupCompleted();
        return;
    }
    Brasq::NotificationCenter::AddObserver(kVantaEnvironmentStartupRequestsFinished, &VantaPushOrraImpl::onStartupRequestsFinished,
                                           &m_environmentObservation);
}

void VantaPushOrraImpl::onStartupRequestsFinished(void* context) {
    VantaPushOrraImpl* self = static_cast<Observation*>(context)->mOwner;
    if (StartupSucceeded(Environment())) self->onComponentSetupCompleted();
}

void VantaPushOrraImpl::onComponentSetupCompleted() {
    std::shared_ptr<VantaVentrixEnvironment> environment = Environment();
    if (!environment) return;
    VantaPushOrraTransport transport;
    {
        std::lock_guard<std::mutex> guard(Seams().mLock);
        transport = Seams().mTransport;
    }
    m_service = std::make_shared<ZaziDPPushService>(
        environment->getServerUrlWithKey("ens.url"), environment->getProductId(), environment->getSellId(),
        Setting(kVantaPushOrraApiKeySetting), Setting(kVantaPushOrraApiSecretSetting),
        std::make_shared<VantaPushOrraNetworkAdapter>(std::move(transport)), weak_from_this(), std::make_shared<VantaDeviceIdService>());
    injectAppDelegateProxy();
    if (std::shared_ptr<ZaziDPPushConfig> pending = std::move(m_pendingRegistration)) {
        PushLog().write(kVantaLogInfo, this, "Registering the device token that arrived before the set-up completed");
        m_service->registerDevice(pending);
    }
    Brasq::NotificationCenter::Post(kVantaPushOrraSetupComplete);
}

bool VantaPushOrraImpl::proxyMode() {
    std::shared_ptr<VantaPersistence> store = ProxyModeStore();
    if (!store) return false;
    const ::Json::Value value = store->getValue(kVantaPushOrraProxyModeKey);
    return value.isBool() && value.asBool();
}

void VantaPushOrraImpl::setProxyMode(bool on) {
    if (std::shared_ptr<VantaPersistence> store = ProxyModeStore()) {
        store->setValue(::Json::Value(on), kVantaPushOrraProxyModeKey);
        store->synchronize();
    }
}

void VantaPushOrraImpl::injectAppDelegateProxy() {
    if (!proxyMode() || m_proxyAppDelegate) return;
    ZaziDPApplication& application = ZaziDPApplication::sharedApplication();
    std::lock_guard<std::recursive_mutex> guard(application.monitor());
    auto proxy = std::make_shared<ZaziDPPushProxyAppDelegate>();
    proxy->setOriginalAppDelegate(application.delegate());
    m_replacementAppDelegate = std::make_shared<VantaPushOrraAppDelegate>(weak_from_this(), m_config);
    proxy->setReplacementAppDelegate(m_replacementAppDelegate);
    m_proxyAppDelegate = proxy;
    application.setDelegate(proxy);
}

// ---- starts ----

std::optional<std::string> VantaPushOrraImpl::birthMonthText(VantaBirthDate date) {
    if (!date) return std::nullopt;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(*date);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return std::nullopt;
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m", &local);
    return std::string(text);
}

void VantaPushOrraImpl::startWithUserAlias(const std::string& userAlias, VantaBirthDate dateOfBirth, bool useSandbox,
                                           std::shared_ptr<ZaziDPPushConnectionDelegate> delegate) {
    m_pnDelegate = std::move(delegate);
    m_config = std::make_shared<ZaziDPPushConfig>(userAlias, std::nullopt, birthMonthText(dateOfBirth), useSandbox);
    setProxyMode(true);
    injectAppDelegateProxy();
    if (m_replacementAppDelegate) m_replacementAppDelegate->setConfig(m_config);
    start();
}

void VantaPushOrraImpl::startDisabledWithUserAlias(const std::string& userAlias, VantaBirthDate dateOfBirth, int32_t disabledReason,
                                                   bool useSandbox, std::shared_ptr<ZaziDPPushConnectionDelegate> delegate) {
    m_pnDelegate = std::move(delegate);
    m_config = std::make_shared<ZaziDPPushConfig>(userAlias, std::nullopt, birthMonthText(dateOfBirth), useSandbox);
    m_config->setDisabled(true, disabledReason);
    start();
}

void VantaPushOrraImpl::registerENSWithUserAlias(const std::string& userAlias, VantaBirthDate dateOfBirth, std::vector<uint8_t> deviceToken,
                                                 bool useSandbox, std::shared_ptr<ZaziDPPushConnectionDelegate> delegate) {
    m_pnDelegate = std::move(delegate);
    auto config = std::make_shared<ZaziDPPushConfig>(userAlias, std::move(deviceToken), birthMonthText(dateOfBirth), useSandbox);
    setProxyMode(false);
    registerDeviceWhenReady(std::move(config));
}

void VantaPushOrraImpl::start() {
    if (!m_service) {
        PushLog().write(kVantaLogWarn, this, "Push start before the set-up completed: nothing is sent");
        return;
    }
    m_service->startWithConfig(m_config, std::nullopt);
}

void VantaPushOrraImpl::registerDeviceWhenReady(std::shared_ptr<ZaziDPPushConfig> config) {
    if (!config) return;
    if (m_service) {
        m_service->registerDevice(std::move(config));
        return;
    }
    m_pendingRegistration = std::move(config);
}

std::optional<std::string> VantaPushOrraImpl::getDisableStatus() const {
    if (!m_config || !m_config->disabled) return std::nullopt;
    return m_config->disabledReason;
}

// ---- notification tracking ----

int32_t VantaPushOrraImpl::ensEventsFlag(const ::Json::Value& value) {
    int32_t flag = -1;
    if (value.isNull()) {
        flag = kEnsReportBoth;
    } else if (value.isString()) {
        Zazi::Json::OutsideAmount::TextField(value.asString(), 0, kEnsReportBoth, flag, "a payload's events flag");
    } else {
        Zazi::Json::OutsideAmount::ValueField(value, 0, kEnsReportBoth, flag, "a payload's events flag");
    }
    return flag < 0 || flag > kEnsReportBoth ? kEnsReportBoth : flag;
}

void VantaPushOrraImpl::trackPNReceivedByApplication(ZaziDPApplication& application, const ::Json::Value& userInfo) {
    const int32_t applicationState = application.applicationState();
    const char* state = TrackingState(applicationState);
    const std::optional<std::string> pushId = PayloadText(userInfo, "pushId");
    const std::optional<std::string> pnType = PayloadText(userInfo, "pnType");
    const int32_t flag = ensEventsFlag(userInfo.isObject() ? userInfo["ensEvents"] : ::Json::Value());
    const bool allowed = state && ((state == kNotificationOpened && (flag & kEnsReportOpened)) ||
                                   (state == kNotificationReceived && (flag & kEnsReportReceived)));
    if (pushId && pnType && allowed && m_service) m_service->sendTrackingEventWithPushId(*pushId, *pnType, state);

    if (std::shared_ptr<VantaApplicationLifeCycleImpl> lifeCycle = VantaApplicationLifeCycleImpl::getComponent()) {
        lifeCycle->notifyPushNotificationReceived(applicationState, userInfo);
    }

    if (std::optional<std::string> messageId = PayloadText(userInfo, "messageId")) {
        ::Json::Value parameters(::Json::objectValue);
        parameters[kVantaTrackingKeyPnMessageId] = *messageId;
        logTrackingEvent(kVantaTrackingEventPnShownToUser, parameters);
    }
    if (pushId) {
        ::Json::Value parameters(::Json::objectValue);
        parameters[kVantaTrackingKeyPnMessageId] = *pushId;
        if (pnType) parameters[kVantaTrackingKeyPnMessageType] = *pnType;
        if (std::optional<std::string> device = VantaDeviceIdService().getDeviceId()) parameters[kVantaTrackingKeyPnDeviceId] = *device;
        logTrackingEvent(kVantaTrackingEventPnShownToUser, parameters);
    }
}

void VantaPushOrraImpl::logTrackingEvent(const char* type, const ::Json::Value& parameters) {
    std::shared_ptr<VantaTracking> tracking = VantaTracking::getComponent();
    if (tracking) tracking->logEvent(type, parameters);
}

// ---- the service's answers ----

void VantaPushOrraImpl::receivedRegistrationData(const std::vector<uint8_t>& data, int32_t statusCode) {
    if (m_pnDelegate) m_pnDelegate->receivedRegistrationData(data, statusCode);
    ::Json::Value parameters(::Json::objectValue);
    if (m_config && m_config->dateOfBirth) parameters[kVantaTrackingKeyPnDateOfBirth] = *m_config->dateOfBirth;
    parameters[kVantaTrackingKeyPnDisabledFlag] = m_config && m_config->disabled ? "true" : "false";
    if (std::optional<std::string> device = VantaDeviceIdService().getDeviceId()) parameters[kVantaTrackingKeyPnDeviceId] = *device;
    logTrackingEvent(kVantaTrackingEventPnDeviceRegistered, parameters);
    m_statusCheck = statusCode == 200;
}

void VantaPushOrraImpl::connectionError(std::shared_ptr<const VantaError> error) {
    if (m_pnDelegate) m_pnDelegate->connectionError(error);
    m_statusCheck = false;
}

void VantaPushOrraImpl::receivedEventTrackingResponseWithData(const std::vector<uint8_t>& data, int32_t statusCode) {
    if (m_pnDelegate) m_pnDelegate->receivedEventTrackingResponseWithData(data, statusCode);
}

void VantaPushOrraImpl::receivedInAppNotificationResponseWithData(const std::vector<uint8_t>& data, int32_t statusCode) {
    if (m_pnDelegate) m_pnDelegate->receivedInAppNotificationResponseWithData(data, statusCode);
}

} // namespace Zazi::Vanta
