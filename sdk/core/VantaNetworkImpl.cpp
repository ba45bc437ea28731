/*
 * Carries the SDK's HTTP exchanges through one queue and one worker, and decides from the link
 * state and ping results whether requests are let in. setup() reads the settings and starts the
 * work; detect() then looks at the link, sets a provisional status and sends a ping, and
 * onReachabilityVerification() turns the result into a status, a fallback ping or a timed retry.
 * The queue, detection connection, ping timer and detection state are guarded by m_lock, which
 * detect(), verifyReachability(), startPing() and stopPing() expect their caller to hold; the
 * status is atomic and read without it. The URL helpers at the end use none of this state and
 * convert between JSON objects and query strings.
 */
#include "sdk/core/VantaNetworkImpl.h"

#include "platform/NotificationCenter.h"
#include "sdk/core/VantaApplicationEnvironmentImpl.h"
#include "sdk/core/VantaBaseCore.h"
#include "sdk/core/VantaInfoDictionary.h"
#include "sdk/core/VantaOperationalTelemetryDispatchImpl.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <cstring>

namespace Zazi::Vanta {

namespace {

VantaLogImpl& NetworkLog() { return VantaLog::getComponent(); }

// A function-local static is built on first use, so the probe can be set or read however early the
// first call comes. It is atomic because the setter and the readers share no lock.
std::atomic<VantaNetworkReachability::LinkProbe>& LinkProbeSlot() {
    static std::atomic<VantaNetworkReachability::LinkProbe> probe{nullptr};
    return probe;
}

// A failed interface query counts as no link. The walk ends at the first interface that qualifies.
bool MachineHasLink() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* entry = list; entry && !up; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        // ifa_addr may be null for an interface that has no address, and such an interface doesn't
        // count even when it is up and running.
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) && entry->ifa_addr;
    }
    // The entries belong to the list, so it is freed only after the last look at them.
    freeifaddrs(list);
    return up;
}

// A setting that names an endpoint: https only, anything else is left unset after a line.
std::string HttpsSetting(const char* key, const VantaLogSource* source) {
    const char* value = VantaInfoDictionary::getString(key);
    if (!value || !*value) return {};
    if (std::strncmp(value, "https://", 8) != 0) {
        NetworkLog().write(kVantaLogError, source, "Setting %s is not an https URL, ignored", key);
        return {};
    }
    return value;
}

// Seconds. The short limit is for the first ping of a detection; the fallback ping and the timed
// retries get the long one.
constexpr double kVantaFirstPingTimeout = 5.0;
constexpr double kVantaPingTimeout = 30.0;

} // namespace

// ---- Reachability ----

void VantaNetworkReachability::setLinkProbe(LinkProbe probe) { LinkProbeSlot().store(probe); }

std::unique_ptr<VantaNetworkReachability> VantaNetworkReachability::reachabilityForInternetConnection() {
    return std::make_unique<VantaNetworkReachability>();
}

VantaNetworkReachability::~VantaNetworkReachability() { stopNotifier(); }

// The only place that updates m_status. The notifier compares against the value left here.
int32_t VantaNetworkReachability::check() {
    LinkProbe probe = LinkProbeSlot().load();
    const bool reachable = probe ? probe() : MachineHasLink();
    NetworkLog().write(kVantaLogInfo, this, "Reachability Flag Status: -%c -------- internet", reachable ? 'R' : '-');
    m_status.store(reachable ? 2 : 0);
    return m_status.load();
}

// Replaces a notifier that is already running, so at most one timer exists. The new link state is
// compared but not stored, so onChange is called again on every tick until somebody calls check().
// A change that the listener had to pass over is thus reported again at the next interval.
void VantaNetworkReachability::startNotifier(std::function<void()> onChange) {
    stopNotifier();
    m_timer = VantaMainRunLoop::scheduleTimer(kNotifierInterval, true, [this, onChange] {
        const int32_t before = m_status.load();
        LinkProbe probe = LinkProbeSlot().load();
        const int32_t now = (probe ? probe() : MachineHasLink()) ? 2 : 0;
        if (now != before) onChange();
    });
}

void VantaNetworkReachability::stopNotifier() {
    // Zero means no timer, which makes repeated calls harmless.
    if (m_timer) VantaMainRunLoop::invalidateTimer(m_timer);
    m_timer = 0;
}

// ---- The component ----

VantaNetworkImpl::VantaNetworkImpl(std::weak_ptr<VantaOperationalTelemetryDispatch> otDispatch)
    : m_reachability(VantaNetworkReachability::reachabilityForInternetConnection()), m_otDispatch(std::move(otDispatch)) {}

VantaNetworkImpl::~VantaNetworkImpl() { stopWork(); }

std::shared_ptr<VantaNetworkImpl> VantaNetworkImpl::getComponent() {
    // Null when the component registered under the id has another type, so callers have to test
    // the result.
    return std::dynamic_pointer_cast<VantaNetworkImpl>(VantaBase::getComponent(kComponentId));
}

// Seconds to wait before each retry, indexed by m_pingIndex. The last entry repeats for as long as
// the network stays dead.
const std::vector<double>& VantaNetworkImpl::pingDelays() {
    static const std::vector<double> delays = {5.0, 10.0, 30.0, 60.0};
    return delays;
}

// The settings have to be in place before startWork(), because its detection uses the ping URL at
// once. The temp folder stays empty when there is no environment component.
void VantaNetworkImpl::setup() {
    m_pingUrl = HttpsSetting(kVantaPingUrlSetting, this);
    m_pingFallbackUrl = HttpsSetting(kVantaPingFallbackUrlSetting, this);
    const char* caFile = VantaInfoDictionary::getString(kVantaCaFileSetting);
    m_caFile = caFile ? caFile : "";
    if (std::shared_ptr<VantaApplicationEnvironmentImpl> environment = VantaApplicationEnvironmentImpl::getComponent()) {
        m_tempFolder = environment->getTempPath();
    }
    startWork();
}

// Does nothing while the worker runs or a stop is in progress. The detection comes before the
// worker starts, so its ping is only queued at that point and is set going by the start callback
// below.
void VantaNetworkImpl::startWork() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_worker.isRunning() || m_quiting) return;
    m_reachability->startNotifier([this] { onNetworkReachabilityChange(); });
    detect(true);
    m_worker.start([this] {
        std::vector<std::shared_ptr<VantaNetworkConnection>> queued;
        {
            std::lock_guard<std::recursive_mutex> inner(m_lock);
            // Works on a copy so that the lock isn't held while the connections are started, and
            // so that a connection leaving m_queue meanwhile can't upset the loop.
            queued = m_queue;
        }
        for (const std::shared_ptr<VantaNetworkConnection>& connection : queued) connection->runOnRunLoop(m_worker);
    });
}

// Works in three steps: refuse new work and copy the queue under the lock, cancel and stop the
// worker without it, then reset under the lock again.
void VantaNetworkImpl::stopWork() {
    std::vector<std::shared_ptr<VantaNetworkConnection>> queued;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // From here on sendRequest() fails new requests, detect() returns at once, and a failing
        // ping no longer leads to another one.
        m_quiting = true;
        m_detectionConnection.reset();
        stopPing();
        m_reachability->stopNotifier();
        queued = m_queue;
    }
    if (m_worker.isRunning()) {
        for (const std::shared_ptr<VantaNetworkConnection>& connection : queued) connection->cancelForAppSuspend();
    }
    // Outside the lock: the worker may need it to finish what was cancelled.
    m_worker.stop();
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_queue.clear();
        // Stored directly instead of through setStatus(), so stopping announces no status change.
        // Clearing m_quiting afterwards lets startWork() run again.
        m_status.store(kVantaNetworkUnknown);
        m_quiting = false;
    }
}

// Cancels the exchanges and the pending ping timer, but leaves the worker and the link notifier
// running, unlike stopWork().
void VantaNetworkImpl::suspend() {
    std::vector<std::shared_ptr<VantaNetworkConnection>> queued;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!m_worker.isRunning()) {
            NetworkLog().write(kVantaLogWarn, this, "Network suspend() called without running masterThread.");
            return;
        }
        stopPing();
        queued = m_queue;
    }
    for (const std::shared_ptr<VantaNetworkConnection>& connection : queued) connection->cancelForAppSuspend();
}

// Forced, so a detection still in progress is dropped and the link is examined afresh.
void VantaNetworkImpl::resume() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    detect(true);
}

void VantaNetworkImpl::cleanup() { stopWork(); }

void VantaNetworkImpl::forceRedetectNetworkStatus() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    detect(true);
}

// Includes a detection ping in progress, since it sits in the same queue.
size_t VantaNetworkImpl::queuedConnectionCount() const {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_queue.size();
}

VantaNetworkImpl::Handle VantaNetworkImpl::sendGetRequest(const std::string& url, Completion completion) {
    return sendRequest(VantaHttpRequest::requestWithURL(url), std::move(completion));
}

VantaNetworkImpl::Handle VantaNetworkImpl::sendPostRequest(const std::string& url, VantaBytes data, Completion completion) {
    std::shared_ptr<VantaHttpRequest> request = VantaHttpRequest::requestWithURL(url);
    request->setMethod(kVantaHttpPost);
    request->setData(std::move(data));
    return sendRequest(std::move(request), std::move(completion));
}

VantaNetworkImpl::Handle VantaNetworkImpl::sendDeleteRequest(const std::string& url, Completion completion) {
    std::shared_ptr<VantaHttpRequest> request = VantaHttpRequest::requestWithURL(url);
    request->setMethod(kVantaHttpDelete);
    return sendRequest(std::move(request), std::move(completion));
}

VantaNetworkImpl::Handle VantaNetworkImpl::sendRequest(std::shared_ptr<VantaHttpRequest> request, Completion completion) {
    return sendRequest(std::move(request), std::move(completion), nullptr);
}

// Always returns a handle, even when the request has already failed; the outcome is reported
// through the connection. Any status other than OK refuses the request, including Unknown before
// the first detection.
VantaNetworkImpl::Handle VantaNetworkImpl::sendRequest(std::shared_ptr<VantaHttpRequest> request, Completion completion,
                                                       std::shared_ptr<VantaOperationalTelemetryDispatch> otDispatch) {
    // Read before the request is moved into the connection below.
    const bool background = request->runInBackground();
    std::shared_ptr<VantaNetworkConnection> connection =
        background ? std::make_shared<VantaBackgroundNetworkConnection>(this, std::move(request), std::move(otDispatch))
                   : std::make_shared<VantaNetworkConnection>(this, std::move(request), std::move(otDispatch));
    // Set before the status check, so that an immediate failure already finds the callback in
    // place.
    connection->setCompletionCallback(std::move(completion));
    const VantaNetworkStatus status = getNetworkStatus();
    if (status != kVantaNetworkOk) {
        connection->didFailWithError(VantaError::errorWithErrorCode(kVantaErrorNoConnection, "No network connection, network status %s",
                                                                    VantaNetwork::stringFromVantaNetworkStatus(status)));
        return connection;
    }
    bool queued = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (!m_quiting) {
            m_queue.push_back(connection);
            queued = true;
            // With no worker running the connection just waits in the queue, and the start
            // callback in startWork() picks it up.
            if (m_worker.isRunning()) connection->runOnRunLoop(m_worker);
        }
    }
    // A request sent while the component stops fails at once rather than leaving its caller waiting.
    if (!queued) connection->didFailWithError(VantaError::errorWithErrorCode(kVantaErrorCancelled, nullptr));
    return connection;
}

// Does nothing if the connection is no longer queued. The queue may hold the last reference, so a
// caller that goes on using the connection needs one of its own.
void VantaNetworkImpl::removeConnection(VantaNetworkConnection* connection) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [connection](const std::shared_ptr<VantaNetworkConnection>& queued) { return queued.get() == connection; }),
                  m_queue.end());
}

// Starts a new round of detection. Without force a round in progress is left to finish, and the
// link isn't checked, so the notifier will report the same change again.
void VantaNetworkImpl::detect(bool force) {
    if (m_quiting) return;
    if (m_detectionConnection) {
        if (!force) return;
        // Moved out before cancel(), so that the cancelled ping no longer matches
        // m_detectionConnection when its failure arrives and is ignored instead of driving the new
        // round.
        std::shared_ptr<VantaNetworkConnection> running = std::move(m_detectionConnection);
        running->cancel();
    }
    stopPing();
    if (m_reachability->check() != 0) {
        // With a link, OK is set before the ping has answered, so requests can go out meanwhile.
        // Dead is the exception: only a ping that succeeds lifts it.
        if (getNetworkStatus() != kVantaNetworkDead) setStatus(kVantaNetworkOk);
        m_networkDetectionState = 1;
    } else {
        // Without a link only Unknown changes at once. An earlier OK or Dead stands until the ping
        // sent below fails in state 2.
        if (getNetworkStatus() == kVantaNetworkUnknown) setStatus(kVantaNetworkNone);
        m_networkDetectionState = 2;
    }
    verifyReachability(m_pingUrl, kVantaFirstPingTimeout);
}

// Builds the ping connection directly, because sendRequest() would refuse it whenever the status
// isn't OK, which is just when a ping is needed.
void VantaNetworkImpl::verifyReachability(const std::string& url, double timeout) {
    if (url.empty()) {
        // Nothing to verify against: the SDK's network stays offline.
        if (!m_saidOffline) {
            NetworkLog().write(kVantaLogWarn, this, "No ping endpoint is set (%s): the SDK's network stays offline", kVantaPingUrlSetting);
            // The warning is given once for the life of the component, though each detection comes
            // through here.
            m_saidOffline = true;
        }
        setStatus(kVantaNetworkNone);
        return;
    }
    std::shared_ptr<VantaHttpRequest> request = VantaHttpRequest::requestWithURL(url);
    request->setMethod(kVantaHttpHead);
    request->setCachePolicy(1);
    request->setTimeout(timeout);
    auto connection = std::make_shared<VantaNetworkConnection>(this, std::move(request));
    m_detectionConnection = connection;
    connection->setCompletionCallback([this](VantaNetworkConnectionHandle& handle) {
        // The downcast holds because this callback is set only on the VantaNetworkConnection
        // created above.
        onReachabilityVerification(static_cast<VantaNetworkConnection*>(&handle));
    });
    // Goes to the front, ahead of the ordinary exchanges, so it is the first one the start
    // callback runs.
    m_queue.insert(m_queue.begin(), connection);
    if (m_worker.isRunning()) connection->runOnRunLoop(m_worker);
}

// Drives the detection states: 1 is the first ping with a link, 2 the first ping without one, 3
// the fallback ping, 4 the timed retries on a dead network. With a link and no answers at all, the
// path is 1, 3, 4, with retries after 5, 10, 30, 60 and again 60 seconds.
void VantaNetworkImpl::onReachabilityVerification(VantaNetworkConnection* connection) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const std::shared_ptr<const VantaError> failure = connection->response().error();
    if (!failure) {
        NetworkLog().write(kVantaLogDebug, this, "network verified reachable");
        setStatus(kVantaNetworkOk);
        m_detectionConnection.reset();
        return;
    }
    if (m_quiting) {
        NetworkLog().write(kVantaLogDebug, this, "Network detection ping cancelled at shutdown, ignore it");
        return;
    }
    // The failure of a ping that a newer detection has replaced must not change the state.
    if (m_detectionConnection.get() != connection) return;
    // Cleared before the switch, since verifyReachability() may store a new connection there.
    // Leaving the old one would also make detect(false) believe a round is in progress.
    m_detectionConnection.reset();
    NetworkLog().write(kVantaLogDebug, this, "network verified unreachable, ERROR %s for detection state %d", failure->description().c_str(),
                       m_networkDetectionState);
    // A cancelled ping that is still the current one is only logged here; it then counts like any
    // other failure.
    if (failure->domain() == VantaError::kDomain && failure->code() == kVantaErrorCancelled) {
        NetworkLog().write(kVantaLogWarn, this, "Network detection verification connection get cancelled for unknown reason");
    }
    switch (m_networkDetectionState) {
    case 1:
        m_networkDetectionState = 3;
        // Without a fallback endpoint the main one gets a second try, now with the longer limit.
        verifyReachability(m_pingFallbackUrl.empty() ? m_pingUrl : m_pingFallbackUrl, kVantaPingTimeout);
        break;
    case 2:
        // No retry timer is started here. The next round comes from the link notifier, resume() or
        // a forced detection.
        setStatus(kVantaNetworkNone);
        break;
    case 3:
        m_networkDetectionState = 4;
        // When the network was dead before this round, m_pingIndex is kept, so a new detection
        // doesn't bring the waits back to 5 seconds.
        if (getNetworkStatus() != kVantaNetworkDead) {
            setStatus(kVantaNetworkDead);
            m_pingIndex = 0;
        }
        startPing();
        break;
    case 4:
        ++m_pingIndex;
        startPing();
        break;
    default:
        break;
    }
}

void VantaNetworkImpl::startPing() {
    const int32_t last = static_cast<int32_t>(pingDelays().size()) - 1;
    // The index itself is pulled back, not just the lookup: after the fourth wait it becomes 4, is
    // set to 3 and gives 60 seconds again.
    if (m_pingIndex > last) m_pingIndex = last;
    stopPing();
    m_timer = VantaMainRunLoop::scheduleTimer(pingDelays()[static_cast<size_t>(m_pingIndex)], false, [this] {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // The one-shot timer has fired, so its id is forgotten before a later stopPing() could try
        // to invalidate it.
        m_timer = 0;
        verifyReachability(m_pingUrl, kVantaPingTimeout);
    });
}

void VantaNetworkImpl::stopPing() {
    if (m_timer) VantaMainRunLoop::invalidateTimer(m_timer);
    m_timer = 0;
}

// Logs every result, but stores and announces only a real change.
void VantaNetworkImpl::setStatus(VantaNetworkStatus status) {
    const VantaNetworkStatus old = m_status.load();
    NetworkLog().write(kVantaLogInfo, this, "Status change %s -> %s", VantaNetwork::stringFromVantaNetworkStatus(old),
                       VantaNetwork::stringFromVantaNetworkStatus(status));
    if (old == status) return;
    m_status.store(status);
    // The notification centre is the main thread's: the change is announced there with the next frame.
    VantaMainRunLoop::scheduleTimer(0.0, false, [] { Brasq::NotificationCenter::Post(kVantaNetworkStatusChange); });
}

void VantaNetworkImpl::onNetworkReachabilityChange() {
    NetworkLog().write(kVantaLogDebug, this, "Network reachability changed!");
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Not forced: the link may flap while a ping is under way, and that ping is allowed to finish.
    detect(false);
}

// ---- URL utilities ----

namespace {

std::string PercentEscape(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned char because std::isalnum and the shift below need a value from 0 to 255.
    // Multi-byte text is escaped byte by byte: 0xC3 0xA9 becomes "%C3%A9".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// A digit the caller found to be hexadecimal.
int HexDigit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    // Setting bit 0x20 turns an upper-case letter into lower case: 'B' becomes 'b', which gives 1
    // + 10 = 11.
    return (digit | 0x20) - 'a' + 10;
}

// Leaves a "%" without two hexadecimal digits after it as it stands, and doesn't turn "+" into a
// space. "%2F" gives 2 * 16 + 15 = 47, which is "/".
std::string PercentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() + 0 && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            // Skips the two digits; the loop's own step passes the "%".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ValueText(const ::Json::Value& value) {
    if (value.isString()) return value.asString();
    if (value.isBool()) return value.asBool() ? "1" : "0";
    // A whole number as the library writes it, digit for digit at its full width.
    if (value.type() == ::Json::intValue || value.type() == ::Json::uintValue) return value.asString();
    if (value.isDouble()) {
        std::string text = std::to_string(value.asDouble());
        // std::to_string gives six decimals, so 2.5 arrives as "2.500000" and is cut to "2.5",
        // while 3.0 is cut to "3." and then loses its point. The point also keeps the zeros of 100
        // from being stripped.
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') text.pop_back();
        return text;
    }
    return value.toStyledString();
}

} // namespace

std::string VantaNetwork::percentEscape(const std::string& text) { return PercentEscape(text); }

// Gives nothing for a non-object or an empty one, but an empty string when no pair comes out, as
// with {"a": []}. {"a": [1, 2], "b": "x y"} becomes "a=1&a=2&b=x%20y".
std::optional<std::string> VantaNetwork::generateParameterString(const ::Json::Value& parameters) {
    if (!parameters.isObject() || parameters.empty()) return std::nullopt;
    std::string text;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        const std::string key = it.name();
        if (key.empty()) {
            NetworkLog().writeWithTitle(kVantaLogWarn, "Network", "URL parameters dictionary contains invalid key.");
            continue;
        }
        const ::Json::Value& value = *it;
        // Only warns: the pair is still written, unlike one with an empty key, which is skipped.
        if (value.isNull()) NetworkLog().writeWithTitle(kVantaLogWarn, "Network", "URL parameters dictionary contains invalid value.");
        if (value.isArray()) {
            for (const ::Json::Value& element : value) text += key + "=" + PercentEscape(ValueText(element)) + "&";
        } else {
            text += key + "=" + PercentEscape(ValueText(value)) + "&";
        }
    }
    // Each pair ends in "&", so the last one is surplus.
    if (!text.empty()) text.pop_back();
    return text;
}

std::optional<std::string> VantaNetwork::generateURL(const std::string& base, const ::Json::Value& parameters) {
    if (base.empty()) {
        NetworkLog().writeWithTitle(kVantaLogWarn, "Network", "Base url is blank, return nil");
        return std::nullopt;
    }
    const std::optional<std::string> query = generateParameterString(parameters);
    if (!query) {
        NetworkLog().writeWithTitle(kVantaLogWarn, "Network", "Generated URL with only base url = %s", base.c_str());
        return base;
    }
    const std::string url = base + "?" + *query;
    NetworkLog().writeWithTitle(kVantaLogVerbose, "Network", "Generated URL = %s", url.c_str());
    return url;
}

// "p?a=1#top" gives base_url "p", anchor "top" and params {"a": "1"}. Without a "?" there is no
// "params" entry, and a "#" part stays inside base_url.
std::optional<::Json::Value> VantaNetwork::parseURL(const std::optional<std::string>& url) {
    if (!url) return std::nullopt;
    NetworkLog().writeWithTitle(kVantaLogVerbose, "Network", "Parsing URL %s", url->c_str());
    ::Json::Value parts(::Json::objectValue);
    parts["url"] = *url;
    const size_t question = url->find('?');
    if (question == std::string::npos) {
        parts["base_url"] = *url;
        return parts;
    }
    parts["base_url"] = url->substr(0, question);
    std::string query = url->substr(question + 1);
    if (const size_t hash = query.find('#'); hash != std::string::npos) {
        parts["anchor"] = query.substr(hash + 1);
        // The anchor is cut off before the parameters are parsed, or it would end up in the last
        // value.
        query.resize(hash);
    }
    parts["params"] = parseParameterString(query);
    return parts;
}

::Json::Value VantaNetwork::parseParameterString(const std::string& query) {
    NetworkLog().writeWithTitle(kVantaLogVerbose, "Network", "Query Dictionary:");
    ::Json::Value pairs(::Json::objectValue);
    size_t at = 0;
    // Each pass takes one pair and moves past its "&", so the loop always advances, even on "&&".
    // "a=1=2&b" gives a as "1" and b as an empty string.
    while (at < query.size()) {
        const size_t keyEnd = query.find_first_of("=&", at);
        const std::string key = query.substr(at, keyEnd == std::string::npos ? std::string::npos : keyEnd - at);
        std::string value;
        at = keyEnd == std::string::npos ? query.size() : keyEnd;
        if (at < query.size() && query[at] == '=') {
            const size_t valueEnd = query.find_first_of("=&", at + 1);
            value = PercentDecode(query.substr(at + 1, valueEnd == std::string::npos ? std::string::npos : valueEnd - at - 1));
            at = valueEnd == std::string::npos ? query.size() : valueEnd;
            while (at < query.size() && query[at] == '=') {  // a stray "=" inside a value ends it
                const size_t next = query.find('&', at);
                at = next == std::string::npos ? query.size() : next;
            }
        }
        if (!key.empty()) {
            NetworkLog().writeWithTitle(kVantaLogVerbose, "Network", "[%s] => %s", key.c_str(), value.c_str());
            // A repeated key overwrites the earlier value, so an array written by
            // generateParameterString() comes back as its last element only.
            pairs[key] = value;
        }
        if (at < query.size() && query[at] == '&') ++at;
    }
    return pairs;
}

// Takes a plain integer so that a value outside the enum still gets a text. The result is never
// null and can go straight into a "%s".
const char* VantaNetwork::stringFromVantaNetworkStatus(int32_t status) {
    switch (status) {
    case kVantaNetworkUnknown: return "VANTA_NETWORK_UNKNOWN";
    case kVantaNetworkNone: return "VANTA_NETWORK_NONE";
    case kVantaNetworkDead: return "VANTA_NETWORK_DEAD";
    case kVantaNetworkOk: return "VANTA_NETWORK_OK";
    default: return "<unknown enum value>";
    }
}

} // namespace Zazi::Vanta
