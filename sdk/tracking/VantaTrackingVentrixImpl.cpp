#include "sdk/tracking/VantaTrackingVentrixImpl.h"
#include "data/json/OutsideAmount.h"

#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaEnvironmentDataContainer.h"
#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaOperationalTelemetryDispatchImpl.h"
#include "sdk/core/VantaPersistenceImpl.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/core/VantaVentrixNetworkImpl.h"
#include "sdk/tracking/VantaTargetedCrossPromotionImpl.h"
#include "sdk/tracking/VantaTrackingVentrix.h"

#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

namespace Zazi::Vanta {

namespace {

VantaLogImpl& VentrixTrackLog() { return VantaLog::getComponent(); }

constexpr const char* kVentrixSdkVersion = "1.28.11.0909";
constexpr const char* kAgeGateKey = "ageGateDob";

// One pair of a standard event: its key type and the parameter it is read from, or a fixed
// value.
struct VentrixPairRule {
    int32_t number;
    int32_t keyType;
    const char* parameter;
    const char* fixed;
};

struct VentrixConversion {
    const char* type;
    int32_t id;
    std::vector<VentrixPairRule> pairs;
};

const std::vector<VentrixPairRule>& PushPairs() {
    static const std::vector<VentrixPairRule> pairs = {{1, 18, kVantaTrackingKeyPnMessageId, nullptr},
                                                       {2, 15, kVantaTrackingKeyPnMessageType, nullptr},
                                                       {3, 15, kVantaTrackingKeyPnDeviceId, nullptr}};
    return pairs;
}

const std::vector<VentrixPairRule>& DeferredPairs() {
    static const std::vector<VentrixPairRule> pairs = {{1, 2, kVantaTrackingKeyMtxSellId, nullptr},
                                                       {2, 15, kVantaTrackingKeyMtxAppleTransactionId, nullptr},
                                                       {3, 15, kVantaTrackingKeyMtxZaziTransactionId, nullptr},
                                                       {4, 15, kVantaTrackingKeyMtxPrice, nullptr},
                                                       {5, 15, kVantaTrackingKeyMtxCurrency, nullptr}};
    return pairs;
}

const std::vector<VentrixPairRule>& MigrationPairs() {
    static const std::vector<VentrixPairRule> pairs = {{1, 15, kVantaTrackingKeyMigrationGameTriggered, nullptr},
                                                       {2, 26, kVantaTrackingKeyIdentitySource, nullptr},
                                                       {3, 26, kVantaTrackingKeyIdentityTarget, nullptr}};
    return pairs;
}

const std::vector<VentrixConversion>& Conversions() {
    static const std::vector<VentrixConversion> table = {
        {kVantaTrackingEventAppStartNormal, 10000, {}},
        {kVantaTrackingEventAppStartAfterInstall, 10002, {}},
        {kVantaTrackingEventAppStartAfterUpgrade, 10003, {}},
        {kVantaTrackingEventAppStartFromUrl, 10009, {}},
        {kVantaTrackingEventAppStartFromPush, 10001, PushPairs()},
        {kVantaTrackingEventSessionStart, 10004, {}},
        {kVantaTrackingEventAppResumeFromUrl, 10010, {}},
        {kVantaTrackingEventAppResumeFromDravo, 20004, {}},
        {kVantaTrackingEventAppResumeFromPush, 10007, PushPairs()},
        {kVantaTrackingEventAppResumeNormal, 10004, {}},
        {kVantaTrackingEventSessionEnd, 20003, {}},
        {kVantaTrackingEventSessionTime, 10005, {{1, 7, kVantaTrackingKeyDuration, nullptr}}},
        {kVantaTrackingEventMtxItemBeginPurchase, 40003, {{1, 2, kVantaTrackingKeyMtxSellId, nullptr}}},
        {kVantaTrackingEventMtxItemPurchased, 40006, {{1, 2, kVantaTrackingKeyMtxSellId, nullptr}}},
        {kVantaTrackingEventMtxFreeItemDownloaded, 40005, {{1, 2, kVantaTrackingKeyMtxSellId, nullptr}}},
        {kVantaTrackingEventUserTrackingOptOut, 30024, {}},
        {kVantaTrackingEventPnDisplayOptIn, 20008, {}},
        {kVantaTrackingEventPnUserOptIn, 20008, {{2, 15, nullptr, "Yes"}}},
        {kVantaTrackingEventPnShownToUser, 20009, PushPairs()},
        {kVantaTrackingEventPnDeviceRegistered, 20016,
         {{1, 15, kVantaTrackingKeyPnDateOfBirth, nullptr}, {2, 15, kVantaTrackingKeyPnDisabledFlag, nullptr}, {3, 15, kVantaTrackingKeyPnDeviceId, nullptr}}},
        {kVantaTrackingEventPnUserClickedOk, 20009, {{1, 18, kVantaTrackingKeyPnMessageId, nullptr}, {2, 15, nullptr, "Ok"}}},
        {kVantaTrackingEventIdentityMigration, 12000, MigrationPairs()},
        {kVantaTrackingEventIdentityMigrationStarted, 12003, MigrationPairs()},
        {kVantaTrackingEventIdentityLogin, 12001, {{1, 26, kVantaTrackingKeyIdentityPidMapLogin, nullptr}, {2, 26, kVantaTrackingKeyIdentityTarget, nullptr}}},
        {kVantaTrackingEventIdentityLogout, 12002, {{1, 26, kVantaTrackingKeyIdentitySource, nullptr}, {2, 26, kVantaTrackingKeyIdentityPidMapLogout, nullptr}}},
        {kVantaTrackingEventMtxPurchaseDeferred, 10501, DeferredPairs()},
        {kVantaTrackingEventMtxDefPurchaseApproved, 10502, DeferredPairs()},
        {kVantaTrackingEventMtxDefPurchaseExpired, 10503, DeferredPairs()},
        {kVantaTrackingEventMtxDefPurchaseDeclined, 10504, DeferredPairs()},
        {kVantaTrackingEventTutorialComplete, 30034, {}},
        {kVantaTrackingEventLevelUp, 70005,
         {{1, 7, kVantaTrackingKeyDuration, nullptr}, {2, 7, kVantaTrackingKeyGameplayDuration, nullptr}, {3, 15, kVantaTrackingKeyUserLevel, nullptr}}},
    };
    return table;
}

std::string PairKey(const char* stem, int32_t number) {
    char key[32];
    std::snprintf(key, sizeof key, "%s%02d", stem, number);
    return key;
}

std::string DecimalText(int64_t value) { return std::to_string(value); }

// The integer value of a text or number, as a lenient reader of "123abc" takes it (text within
// 32 bits); 0 otherwise, and for a number past its range.
int64_t IntegerValue(const ::Json::Value& value) {
    int64_t number = 0;
    int32_t fromText = 0;
    if (value.isString()) return Zazi::Json::OutsideAmount::TextField(value.asString(), INT32_MIN, INT32_MAX, fromText, "a tracking parameter") ? fromText : 0;
    Zazi::Json::OutsideAmount::ValueField(value, INT64_MIN, INT64_MAX, number, "a tracking parameter");
    return number;
}

bool IsSellIdEvent(const std::string& type) {
    return type == kVantaTrackingEventMtxItemBeginPurchase || type == kVantaTrackingEventMtxItemPurchased ||
           type == kVantaTrackingEventMtxFreeItemDownloaded;
}

} // namespace

VantaTrackingVentrixImpl::VantaTrackingVentrixImpl() : VantaTrackingImplBase("VantaTrackingVentrixImpl") {}

bool VantaTrackingVentrixImpl::isVentrixEvent(const ::Json::Value& type) {
    return type.isString() && type.asString().rfind("VENTRIXTRACKING::", 0) == 0;
}

std::string VantaTrackingVentrixImpl::getSessionId() {
    std::lock_guard<std::mutex> guard(m_sessionIdLock);
    return m_sessionIdCopy;
}

void VantaTrackingVentrixImpl::setSessionId(std::optional<std::string> id) {
    m_sessionId = std::move(id);
    std::lock_guard<std::mutex> guard(m_sessionIdLock);
    m_sessionIdCopy = m_sessionId.value_or("");
}

std::string VantaTrackingVentrixImpl::generateVentrixSessionId(double now) {
    std::string id = utcText(now);
    id.erase(std::remove(id.begin(), id.end(), '_'), id.end());
    std::random_device random;
    std::uniform_int_distribution<int> digit(0, 9);
    while (id.size() < kSessionIdLength) id.push_back(static_cast<char>('0' + digit(random)));
    id.resize(kSessionIdLength);
    return id;
}

void VantaTrackingVentrixImpl::resetSession() {
    setSessionId(generateVentrixSessionId(now()));
    m_eventNumber = 1;
}

void VantaTrackingVentrixImpl::setEnable(bool flag) {
    VantaTrackingImplBase::setEnable(flag);
    if (!flag) {
        setSessionId(std::nullopt);
        m_pendingEvents.clear();
        saveToPersistence();
    }
}

void VantaTrackingVentrixImpl::addCustomSessionValue(const ::Json::Value& value, const std::string& key) {
    if (key == kAgeGateKey) {
        VentrixTrackLog().write(kVantaLogInfo, this, "A birth date is not sent with tracking sessions; ignored.");
        return;
    }
    VantaTrackingImplBase::addCustomSessionValue(value, key);
}

::Json::Value VantaTrackingVentrixImpl::generateSessionInfoDictionary() {
    ::Json::Value info(::Json::objectValue);
    const bool reachable = canReachComponents();
    std::shared_ptr<VantaApplicationEnvironmentImpl> application = reachable ? VantaApplicationEnvironmentImpl::getComponent() : nullptr;
    std::shared_ptr<VantaVentrixEnvironment> env = environment();
    info["carrier"] = application ? application->getCarrier() : std::string("000000");
    info["timezone"] = timeZoneAbbreviation();
    utsname system{};
    info["firmwareVer"] = uname(&system) == 0 ? system.release : "";
    info["sellId"] = env ? env->getSellId().value_or("") : std::string();
    info["buildId"] = application ? application->getApplicationVersion().value_or("") : std::string();
    info["sdkVer"] = kVentrixSdkVersion;
    info["installId"] = installId();
    info["schemaVer"] = "2";
    info["platform"] = "linux";
    info["iadAttribution"] = "false";
    info["limitAdTracking"] = "true";
    std::shared_ptr<VantaNetworkImpl> network = reachable ? VantaNetworkImpl::getComponent() : nullptr;
    const bool ok = isNetworkUsable();
    info["networkAccess"] = !ok ? "N" : (network && network->isNetworkWifi() ? "W" : "G");
    std::shared_ptr<VantaTargetedCrossPromotion> tags = reachable ? VantaTargetedCrossPromotion::getComponent() : nullptr;
    info["orbixUser"] = tags && tags->getTagValue(VantaTargetedCrossPromotion::kTagCurrent).value_or("") == "Y" ? "Y" : "N";
    const ::Json::Value& custom = customSessionData();
    for (const std::string& key : custom.getMemberNames()) info[key] = custom[key];
    return info;
}

void VantaTrackingVentrixImpl::parseCustomParameters(const ::Json::Value& parameters, ::Json::Value& record) {
    std::vector<std::optional<::Json::Value>> types;
    std::vector<std::optional<::Json::Value>> values;
    if (parameters.isObject()) {
        for (const std::string& key : parameters.getMemberNames()) {
            std::vector<std::optional<::Json::Value>>* list = nullptr;
            size_t stem = 0;
            if (key.rfind("keyType", 0) == 0) {
                list = &types;
                stem = 7;
            } else if (key.rfind("keyValue", 0) == 0) {
                list = &values;
                stem = 8;
            } else {
                continue;
            }
            int32_t number = 0;
            if (!Zazi::Json::OutsideAmount::TextField(std::string_view(key).substr(stem), 1, static_cast<int32_t>(kMaxPairs), number, "a custom parameter's number")) {
                VentrixTrackLog().write(kVantaLogError, this, "Error: Custom parameter number %d is out of range of 1-%d", static_cast<int>(number),
                                        static_cast<int>(kMaxPairs));
                continue;
            }
            if (list->size() < static_cast<size_t>(number)) list->resize(static_cast<size_t>(number));
            (*list)[static_cast<size_t>(number) - 1] = parameters[key];
        }
    }
    const size_t count = std::max(types.size(), values.size());
    for (size_t n = 1; n <= count; ++n) {
        const int32_t number = static_cast<int32_t>(n);
        ::Json::Value type("0");
        if (n <= types.size() && types[n - 1]) {
            type = *types[n - 1];
        } else {
            VentrixTrackLog().write(kVantaLogError, this, "Error: No corresponding keyType entry for parameter number %d", number);
        }
        ::Json::Value value("");
        if (n <= values.size() && values[n - 1]) {
            value = *values[n - 1];
        } else {
            VentrixTrackLog().write(kVantaLogError, this, "Error: No corresponding keyValue entry for parameter number %d", number);
        }
        record[PairKey("eventKeyType", number)] = type;
        record[PairKey("eventValue", number)] = value;
    }
}

void VantaTrackingVentrixImpl::expandPlaceholders(::Json::Value& record) const {
    for (const std::string& key : record.getMemberNames()) {
        ::Json::Value& value = record[key];
        if (!value.isString()) continue;
        const std::string text = value.asString();
        if (text.size() < 3 || text.rfind("${", 0) != 0 || text.back() != '}') continue;
        const ::Json::Value& attribute = trackingAttributes()[text.substr(2, text.size() - 3)];
        value = attribute.isString() ? attribute.asString() : std::string();
    }
}

std::optional<std::vector<::Json::Value>> VantaTrackingVentrixImpl::convertEvent(const VantaTrackingEventBase& event) {
    const ::Json::Value type(event.type);
    if (!isVantaStandardEvent(type) && !isVentrixEvent(type)) return std::nullopt;
    const ::Json::Value& parameters = event.parameters;
    auto parameter = [&parameters](const char* key) -> const ::Json::Value* {
        if (!parameters.isObject() || !parameters.isMember(key)) return nullptr;
        return &parameters[key];
    };
    ::Json::Value record(::Json::objectValue);
    int64_t id = 0;
    if (event.type == kVantaTrackingEventVentrixCustom) {
        const ::Json::Value* given = parameter("eventType");
        id = given ? IntegerValue(*given) : 0;
        parseCustomParameters(parameters, record);
    } else {
        auto found = std::find_if(Conversions().begin(), Conversions().end(),
                                  [&event](const VentrixConversion& entry) { return event.type == entry.type; });
        if (found == Conversions().end()) return std::nullopt;
        id = found->id;
        if (event.type == kVantaTrackingEventSessionStart && m_eventNumber < 1) id = 10000;
        for (const VentrixPairRule& rule : found->pairs) {
            const ::Json::Value* value = rule.fixed ? nullptr : parameter(rule.parameter);
            if (IsSellIdEvent(event.type) && rule.keyType == 2 && !(value && value->isString())) {
                if (canReachComponents() && VantaBase::getConfiguration() != kVantaConfigurationLive) {
                    VentrixTrackLog().write(kVantaLogFatal, this, "Attempted to log a %s event without providing a sell-id. \n Please include a parameter with VANTA_TRACKING_KEY_MTX_SELLID as the key and your sell-id as the value.",
                                            event.type.c_str());
                }
                continue;
            }
            if (!rule.fixed && !value) continue;
            record[PairKey("eventKeyType", rule.number)] = DecimalText(rule.keyType);
            record[PairKey("eventValue", rule.number)] = rule.fixed ? ::Json::Value(rule.fixed) : *value;
        }
        if (event.type == kVantaTrackingEventMtxItemPurchased && record.isMember("eventValue01") && !m_mainAuthenticator.isNull()) {
            record["eventKeyType02"] = "26";
            record["eventValue02"] = m_mainAuthenticator;
        }
    }
    expandPlaceholders(record);
    record["eventType"] = DecimalText(id);
    record["timestamp"] = utcText(event.timestamp);
    std::vector<::Json::Value> result;
    const bool start = id >= INT32_MIN && id <= INT32_MAX && VantaTrackingVentrix::isSessionStartEventType(static_cast<int32_t>(id));
    if (start) {
        if (!currentSessionObject()->sessionData().empty()) queueCurrentEventsForPost();
        resetSession();
        for (::Json::Value& pending : m_pendingEvents) {
            pending["session"] = *m_sessionId;
            pending["step"] = DecimalText(m_eventNumber++);
            result.push_back(std::move(pending));
        }
        m_pendingEvents.clear();
    } else if (!m_sessionId) {
        if (m_pendingEvents.size() < kMaxPendingEvents) m_pendingEvents.push_back(std::move(record));
        saveToPersistenceSoon();
        return std::nullopt;
    }
    record["session"] = *m_sessionId;
    record["step"] = DecimalText(m_eventNumber++);
    if (start) {
        VentrixTrackLog().write(kVantaLogDebug, this, "Logging session start event, %s. Posting event queue now.",
                                VantaTrackingVentrix::getStringNameForVentrixTrackingEventType(static_cast<int32_t>(id)));
        resetPostTimer(0.1);
    }
    if (id == VantaTrackingVentrix::kSessionEndEventType) setSessionId(std::nullopt);
    result.push_back(std::move(record));
    return result;
}

void VantaTrackingVentrixImpl::prepareForPost() {
    if (currentSessionObject()->countOfEvents() == 0) return;
    currentSessionObject()->sessionData() = generateSessionInfoDictionary();
    queueCurrentEventsForPost();
}

std::shared_ptr<VantaVentrixRequest> VantaTrackingVentrixImpl::createPostRequest(const VantaTrackingSession& session) {
    std::shared_ptr<VantaVentrixEnvironment> env = environment();
    std::optional<std::string> base = env ? env->getServerUrlWithKey(kServerUrlKey) : std::nullopt;
    if (!base || base->empty()) {
        VentrixTrackLog().write(kVantaLogInfo, this, "Tracking server URL from VantaEnvironment is nil. Adding observer for environment update finish.");
        addObserverForVentrixEnvironmentUpdateFinished();
        return nullptr;
    }
    ::Json::Value body = session->sessionData().isObject() ? session->sessionData() : ::Json::Value(::Json::objectValue);
    body["now_timestamp"] = utcText(now());
    ::Json::Value& events = body["events"] = ::Json::Value(::Json::arrayValue);
    for (const ::Json::Value& record : session->events()) {
        ::Json::Value copy = record;
        copy["repostCount"] = DecimalText(session->repostCount());
        events.append(copy);
    }
    auto request = std::make_shared<VantaVentrixRequest>(kApi, kVantaHttpPost);
    request->setBaseUrl(*base);
    request->setJsonData(body);
    return request;
}

bool VantaTrackingVentrixImpl::isSameSession(const VantaTrackingSession& a, const VantaTrackingSession& b) {
    if (a->events().empty() || b->events().empty()) {
        VentrixTrackLog().write(kVantaLogError, this, "Trying to compare session with no events");
        return true;
    }
    const ::Json::Value& first = a->events().front()["session"];
    const ::Json::Value& second = b->events().front()["session"];
    if (first.isNull() || second.isNull()) {
        VentrixTrackLog().write(kVantaLogError, this, "Trying to compare event with no session");
        return true;
    }
    return isEventType(first, second);
}

bool VantaTrackingVentrixImpl::canDropSession(const std::vector<VantaTrackingSession>& run) {
    if (run.empty() || run.front()->events().empty()) {
        VentrixTrackLog().write(kVantaLogError, this, "Trying to drop session with no events");
        return true;
    }
    for (const ::Json::Value& record : run.front()->events()) {
        if (isEventType(record["eventType"], "10002")) return false;
    }
    return true;
}

void VantaTrackingVentrixImpl::saveSubclassState(VantaPersistenceImpl& cache) {
    ::Json::Value pending(::Json::arrayValue);
    for (const ::Json::Value& record : m_pendingEvents) pending.append(record);
    cache.setValue(pending, "pendingEvents");
}

void VantaTrackingVentrixImpl::restoreSubclassState(VantaPersistenceImpl& cache) {
    const ::Json::Value pending = cache.getValue("pendingEvents");
    if (!pending.isArray()) return;
    for (const ::Json::Value& record : pending) {
        if (m_pendingEvents.size() >= kMaxPendingEvents) break;
        if (record.isObject()) m_pendingEvents.push_back(record);
    }
}

} // namespace Zazi::Vanta
