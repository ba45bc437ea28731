/*
 * Runs the start-up request chain against the backend: a direction request yields the server URLs,
 * a device id is then validated or fetched, and an anonymous user id completes the data set. Each
 * step is a call/on pair: the call method gathers parameters and hands them to send, and the reply
 * handler stores the result and starts the next step, schedules a retry, or stops. The steps share
 * one environment container that is filled as replies arrive, and each has its own retry counter.
 * A step that ends the chain does so through finish, which hands a null error to the completion on
 * success. The object must be owned by a shared_ptr, since pending replies and timers hold a
 * reference to it.
 */
#include "sdk/core/VantaVentrixEnvironmentUpdater.h"
#include "data/json/OutsideAmount.h"

#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaInfoDictionary.h"
#include "sdk/core/VantaMainRunLoop.h"
#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaUtility.h"
#include "sdk/core/VantaVentrixIdManagerImpl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <random>

namespace Zazi::Vanta {

namespace {

VantaLogImpl& UpdaterLog() { return VantaLog::getComponent(); }

// Guards the transport returned by TransportSeam, which is shared by all updaters. The mutex isn't
// recursive, so nothing that could call setTransport or send may run while it is held.
std::mutex& TransportLock() {
    static std::mutex lock;
    return lock;
}

// Process-wide replacement for the network component. While it is empty, send goes through
// VantaVentrixNetworkImpl. Access it only with TransportLock held.
VantaVentrixEnvironmentUpdater::Transport& TransportSeam() {
    static VantaVentrixEnvironmentUpdater::Transport transport;
    return transport;
}

// Turns a missing setting into an empty string, because building a std::string from a null pointer
// is undefined. Callers therefore test for empty to learn that nothing is set.
std::string InfoSetting(const char* key) {
    const char* value = VantaInfoDictionary::getString(key);
    return value ? value : "";
}

bool IsNonEmptyString(const std::optional<std::string>& text) { return text && !text->empty(); }

// The decimal text of a reply number; none for other values.
std::optional<std::string> ReplyNumberText(const ::Json::Value& value) {
    // An identifier past the signed range is passed on as the library writes it, digit for digit.
    if (value.type() == ::Json::uintValue && !value.isInt64()) return value.asString();
    int64_t number = 0;
    // Values that fit the signed range come through here, so 42 becomes "42", while
    // 18446744073709551615 has already been returned above as its own digits.
    if (Zazi::Json::OutsideAmount::ValueField(value, INT64_MIN, INT64_MAX, number, "a direction reply number")) return std::to_string(number);
    return std::nullopt;
}

// A field of a reply's body; null when there is no body or no such field.
::Json::Value ReplyField(const VantaVentrixEnvironmentUpdater::Reply& reply, const char* key) {
    if (!reply.json || !reply.json->isObject()) return ::Json::Value();
    return (*reply.json)[key];
}

// Indexed directly by the configuration value, so the order has to match the Int, Stage and Live
// constants. The null entry must never reach InfoSetting; the range check in
// getVentrixDirectorServerUrl starts at Int for that reason.
const char* const kConfigurationDirectorKeys[] = {nullptr, "VantaDirectorUrlInt", "VantaDirectorUrlStage", "VantaDirectorUrlLive"};

} // namespace

// The run fills a container of its own, so a run that fails halfway leaves its partial values here
// and not in the data set the caller passed as previous.
VantaVentrixEnvironmentUpdater::VantaVentrixEnvironmentUpdater(std::weak_ptr<VantaBaseCore> core)
    : m_core(std::move(core)), m_environmentForVentrixStartUp(std::make_shared<VantaEnvironmentDataContainer>()) {}

void VantaVentrixEnvironmentUpdater::setTransport(Transport transport) {
    std::lock_guard<std::mutex> guard(TransportLock());
    TransportSeam() = std::move(transport);
}

// Exponential backoff: the base delay doubles with each attempt, and a random share of up to
// kRetryJitter is added on top so that many clients failing together don't return together. The
// delay is never shorter than the base. The attempt is clamped, so 0 counts as 1 (factor 1), 2
// gives factor 2, and anything past kMaxRetries gives the same base as kMaxRetries.
double VantaVentrixEnvironmentUpdater::retryDelay(uint32_t attempt) {
    // One engine per thread, so drawing a number needs no lock.
    thread_local std::mt19937 random{std::random_device{}()};
    const double base = kRetryBaseDelay * std::ldexp(1.0, static_cast<int>(std::clamp<uint32_t>(attempt, 1, kMaxRetries)) - 1);
    return base * (1.0 + std::uniform_real_distribution<double>(0.0, kRetryJitter)(random));
}

bool VantaVentrixEnvironmentUpdater::isAllowedServiceUrl(const std::string& url) {
    static constexpr const char* kScheme = "https://";
    if (url.rfind(kScheme, 0) != 0) return false;
    const std::string rest = url.substr(8);
    // The authority ends at the first slash, question mark or hash, so a host name placed in the
    // path or query can't take part in the match.
    std::string host = rest.substr(0, rest.find_first_of("/?#"));
    // Credentials in the authority would let the host part say one thing and mean another.
    if (host.find('@') != std::string::npos || host.empty()) return false;
    // Cuts off the port. A bracketed IPv6 literal contains colons of its own, so a host with a
    // closing bracket is left whole.
    if (const size_t colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos) host.resize(colon);
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (host.empty()) return false;
    const std::string suffixes = InfoSetting("VantaServiceHostSuffixes");
    size_t at = 0;
    // When no comma is left, end becomes the length of the list and at moves one past it, which
    // stops the loop after the last entry.
    while (at <= suffixes.size()) {
        const size_t end = std::min(suffixes.find(',', at), suffixes.size());
        std::string suffix = suffixes.substr(at, end - at);
        // An entry of blanks only is erased completely here; the next line then erases from
        // position 0 of an empty string, which is valid, and the empty entry is skipped below.
        suffix.erase(0, suffix.find_first_not_of(" \t"));
        suffix.erase(suffix.find_last_not_of(" \t") + 1);
        std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // ".example.com" and "example.com" mean the same: both match the bare domain and its
        // subdomains.
        if (!suffix.empty() && suffix.front() == '.') suffix.erase(0, 1);
        if (!suffix.empty() &&
            (host == suffix || (host.size() > suffix.size() && host.compare(host.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                                host[host.size() - suffix.size() - 1] == '.'))) {
            return true;
        }
        at = end + 1;
    }
    return false;
}

// Picks the director endpoint for the core's configuration. When the core is already gone the
// configuration counts as unknown, which logs and falls back to the live setting. The result is
// empty when the chosen setting is missing, and callVentrixGetDirection ends the run in that case.
std::string VantaVentrixEnvironmentUpdater::getVentrixDirectorServerUrl() const {
    std::shared_ptr<VantaBaseCore> core = m_core.lock();
    const int32_t configuration = core ? core->configuration() : kVantaConfigurationUnknown;
    if (configuration >= kVantaConfigurationInt && configuration <= kVantaConfigurationLive) {
        return InfoSetting(kConfigurationDirectorKeys[configuration]);
    }
    if (configuration == kVantaConfigurationCustom) {
#ifndef NDEBUG
        // Where a developer build's traffic goes may be chosen on the device; a release build's may not.
        if (std::string custom = InfoSetting("VantaCustomizedVentrixServerEndpointUrl"); !custom.empty()) return custom;
#endif
        return InfoSetting(kConfigurationDirectorKeys[kVantaConfigurationLive]);
    }
    UpdaterLog().write(kVantaLogFatal, this, "Request for Ventrix Director server URL with unknown VantaConfiguration, %d.", configuration);
    return InfoSetting(kConfigurationDirectorKeys[kVantaConfigurationLive]);
}

// The name is sent to the director next to the URL chosen above, so both methods have to fall back
// the same way: unknown configurations, and custom ones without an override, resolve to live in
// both.
std::string VantaVentrixEnvironmentUpdater::getVentrixServerEnvironmentName() const {
    std::shared_ptr<VantaBaseCore> core = m_core.lock();
    const int32_t configuration = core ? core->configuration() : kVantaConfigurationUnknown;
    switch (configuration) {
    case kVantaConfigurationInt: return "int";
    case kVantaConfigurationStage: return "stage";
    case kVantaConfigurationLive: return "live";
    case kVantaConfigurationCustom:
#ifndef NDEBUG
        if (std::string custom = InfoSetting("VantaCustomizedVentrixServerEnvironmentName"); !custom.empty()) return custom;
#endif
        return "live";
    default:
        UpdaterLog().write(kVantaLogFatal, this, "Request for Ventrix server environment name with unknown VantaConfiguration, %d.", configuration);
        return "live";
    }
}

// Stores the completion before anything can fail, since finish may run it before this method
// returns, for example when the network is down. A caller must therefore be ready for the
// completion during the call. A missing network component counts as not reachable.
void VantaVentrixEnvironmentUpdater::startVentrixStartupSequenceWithPreviousEnvironmentData(std::shared_ptr<VantaEnvironmentDataContainer> previous,
                                                                                           Completion completion) {
    m_completionCallback = std::move(completion);
    m_previousValidEnvironmentData = std::move(previous);
    std::shared_ptr<VantaNetworkImpl> network = VantaNetworkImpl::getComponent();
    if (!network || network->getNetworkStatus() != kVantaNetworkOk) {
        finish(VantaError::errorWithErrorCode(kVantaErrorNotReachable, "Network is not reachable"));
        return;
    }
    callVentrixGetDirection();
}

// Sends one request and routes its reply to the given member function. The handler holds a strong
// reference, so the updater lives until the reply has been handled even if its owner lets go of
// it. A transport may reply at once, in which case the following steps run inside this call;
// callers do nothing after it.
void VantaVentrixEnvironmentUpdater::send(const std::string& baseUrl, const char* api, VantaVentrixRequest::Parameters parameters,
                                          void (VantaVentrixEnvironmentUpdater::*onReply)(Reply)) {
    std::shared_ptr<VantaVentrixEnvironmentUpdater> self = shared_from_this();
    ReplyHandler handler = [self, onReply](Reply reply) { ((*self).*onReply)(std::move(reply)); };
    Transport transport;
    {
        // The transport is copied under the lock and called after its release. A transport that
        // replies immediately leads to another send, which would otherwise block on the same
        // mutex.
        std::lock_guard<std::mutex> guard(TransportLock());
        transport = TransportSeam();
    }
    if (transport) {
        transport(baseUrl, api, std::move(parameters), std::move(handler));
        return;
    }
    std::shared_ptr<VantaVentrixNetworkImpl> network = VantaVentrixNetworkImpl::getComponent();
    if (!network) {
        // Reported as an ordinary failed reply, so the step's own handler decides what happens and
        // the chain still ends through its usual path.
        handler(Reply{VantaError::errorWithErrorCode(kVantaErrorInvalidParameters, "No backend network to send through"), std::nullopt});
        return;
    }
    network->sendGetRequest(baseUrl, api, std::move(parameters), [handler](VantaVentrixNetworkConnection& connection) {
        handler(Reply{connection.response().error(), connection.response().jsonData()});
    });
}

// Schedules the step again after a growing delay and returns true; the caller must then return
// without calling finish, because the chain goes on from the timer. It returns false, with the
// counter set back to 0, when the code isn't retryable or kMaxRetries repeats are used up, so a
// step is sent at most once plus kMaxRetries times in a row of failures. The line is a log format
// that takes the attempt number as its one %d.
bool VantaVentrixEnvironmentUpdater::retry(uint32_t& counter, int64_t code, void (VantaVentrixEnvironmentUpdater::*call)(), const char* line) {
    if (!canRetryCallWithResponseCode(code) || counter >= kMaxRetries) {
        counter = 0;
        return false;
    }
    ++counter;
    UpdaterLog().write(kVantaLogDebug, this, line, static_cast<int>(counter));
    std::shared_ptr<VantaVentrixEnvironmentUpdater> self = shared_from_this();
    // The timer owns a reference to the updater while it waits. It repeats the whole call method,
    // so parameters are gathered afresh and may differ from those of the failed attempt.
    VantaMainRunLoop::scheduleTimer(retryDelay(counter), false, [self, call] { ((*self).*call)(); });
    return true;
}

// Ends the run. The callback is moved out and cleared before it is called, so it runs at most once
// per start, and a completion that starts a new sequence on this object doesn't have its new
// callback wiped afterwards.
void VantaVentrixEnvironmentUpdater::finish(std::shared_ptr<const VantaError> error) {
    Completion completion = std::move(m_completionCallback);
    m_completionCallback = nullptr;
    if (completion) completion(std::move(error));
}

void VantaVentrixEnvironmentUpdater::callVentrixGetDirection() {
    std::shared_ptr<VantaApplicationEnvironmentImpl> application = VantaApplicationEnvironmentImpl::getComponent();
    const std::optional<std::string> bundleId = application ? application->getApplicationBundleId() : std::nullopt;
    if (!IsNonEmptyString(bundleId)) {
        UpdaterLog().write(kVantaLogError, this, "getDirection: Bundle ID is invalid (likely nil)");
        finish(VantaError::errorWithErrorCode(kVantaErrorInvalidParameters, "Ventrix \"get direction\" got invalid bundle ID."));
        return;
    }
    // The pointer is known to be set here: without an application component the bundle id is empty
    // and the method has already returned.
    const std::string deviceString = application->getDeviceString();
    if (deviceString.empty()) {
        UpdaterLog().write(kVantaLogError, this, "getDirection: Apple Device String is invalid (likely nil)");
        finish(VantaError::errorWithErrorCode(kVantaErrorInvalidParameters, "Ventrix \"get direction\" got invalid Apple Device ID."));
        return;
    }
    const std::string director = getVentrixDirectorServerUrl();
    if (director.empty()) {
        // No director is a setting of an offline build: nothing to ask, nothing to retry.
        finish(VantaError::errorWithErrorCode(kVantaErrorInvalidParameters, "No Ventrix director endpoint is set."));
        return;
    }
    send(director, kApiGetDirection,
         {{"bundleId", *bundleId}, {"deviceString", deviceString}, {"serverEnvironment", getVentrixServerEnvironmentName()},
          {"sdkVer", kVantaVersion}, {"apiVer", "1.0.0"}},
         &VantaVentrixEnvironmentUpdater::onGetDirection);
}

// Handles the director's reply: an unavailable signal ends the run, an error is retried or
// reported, and a good reply supplies the server URLs that the later steps are sent to.
void VantaVentrixEnvironmentUpdater::onGetDirection(Reply reply) {
    UpdaterLog().write(kVantaLogDebug, this, "GETDIRECTION FINISHED");
    int64_t resultCode = 0;
    if (reply.json && reply.json->isObject()) Zazi::Json::OutsideAmount::ValueField((*reply.json)["resultCode"], INT64_MIN, INT64_MAX, resultCode, "a direction reply's result code");
    // Tested before the transport error, so a backend that declares itself unavailable isn't asked
    // again, even when the reply also carries a retryable error.
    if (resultCode == kBackendUnavailable) {
        m_getDirectionRetryCount = 0;
        finish(VantaError::errorWithErrorCode(kVantaErrorBackendUnavailable, "Ventrix ServerUnavailable signal received."));
        return;
    }
    if (reply.error) {
        if (retry(m_getDirectionRetryCount, reply.error->code(), &VantaVentrixEnvironmentUpdater::callVentrixGetDirection,
                  "GetDirection, call failed. Making retry attempt number %d.")) {
            return;
        }
        // Reached only after the retries are refused or used up. A timeout gets its own code so
        // that observers can tell it apart; other errors are passed on unchanged.
        if (isTimeoutResponseCode(reply.error->code())) {
            finish(VantaError::errorWithErrorCode(kVantaErrorDirectionTimedOut, "Ventrix /getDirectionByBundleId request timed out."));
        } else {
            finish(reply.error);
        }
        return;
    }
    // A reply without an object body is treated as an empty object, which gives no server URLs.
    // The value is const so that looking up a missing key yields null and doesn't insert a member.
    const ::Json::Value body = reply.json && reply.json->isObject() ? *reply.json : ::Json::Value(::Json::objectValue);
    m_environmentForVentrixStartUp->setMostRecentDirectorResponseTimestamp(VantaMainRunLoop::dateNow());
    m_environmentForVentrixStartUp->setGetDirectionResponseDictionary(body);
    VantaEnvironmentDataContainer::ServerUrls urls;
    const ::Json::Value& serverData = body["serverData"];
    if (serverData.isArray()) {
        for (const ::Json::Value& element : serverData) {
            // Malformed entries are skipped one by one, so a single bad element doesn't cost the
            // rest of the list.
            if (!element.isObject() || !element["key"].isString() || !element["value"].isString()) continue;
            const std::string key = element["key"].asString();
            const std::string value = element["value"].asString();
            if (!isAllowedServiceUrl(value)) {
                // Where the SDK's traffic goes is not the director's to decide alone.
                UpdaterLog().write(kVantaLogError, this, "Service URL for %s refused: not https on an allowed host.", key.c_str());
                // A refused URL also removes an earlier one with the same key. With "user" first
                // given an allowed URL and then an http one, no "user" URL remains unless a later
                // entry supplies an allowed one.
                urls.erase(key);
                continue;
            }
            // The size limit applies to new keys only. Once the map is full, a repeated key can
            // still replace its value, so the last allowed entry wins.
            if (urls.size() < VantaEnvironmentDataContainer::kMaxServerUrls || urls.count(key)) urls[key] = value;
        }
    }
    m_environmentForVentrixStartUp->setServerUrls(std::move(urls));
    // A device id from the previous data is offered to the server for validation; otherwise a new
    // one is requested. Both branches meet again in callVentrixGetAnonUid.
    if (m_previousValidEnvironmentData && IsNonEmptyString(m_previousValidEnvironmentData->zaziDeviceId())) {
        callVentrixValidateZaziDeviceId();
    } else {
        callVentrixGetZaziDeviceId();
    }
}

// Parameters common to getting and validating a device id. Optional values that are absent are
// left out, not sent as empty text.
VantaVentrixRequest::Parameters VantaVentrixEnvironmentUpdater::userParameters() const {
    VantaVentrixRequest::Parameters parameters{{"apiVer", "1.0.0"}};
    if (std::optional<std::string> hwId = m_environmentForVentrixStartUp->getZaziHardwareId()) parameters["hwId"] = *hwId;
    if (std::shared_ptr<VantaApplicationEnvironmentImpl> application = VantaApplicationEnvironmentImpl::getComponent()) {
        // The address the environment gives is a random one of this installation, never the hardware's.
        parameters["macHash"] = VantaUtility::SHA256HashString(application->getMACAddress());
        if (std::optional<std::string> vendor = application->getIdentifierForVendor()) parameters["vendorID"] = *vendor;
    }
    return parameters;
}

void VantaVentrixEnvironmentUpdater::callVentrixGetZaziDeviceId() {
    // When the director gave no acceptable user URL the base URL is empty; this method doesn't
    // stop for it, and the outcome arrives as a reply from the sending layer.
    send(m_environmentForVentrixStartUp->getServerUrlWithKey(kVantaServerUrlUser).value_or(""), kApiGetDeviceId, userParameters(),
         &VantaVentrixEnvironmentUpdater::onGetZaziDeviceId);
}

void VantaVentrixEnvironmentUpdater::onGetZaziDeviceId(Reply reply) {
    if (reply.error) {
        if (retry(m_getZaziDeviceIDRetryCount, reply.error->code(), &VantaVentrixEnvironmentUpdater::callVentrixGetZaziDeviceId,
                  "GetZaziDeviceID, call failed. Making retry attempt number %d.")) {
            return;
        }
        UpdaterLog().write(kVantaLogDebug, this, "GetZaziDeviceID Error (%s)", reply.error->description().c_str());
        finish(VantaError::errorWithErrorCode(kVantaErrorDeviceIdFailed, "GetZaziDeviceId call failed"));
        return;
    }
    UpdaterLog().write(kVantaLogDebug, this, "GetZaziDeviceID Success");
    const ::Json::Value deviceId = ReplyField(reply, "deviceId");
    // A deviceId that is missing or isn't a string is stored as none. The next step checks for it
    // before it makes a request that depends on it.
    m_environmentForVentrixStartUp->setZaziDeviceId(deviceId.isString() ? std::optional<std::string>(deviceId.asString()) : std::nullopt);
    callVentrixGetAnonUid();
}

void VantaVentrixEnvironmentUpdater::callVentrixValidateZaziDeviceId() {
    VantaVentrixRequest::Parameters parameters = userParameters();
    // Checked again although onGetDirection did so, because this method also runs from the retry
    // timer and the previous data set is shared with the caller.
    if (m_previousValidEnvironmentData && IsNonEmptyString(m_previousValidEnvironmentData->zaziDeviceId())) {
        parameters["kelvdeviceid"] = *m_previousValidEnvironmentData->zaziDeviceId();
    }
    send(m_environmentForVentrixStartUp->getServerUrlWithKey(kVantaServerUrlUser).value_or(""), kApiValidateDeviceId, std::move(parameters),
         &VantaVentrixEnvironmentUpdater::onValidateZaziDeviceId);
}

// Two error codes mean the old id can't be used and lead straight to a request for a new one. They
// are tested before the general retry, so neither uses up an attempt of the validation step.
void VantaVentrixEnvironmentUpdater::onValidateZaziDeviceId(Reply reply) {
    if (reply.error) {
        UpdaterLog().write(kVantaLogDebug, this, "ValidateZaziDeviceID Error (%s)", reply.error->description().c_str());
        if (reply.error->code() == kDeleteDeviceId) {
            // This changes the caller's own data set, not a copy, so the rejected id isn't offered
            // again in a later run that starts from the same data.
            if (m_previousValidEnvironmentData) m_previousValidEnvironmentData->setZaziDeviceId(std::nullopt);
            UpdaterLog().write(kVantaLogDebug, this,
                               "ValidateZaziDeviceID, Server signal received to delete cached Zazi Device ID. Making request to get a new Zazi Device ID.");
            callVentrixGetZaziDeviceId();
            return;
        }
        // Unlike the delete signal, this leaves the id in the previous data set; only the current
        // run moves on to a new one.
        if (reply.error->code() == kDeviceIdInvalid) {
            UpdaterLog().write(kVantaLogDebug, this,
                               "ValidateZaziDeviceID, ZaziDeviceID validation failed. Making request to get a new Zazi Device ID.");
            callVentrixGetZaziDeviceId();
            return;
        }
        if (retry(m_validateZaziDeviceIDRetryCount, reply.error->code(), &VantaVentrixEnvironmentUpdater::callVentrixValidateZaziDeviceId,
                  "ValidateZaziDeviceID, call failed. Making retry attempt number %d.")) {
            return;
        }
        finish(VantaError::errorWithErrorCode(kVantaErrorDeviceIdValidationFailed, "ValidateZaziDeviceId call failed"));
        return;
    }
    UpdaterLog().write(kVantaLogDebug, this, "ValidateZaziDeviceID Success");
    const ::Json::Value deviceId = ReplyField(reply, "deviceId");
    // The id is taken from the reply and not from the previous data, so the server's answer
    // decides which id the new data set carries.
    m_environmentForVentrixStartUp->setZaziDeviceId(deviceId.isString() ? std::optional<std::string>(deviceId.asString()) : std::nullopt);
    callVentrixGetAnonUid();
}

// Last step of the chain. An anonymous id that the id manager already holds is reused and ends the
// run successfully without a request, so the user keeps the same id across updates. Only when none
// is known is the device id needed, and an empty one then ends the run with an error.
void VantaVentrixEnvironmentUpdater::callVentrixGetAnonUid() {
    std::shared_ptr<VantaVentrixIdManagerImpl> ids = VantaVentrixIdManagerImpl::getComponent();
    if (std::optional<std::string> known = ids ? ids->getAnonymousVentrixId() : std::nullopt; IsNonEmptyString(known)) {
        UpdaterLog().write(kVantaLogDebug, this, "Not getting anonymous ID from Ventrix since it was loaded from persistence");
        m_environmentForVentrixStartUp->setVentrixAnonymousId(known);
        finish(nullptr);
        return;
    }
    const std::optional<std::string> deviceId = m_environmentForVentrixStartUp->zaziDeviceId();
    if (!IsNonEmptyString(deviceId)) {
        UpdaterLog().write(kVantaLogError, this, "GetAnonUid failed, ZaziDeviceID is invalid");
        finish(VantaError::errorWithErrorCode(kVantaErrorInvalidParameters, "Ventrix \"get anonymous id\" got invalid ZaziDeviceID."));
        return;
    }
    VantaVentrixRequest::Parameters parameters{{"apiVer", "1.0.0"}, {"updatePriority", "false"}, {"kelvdeviceid", *deviceId}};
    if (std::optional<std::string> hwId = m_environmentForVentrixStartUp->getZaziHardwareId()) parameters["hwId"] = *hwId;
    send(m_environmentForVentrixStartUp->getServerUrlWithKey(kVantaServerUrlUser).value_or(""), kApiGetAnonUid, std::move(parameters),
         &VantaVentrixEnvironmentUpdater::onGetAnonUid);
}

void VantaVentrixEnvironmentUpdater::onGetAnonUid(Reply reply) {
    if (reply.error) {
        if (retry(m_getAnonUIDRetryCount, reply.error->code(), &VantaVentrixEnvironmentUpdater::callVentrixGetAnonUid,
                  "GetAnonUid, call failed. Making retry attempt number %d.")) {
            return;
        }
        UpdaterLog().write(kVantaLogDebug, this, "GETANON Error, (%s)", reply.error->description().c_str());
        finish(VantaError::errorWithErrorCode(kVantaErrorAnonymousIdFailed, "Ventrix \"get anonymous id\" call failed."));
        return;
    }
    UpdaterLog().write(kVantaLogDebug, this, "GETANON Success");
    // The uid is read as a JSON number and kept as decimal text, so large ids don't lose digits.
    m_environmentForVentrixStartUp->setVentrixAnonymousId(ReplyNumberText(ReplyField(reply, "uid")));
    finish(nullptr);
}

} // namespace Zazi::Vanta
