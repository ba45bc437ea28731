#include "sdk/tracking/VantaTrackingS2SImpl.h"
#include "data/json/OutsideAmount.h"

#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaEnvironmentDataContainer.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/core/VantaVentrixNetworkImpl.h"
#include "sdk/tracking/VantaTargetedCrossPromotionImpl.h"

#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <random>

namespace Zazi::Vanta {

namespace {

VantaLogImpl& S2SLog() { return VantaLog::getComponent(); }

struct S2SPairRule {
    const char* keyName;
    const char* parameter;
};

struct S2SConversion {
    const char* type;
    int32_t id;
    const char* name;
    std::vector<S2SPairRule> pairs;
};

const std::vector<S2SConversion>& S2SConversions() {
    static const std::vector<S2SConversion> table = {
        {kVantaTrackingEventAppStartAfterInstall, 101, "Launch", {}},
        {kVantaTrackingEventAppStartNormal, 102, "Launch", {}},
        {kVantaTrackingEventAppStartFromUrl, 102, "Launch", {}},
        {kVantaTrackingEventAppStartAfterUpgrade, 102, "Launch", {}},
        {kVantaTrackingEventAppStartFromPush, 102, "NotificationLaunch", {}},
        {kVantaTrackingEventAppResumeNormal, 103, "Resume", {}},
        {kVantaTrackingEventAppResumeFromDravo, 103, "Resume", {}},
        {kVantaTrackingEventAppResumeFromUrl, 103, "Resume", {}},
        {kVantaTrackingEventAppResumeFromPush, 103, "NotificationResume", {}},
        {kVantaTrackingEventUserRegistered, 104, "Registration", {{"username", kVantaTrackingKeyUsername}}},
        {kVantaTrackingEventMtxItemPurchased, 105, "Purchase", {{"tvalue", kVantaTrackingKeyMtxCurrency}, {"fvalue", kVantaTrackingKeyMtxPrice}}},
        {kVantaTrackingEventTutorialComplete, 107, "TutorialComplete", {}},
        {kVantaTrackingEventLevelUp, 108, "LevelUp",
         {{"duration", kVantaTrackingKeyDuration}, {"gameplayDuration", kVantaTrackingKeyGameplayDuration}, {"userLevel", kVantaTrackingKeyUserLevel}}},
    };
    return table;
}

std::string NewUuid() {
    std::random_device random;
    std::uniform_int_distribution<int> nibble(0, 15);
    std::string uuid;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) uuid.push_back('-');
        int value = nibble(random);
        if (i == 12) value = 4;
        if (i == 16) value = 8 | (value & 3);
        uuid.push_back("0123456789ABCDEF"[value]);
    }
    return uuid;
}

} // namespace

bool VantaTrackingS2SImpl::isS2SEvent(const ::Json::Value& type) { return type.isString() && type.asString().rfind("VENTRIXS2S::", 0) == 0; }

std::optional<std::vector<::Json::Value>> VantaTrackingS2SImpl::convertEvent(const VantaTrackingEventBase& event) {
    const ::Json::Value type(event.type);
    if (!isVantaStandardEvent(type) && !isS2SEvent(type)) return std::nullopt;
    const ::Json::Value& parameters = event.parameters.isObject() ? event.parameters : ::Json::Value::nullSingleton();
    ::Json::Value record(::Json::objectValue);
    int64_t id = 0;
    std::optional<std::string> name;
    std::vector<std::pair<::Json::Value, ::Json::Value>> pairs;
    if (event.type == "VENTRIXS2S::CUSTOM") {
        const ::Json::Value& given = parameters["eventType"];
        int32_t type = 0;
        if (given.isString())
            Zazi::Json::OutsideAmount::TextField(given.asString(), 0, INT32_MAX, type, "a custom event's type");
        else
            Zazi::Json::OutsideAmount::ValueField(given, 0, INT32_MAX, type, "a custom event's type");
        id = type;
        if (parameters["name"].isString()) name = parameters["name"].asString();
        for (const char* n : {"01", "02", "03"}) pairs.emplace_back(parameters[std::string("keyType") + n], parameters[std::string("keyValue") + n]);
    } else {
        auto found = std::find_if(S2SConversions().begin(), S2SConversions().end(),
                                  [&event](const S2SConversion& entry) { return event.type == entry.type; });
        if (found == S2SConversions().end()) return std::nullopt;
        id = found->id;
        name = found->name;
        for (const S2SPairRule& rule : found->pairs) {
            if (!parameters.isMember(rule.parameter)) S2SLog().write(kVantaLogError, this, "Error: missing event parameter \"%s\"", rule.parameter);
            pairs.emplace_back(::Json::Value(rule.keyName), parameters[rule.parameter]);
        }
    }
    record["eventType"] = std::to_string(id);
    if (name) {
        record["eventName"] = *name;
        record["timestamp"] = utcText(event.timestamp);
        for (size_t n = 0; n < 3; ++n) {
            const char* digits[] = {"01", "02", "03"};
            const bool has = n < pairs.size();
            const ::Json::Value key = has ? pairs[n].first : ::Json::Value();
            record[std::string("eventKeyType") + digits[n]] = VantaUtility::validString(key) ? key.asString() : std::string("0");
            record[std::string("eventValue") + digits[n]] = has ? VantaUtility::safeString(pairs[n].second) : std::string();
        }
        record["transactionId"] = NewUuid();
    }
    if (id == 101 || id == 102 || id == 103) {
        if (!currentSessionObject()->sessionData().empty()) queueCurrentEventsForPost();
        S2SLog().write(kVantaLogDebug, this, "Logging application start/resume event. Posting event queue now.");
        resetPostTimer(0.1);
    }
    return std::vector<::Json::Value>{record};
}

::Json::Value VantaTrackingS2SImpl::createEventRequestPostDictionary() {
    ::Json::Value data(::Json::objectValue);
    const bool reachable = canReachComponents();
    std::shared_ptr<VantaApplicationEnvironmentImpl> application = reachable ? VantaApplicationEnvironmentImpl::getComponent() : nullptr;
    std::shared_ptr<VantaVentrixEnvironment> env = environment();
    data["bundleId"] = application ? application->getApplicationBundleId().value_or("") : std::string();
    data["sellId"] = env ? env->getSellId().value_or("") : std::string();
    data["appName"] = application ? application->getApplicationName().value_or("") : std::string();
    data["appVersion"] = application ? application->getApplicationVersion().value_or("") : std::string();
    data["installId"] = installId();
    utsname system{};
    const bool named = uname(&system) == 0;
    data["systemName"] = named ? system.sysname : "";
    data["systemVersion"] = named ? system.release : "";
    data["deviceType"] = named ? system.machine : "";
    data["appLanguage"] = application ? application->getShortApplicationLanguageCode().value_or("") : std::string();
    data["localization"] = application ? application->getApplicationLanguageCode().value_or("") : std::string();
    long secondsEast = 0;
    data["timezone"] = timeZoneAbbreviation(&secondsEast);
    data["gmtOffset"] = std::to_string(secondsEast);
    data["iadAttribution"] = "false";
    data["limitAdTracking"] = "true";
    data["deviceBrand"] = "Linux";
    std::shared_ptr<VantaTargetedCrossPromotion> tags = reachable ? VantaTargetedCrossPromotion::getComponent() : nullptr;
    data["orbixUser"] = tags && tags->getTagValue(VantaTargetedCrossPromotion::kTagCurrent).value_or("") == "Y" ? "Y" : "N";
    const ::Json::Value& custom = customSessionData();
    for (const std::string& key : custom.getMemberNames()) data[key] = custom[key];
    ::Json::Value& events = data["adEvents"] = ::Json::Value(::Json::arrayValue);
    for (const ::Json::Value& record : currentSessionObject()->events()) events.append(record);
    return data;
}

void VantaTrackingS2SImpl::prepareForPost() {
    if (currentSessionObject()->countOfEvents() == 0) return;
    ::Json::Value data = createEventRequestPostDictionary();
    const bool hasEvents = !data["adEvents"].empty();
    currentSessionObject()->sessionData() = std::move(data);
    if (hasEvents) queueCurrentEventsForPost();
}

std::shared_ptr<VantaVentrixRequest> VantaTrackingS2SImpl::createPostRequest(const VantaTrackingSession& session) {
    std::shared_ptr<VantaVentrixEnvironment> env = environment();
    if (!env || !env->isDataAvailable()) {
        S2SLog().write(kVantaLogInfo, this, "Ventrix Environment data not available to make S2S server post.  Adding observer for environment update finish.");
        addObserverForVentrixEnvironmentUpdateFinished();
        return nullptr;
    }
    const std::string base = env->getServerUrlWithKey(kServerUrlKey).value_or("");
    const ::Json::Value& install = session->sessionData()["installId"];
    const std::string sellId = env->getSellId().value_or("");
    if (base.empty() || !VantaUtility::validString(install) || sellId.empty()) {
        S2SLog().write(kVantaLogError, this, "Ventrix environment updated, with server url, install ID, or sell ID still nil! Aborting S2S server post.");
        return nullptr;
    }
    ::Json::Value body = session->sessionData();
    body["now_timestamp"] = utcText(now());
    ::Json::Value& events = body["adEvents"] = ::Json::Value(::Json::arrayValue);
    for (const ::Json::Value& record : session->events()) events.append(record);
    auto request = std::make_shared<VantaVentrixRequest>(kApi, kVantaHttpPost);
    request->setBaseUrl(base);
    request->setUrlParameters({{"apiVer", "1.0.0"}});
    request->setJsonData(body);
    return request;
}

bool VantaTrackingS2SImpl::canDropSession(const std::vector<VantaTrackingSession>& run) {
    if (run.empty() || run.front()->events().empty()) {
        S2SLog().write(kVantaLogError, this, "Trying to drop session with no events");
        return true;
    }
    for (const ::Json::Value& record : run.front()->events()) {
        if (isEventType(record["eventType"], "101")) return false;
    }
    return true;
}

} // namespace Zazi::Vanta
