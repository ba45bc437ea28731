/*
 * Carries HTTP exchanges over libcurl: one worker thread owns the transfers, tasks and timers, and
 * a connection per request turns libcurl's callbacks into a response, a file or an error. Other
 * threads reach a connection's exchange by queuing a task, so the transfer state itself needs no
 * lock; the callbacks, the completion flag and the task queue have theirs. Data flows from header
 * lines to the response check, then to memory or a temporary file that is moved to its target at
 * the end. Success, failure, timeout and cancellation all meet in finish(), which logs, reports
 * telemetry, calls the completion callback and then releases waiters.
 */
#include "sdk/core/VantaNetworkConnection.h"

#include "sdk/core/VantaNetworkImpl.h"
#include "sdk/core/VantaOperationalTelemetryDispatchImpl.h"
#include "runtime/HeaderText.h"
#include "sdk/core/VantaUtility.h"

#include <curl/curl.h>
#include <json/reader.h>
#include <json/writer.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace Zazi::Vanta {

namespace {

VantaLogImpl& ConnectionLog() { return VantaLog::getComponent(); }

// Function-local so that it exists before its first use, whatever the order of static
// initialisation. The value held is the id the next connection takes.
std::atomic<int32_t>& NextConnectionId() {
    static std::atomic<int32_t> next{100};
    return next;
}

// The system's certificate folder, read beside an operator's CA file.
constexpr const char* kVantaSystemCertificateFolder = "/etc/ssl/certs";
// Stands in for the value in the log, so a reader still sees that the header or member was
// present.
constexpr const char* kVantaMasked = "<-- MASKED -->";

// Headers whose values say nothing about the user or the session; every other value is masked.
bool IsLoggableHeader(const std::string& name) {
    // A list of what may be shown rather than what must be hidden: a header added later is masked
    // until someone names it here. Names compare without regard to case, so "content-type" passes
    // too.
    static const char* const kLoggable[] = {"Content-Type", "Content-Length", "Accept", "Cache-Control", "Last-Modified", "Date",
                                            "ETag", "SDK-VERSION", "SDK-TYPE", "Transfer-Encoding", "Connection", "Server", "Location"};
    for (const char* loggable : kLoggable) {
        if (strcasecmp(loggable, name.c_str()) == 0) return true;
    }
    return false;
}

#if !defined(NDEBUG)
// Only the debug builds' log shows bodies (see LoggableBody).
bool IsTokenLikeKey(const std::string& key) {
    // Matches on parts of the lowercased name, so "accessToken" and "X-Session" are both caught.
    // It errs towards masking: "keyboard" is hidden as well because it contains "key".
    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* part : {"token", "secret", "password", "auth", "session", "key", "signature", "cookie"}) {
        if (lower.find(part) != std::string::npos) return true;
    }
    // A name ending in "id" counts as an identifier: "userId" and plain "id" are masked, "width"
    // is not. The size check comes first because size() - 2 would wrap round for a one-letter
    // name.
    return lower.size() >= 2 && lower.compare(lower.size() - 2, 2, "id") == 0;
}

// Walks the parsed JSON in place. A token-like member is replaced whole, even when it is an object
// or array, so nothing nested beneath it reaches the log; the other members are searched further
// down.
void MaskTokenLikeMembers(::Json::Value& value) {
    if (value.isObject()) {
        // getMemberNames() hands back its own list, so replacing members of the object does not
        // disturb the loop.
        for (const std::string& name : value.getMemberNames()) {
            if (IsTokenLikeKey(name)) {
                value[name] = kVantaMasked;
            } else {
                MaskTokenLikeMembers(value[name]);
            }
        }
    } else if (value.isArray()) {
        for (::Json::Value& element : value) MaskTokenLikeMembers(element);
    }
}
#endif

// The body as the log may show it: nothing of it in release builds; JSON with token-like
// members masked; other text as it is.
std::string LoggableBody(const VantaBytes& bytes, bool json, const VantaLogSource* source) {
#if defined(NDEBUG)
    (void)bytes;
    (void)json;
    (void)source;
    // The text is fixed and not empty, so BodyLine still shows that there was a body without
    // giving its content or its length.
    return "<-- NOT LOGGED -->";
#else
    const std::string text(bytes.begin(), bytes.end());
    ::Json::Value parsed;
    ::Json::CharReaderBuilder builder;
    std::unique_ptr<::Json::CharReader> reader(builder.newCharReader());
    // The content type plays no part in whether masking happens: a body that parses as an object
    // or array is masked even when its header calls it plain text. A bare number or string parses
    // too but has no members to mask, so it takes the path for other text.
    if (reader->parse(text.data(), text.data() + text.size(), &parsed, nullptr) && (parsed.isObject() || parsed.isArray())) {
        MaskTokenLikeMembers(parsed);
        ::Json::StreamWriterBuilder writer;
        // An empty indentation puts the JSON on one line; VantaBeautifyJsonText then adds the
        // breaks when the headers said JSON.
        writer["indentation"] = "";
        const std::string masked = ::Json::writeString(writer, parsed);
        return json ? VantaBeautifyJsonText(masked, source) : masked;
    }
    return json ? VantaBeautifyJsonText(text, source) : text;
#endif
}

// Looks for the type anywhere in the value, so a parameter after it does no harm:
// "application/json; charset=utf-8" counts as JSON. The result affects only how a body is laid out
// in the log.
bool IsJsonContentType(const VantaHttpHeaders& headers) {
    auto found = headers.find("Content-Type");
    return found != headers.end() &&
           (found->second.find("application/json") != std::string::npos || found->second.find("text/json") != std::string::npos);
}

bool IsSendableHeader(const std::string& name, const std::string& value) { return HeaderText::IsSafeName(name) && HeaderText::IsSafeValue(value); }

// One line per header, with the prefix telling request ("REQ") from response ("RESP"). Values
// outside the loggable list are replaced here, at whatever build type.
std::string HeaderLines(const char* prefix, const VantaHttpHeaders& headers) {
    std::string text;
    for (const auto& [name, value] : headers) {
        text += std::string(prefix) + " HEADER: " + name + " VALUE: " + (IsLoggableHeader(name) ? value : kVantaMasked) + "\n";
    }
    return text;
}

// Returns nothing for an empty body; the callers write their own "<-- EMPTY -->" marker, which
// lets them say so for the cases where a body was to be expected.
std::string BodyLine(const char* prefix, const VantaBytes& bytes, const VantaHttpHeaders& headers, const VantaLogSource* source) {
    std::string body;
    if (bytes.empty()) return body;
    body = LoggableBody(bytes, IsJsonContentType(headers), source);
    return std::string(prefix) + " BODY: \n" + (body.empty() ? "<-- UNREADABLE -->" : body) + "\n";
}

std::shared_ptr<const VantaError> PlatformError(const std::string& domain, int32_t code, const std::string& text) {
    return std::make_shared<VantaError>(nullptr, domain, code, text.c_str());
}

// "EEE, dd MMM yyyy HH:mm:ss zzz"; the current time when it can't be read.
std::chrono::system_clock::time_point ParseLastModified(const std::optional<std::string>& header) {
    const auto now = std::chrono::system_clock::now();
    // The length test guards the cut of the last three characters below.
    if (!header || header->size() <= 4) return now;
    // Drops the three-letter zone and the spaces before it: "Wed, 21 Oct 2015 07:28:00 GMT"
    // becomes "Wed, 21 Oct 2015 07:28:00", which the pattern must then consume to its end. A zone
    // of another length leaves characters over, and the date counts as unreadable.
    std::string text = header->substr(0, header->size() - 3);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::tm parts{};
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S", &parts);
    if (!end || *end != '\0') return now;
    // Only the universal zone names are known here; others read as universal time too.
    return std::chrono::system_clock::from_time_t(timegm(&parts));
}

} // namespace

// ---- The worker ----

VantaNetworkWorker::VantaNetworkWorker() {
    // A static initialiser runs once however many workers are made and even when they are made at
    // the same time, so libcurl's global set-up is not repeated.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

VantaNetworkWorker::~VantaNetworkWorker() {
    // A std::thread that is destroyed while joinable ends the process, so the thread is stopped
    // and joined first.
    stop();
}

// Starts the thread with a first task, put at the front so that it runs ahead of whatever the
// queue holds. A second start while the worker runs does nothing, and its task is dropped.
void VantaNetworkWorker::start(std::function<void()> first) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_running) return;
    // The transfers' handle (and with it the HTTP library) is made at the first transfer: until
    // then the thread waits on its condition alone.
    m_exit = false;
    m_running = true;
    m_accepting = true;
    m_tasks.push_front(std::move(first));
    m_thread = std::thread([this] { run(); });
    // Set while the lock is still held. The new thread's first step is to take that lock, so
    // isCurrentThread() already answers correctly inside the first task.
    m_threadId = m_thread.get_id();
}

// Asks the thread to end and waits until it has. Work queued before and during the stop still
// runs, and open transfers complete with kTransferStopped.
void VantaNetworkWorker::stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_running) return;
        m_exit = true;
        wakeLocked();
    }
    // Joined without the lock, since run() needs it to fetch its last tasks. m_running stays true
    // meanwhile, so isCurrentThread() still recognises the thread while it winds down.
    m_thread.join();
    std::lock_guard<std::mutex> guard(m_lock);
    // The multi handle goes after the join, when the thread can no longer be polling it.
    if (m_multi) curl_multi_cleanup(m_multi);
    m_multi = nullptr;
    m_running = false;
    m_threadId = {};
}

bool VantaNetworkWorker::isRunning() const {
    std::lock_guard<std::mutex> guard(m_lock);
    // False from the moment a stop is asked for, although perform() goes on accepting tasks until
    // the thread has drained its queue.
    return m_running && !m_exit;
}

bool VantaNetworkWorker::isCurrentThread() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_running && m_threadId == std::this_thread::get_id();
}

// Queues a task for the worker thread. True means that the task will run, also when a stop is
// under way; false means that it will not, and the caller has to deal with the outcome itself, as
// cancel() and runOnRunLoop() do.
bool VantaNetworkWorker::perform(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_accepting) {
            m_tasks.push_back(std::move(task));
            wakeLocked();
            return true;
        }
    }
    // Refused: the task (and what it holds) goes now, outside the lock, as its release may end a
    // connection.
    return false;
}

// Expects m_lock to be held. The thread sleeps in curl_multi_poll once a multi handle exists and
// on the condition before that, so the wake-up must go to the matching one; otherwise a task would
// wait for the sleep to run out, up to about 100 ms.
void VantaNetworkWorker::wakeLocked() {
    if (m_multi) {
        curl_multi_wakeup(m_multi);
    } else {
        m_wake.notify_one();
    }
}

// For the worker thread. The completion is kept under its easy handle until the transfer ends or
// is removed, and whatever the completion captures lives as long; a connection stays alive during
// its transfer this way.
void VantaNetworkWorker::addTransfer(CURL* easy, std::function<void(int)> done) {
    if (!m_multi) {
        // Written under the lock, as the other threads read it there to wake this one.
        std::lock_guard<std::mutex> guard(m_lock);
        m_multi = curl_multi_init();
    }
    m_transfers[easy] = std::move(done);
    if (m_multi) curl_multi_add_handle(m_multi, easy);
}

void VantaNetworkWorker::removeTransfer(CURL* easy) {
    // Detaches the handle but does not free it: that is left to the connection. Erasing the entry
    // also destroys the stored completion and the reference in it, so a caller needs a reference
    // of its own to the connection. Unknown handles are ignored.
    if (m_transfers.erase(easy) > 0 && m_multi) curl_multi_remove_handle(m_multi, easy);
}

// For the worker thread, as m_timers has no lock. Timers here fire once; the id returned is what
// cancelTimer() takes, and cancelling one that has fired does nothing.
uint64_t VantaNetworkWorker::addTimer(double seconds, std::function<void()> fire) {
    const uint64_t id = m_nextTimer++;
    m_timers[id] = Timer{std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                 std::chrono::duration<double>(seconds)),
                         std::move(fire)};
    return id;
}

void VantaNetworkWorker::cancelTimer(uint64_t timer) { m_timers.erase(timer); }

// The worker's loop: run queued tasks, drive the transfers, deliver completions, fire due timers,
// then sleep until there is something to do.
void VantaNetworkWorker::run() {
    for (;;) {
        std::deque<std::function<void()>> tasks;
        bool exit = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // The queue and the exit flag are taken in one step, and the tasks run without the
            // lock so that they may queue more. Tasks added meanwhile wait for the next round.
            tasks.swap(m_tasks);
            exit = m_exit;
        }
        for (std::function<void()>& task : tasks) task();
        if (exit) {
            // Every transfer left ends through its completion, and what those hand over runs
            // too; the thread stops taking tasks in the same step in which it finds none left,
            // so none is ever left behind holding what it was given.
            endTransfers();
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_tasks.empty()) {
                m_accepting = false;
                break;
            }
            // A completion or task queued something more, so another round runs it before the
            // thread may leave.
            continue;
        }
        int running = 0;
        if (m_multi) curl_multi_perform(m_multi, &running);
        int left = 0;
        while (CURLMsg* message = m_multi ? curl_multi_info_read(m_multi, &left) : nullptr) {
            // The result is copied and the completion moved out before removeTransfer(), because
            // removing the handle invalidates the message and erases the stored function. By the
            // time the completion runs, the handle is out of the multi handle and the connection
            // may free it.
            if (message->msg != CURLMSG_DONE) continue;
            auto found = m_transfers.find(message->easy_handle);
            if (found == m_transfers.end()) continue;
            std::function<void(int)> done = std::move(found->second);
            const int result = message->data.result;
            removeTransfer(message->easy_handle);
            done(result);
        }
        // An upper bound for the sleep, shortened below by the nearest timer. With one timer due
        // in 30.4 ms the wait is 30 + 1 = 31 ms: the added one makes up for the truncation, which
        // would otherwise wake the thread just before the timer is due.
        int waitMs = 100;
        const auto now = std::chrono::steady_clock::now();
        for (auto timer = m_timers.begin(); timer != m_timers.end();) {
            if (timer->second.due <= now) {
                // Taken out of the map before it is called, so that the callback can add or cancel
                // timers without touching the entry being run.
                std::function<void()> fire = std::move(timer->second.fire);
                timer = m_timers.erase(timer);
                fire();
                timer = m_timers.begin();  // a timer may have changed the others
                continue;
            }
            waitMs = std::min<int>(waitMs, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(timer->second.due - now).count()) + 1);
            ++timer;
        }
        if (m_multi) {
            curl_multi_poll(m_multi, nullptr, 0, waitMs, nullptr);
        } else {
            std::unique_lock<std::mutex> guard(m_lock);
            // The condition is checked under the lock before sleeping, so a task queued since the
            // start of the round is noticed rather than slept through.
            m_wake.wait_for(guard, std::chrono::milliseconds(waitMs), [this] { return m_exit || !m_tasks.empty(); });
        }
    }
    // Timers still waiting at the end are dropped without being fired; the connections they served
    // have been ended by endTransfers().
    m_timers.clear();
}

void VantaNetworkWorker::endTransfers() {
    // A completion may end other transfers, so each round takes the first one still open.
    while (!m_transfers.empty()) {
        CURL* easy = m_transfers.begin()->first;
        // Moved out before the entry is erased, for the same reason as in run(): the completion
        // holds the reference that keeps its connection alive through the call.
        std::function<void(int)> done = std::move(m_transfers.begin()->second);
        removeTransfer(easy);
        done(kTransferStopped);
    }
}

// ---- The connection ----

void VantaNetworkConnection::setNextConnectionId(int32_t id) { NextConnectionId().store(id); }

// Takes the next logging id and prepares nothing else; the libcurl handle is made in start(), on
// the worker thread.
VantaNetworkConnection::VantaNetworkConnection(VantaNetworkImpl* manager, std::shared_ptr<VantaHttpRequest> request,
                                               std::shared_ptr<VantaOperationalTelemetryDispatch> otDispatch)
    : m_request(std::move(request)), m_manager(manager), m_otDispatch(std::move(otDispatch)) {
    int32_t id = NextConnectionId().load();
    // Hands out ids from 100 to 1000 and then starts over: after 999 comes 1000, after 1000 comes
    // 100. A failed exchange reloads id, and the successor is worked out anew, so two connections
    // made at once get different ids. Ids do repeat in a long run and serve the log and telemetry,
    // not as keys.
    while (!NextConnectionId().compare_exchange_weak(id, id >= 1000 ? 100 : id + 1)) {
    }
    m_loggingId = std::to_string(id);
}

// Frees what an exchange left over. An open transfer's completion holds a strong reference, so the
// handle freed here is not one the worker still lists. The header list is released here and not
// earlier because libcurl uses it without copying it.
VantaNetworkConnection::~VantaNetworkConnection() {
    if (m_connection) curl_easy_cleanup(m_connection);
    if (m_headerList) curl_slist_free_all(m_headerList);
    if (m_file) std::fclose(m_file);
}

std::string VantaNetworkConnection::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return std::string("<VantaNetworkConnection: ") + address + ", ID: " + m_loggingId + ", url: " + m_request->url() + ">";
}

// Returns a copy made under the lock, and the callers invoke that copy after the lock is released.
// A callback can therefore replace itself or another callback without a deadlock.
VantaNetworkConnectionHandle::Callback VantaNetworkConnection::headerCallback() const {
    std::lock_guard<std::mutex> guard(m_callbackLock);
    return m_headerCallback;
}
void VantaNetworkConnection::setHeaderCallback(Callback callback) {
    std::lock_guard<std::mutex> guard(m_callbackLock);
    m_headerCallback = std::move(callback);
}
VantaNetworkConnectionHandle::Callback VantaNetworkConnection::progressCallback() const {
    std::lock_guard<std::mutex> guard(m_callbackLock);
    return m_progressCallback;
}
void VantaNetworkConnection::setProgressCallback(Callback callback) {
    std::lock_guard<std::mutex> guard(m_callbackLock);
    m_progressCallback = std::move(callback);
}
VantaNetworkConnectionHandle::Callback VantaNetworkConnection::completionCallback() const {
    std::lock_guard<std::mutex> guard(m_callbackLock);
    return m_completionCallback;
}
void VantaNetworkConnection::setCompletionCallback(Callback callback) {
    std::lock_guard<std::mutex> guard(m_callbackLock);
    m_completionCallback = std::move(callback);
}

bool VantaNetworkConnection::isCompleted() const {
    std::lock_guard<std::mutex> guard(m_completionLock);
    return m_completed;
}

// Blocks until finish() has set the flag, which happens after the completion callback has
// returned. Calling it on the worker thread before completion would block the very thread that has
// to complete the exchange.
void VantaNetworkConnection::wait() {
    std::unique_lock<std::mutex> guard(m_completionLock);
    m_completion.wait(guard, [this] { return m_completed; });
}

void VantaNetworkConnection::cancel() {
    // The exchange is the worker's while it takes tasks, also while it stops; once it takes
    // none, no thread touches the exchange any more and it ends here.
    VantaNetworkWorker* worker = m_manager ? &m_manager->worker() : nullptr;
    // The queued task holds a strong reference, so the connection outlives the caller's own. On
    // the worker thread itself the cancellation takes effect at once, without the queue.
    if (worker && !worker->isCurrentThread() && worker->perform([self = shared_from_this()] { self->onCancel(); })) return;
    onCancel();
}

void VantaNetworkConnection::onCancel() { error(VantaError::errorWithErrorCode(kVantaErrorCancelled, nullptr)); }

void VantaNetworkConnection::onTimeout() {
    // The worker has already removed the timer that is firing, so the id is cleared to keep
    // finish() from cancelling it again.
    m_timeoutTimer = 0;
    error(VantaError::errorWithErrorCode(kVantaErrorTimedOut, "Network request timeout"));
}

// Hands the exchange to the worker. m_worker is set inside the task, so it stays null for a
// connection whose task was refused, and the steps that use the worker are skipped for it.
void VantaNetworkConnection::runOnRunLoop(VantaNetworkWorker& worker) {
    const bool queued = worker.perform([self = shared_from_this(), &worker] {
        self->m_worker = &worker;
        self->start();
    });
    // A worker that takes no more tasks would never start it: it ends now rather than leave its
    // caller waiting.
    if (!queued) didFailWithError(VantaError::errorWithErrorCode(kVantaErrorCancelled, nullptr));
}

void VantaNetworkConnection::start() {
    // A cancellation may have been handled before this task ran; the connection is then complete
    // and nothing is sent. An existing handle means that the exchange is already under way.
    if (isCompleted() || m_connection) return;
    // The text cached for the log is built anew from the request as it is now being sent.
    m_requestDataForLog.reset();
    logRequest();
    // Whatever set them, headers that could split the request are refused: nothing is sent.
    for (const auto& [name, value] : m_request->headers()) {
        if (IsSendableHeader(name, value)) continue;
        finishWithError(VantaError::errorWithErrorCode(kVantaErrorInvalidParameters, "A header holds a line break or a NUL."));
        return;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        finishWithError(VantaError::errorWithErrorCode(kVantaErrorDownloadTarget, "Unexpected error."));
        return;
    }
    m_connection = curl;
    const VantaHttpRequest& request = *m_request;
    curl_easy_setopt(curl, CURLOPT_URL, request.url().c_str());
    // Only https goes out, and only to a verified peer. A redirect is not followed: the request
    // carries the session and user-id headers, which must not reach whatever host an answer
    // names; the redirect's status is the request's outcome.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (m_manager && !m_manager->caFile().empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_manager->caFile().c_str());
        curl_easy_setopt(curl, CURLOPT_CAPATH, kVantaSystemCertificateFolder);
    }
    // Keeps libcurl from using signals for its time-outs, which would not work reliably with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The transport's interval is an idle time, as a stalled exchange is what it guards against.
    const long intervalMs = static_cast<long>(std::max(1.0, request.systemTimeout() * 1000.0));
    // With a system time-out of 2.5 s the connection attempt gets 2500 ms, and a transfer below
    // one byte per second is given up after 3 s, as the low-speed time takes whole seconds and is
    // rounded up. The floor of 1 matters because libcurl reads 0 as its default or as no limit.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, intervalMs);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max(1.0, std::ceil(request.systemTimeout()))));
    // And the whole exchange has a deadline, the request's time-out: an answer that drips a
    // byte at a time never stalls, and would otherwise hold the request for ever.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::max(1.0, std::max(request.timeout(), request.systemTimeout()) * 1000.0)));
    const std::string& method = request.methodText();
    if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method == "POST" || method == "PUT") {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps this pointer instead of copying the bytes, so the request's data must stay
        // in place and unchanged until the transfer ends; m_request keeps it alive. The explicit
        // size lets a body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.data().data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.data().size()));
        // The body is set up as for a POST and only the verb is replaced.
        if (method == "PUT") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
    } else if (method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    for (const auto& [name, value] : request.headers()) {
        // libcurl drops a header written with an empty value; "Name;" sends it empty.
        m_headerList = curl_slist_append(m_headerList, value.empty() ? (name + ";").c_str() : (name + ": " + value).c_str());
    }
    if (request.cachePolicy() == 1) m_headerList = curl_slist_append(m_headerList, "Cache-Control: no-cache");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, m_headerList);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &VantaNetworkConnection::onCurlHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &VantaNetworkConnection::onCurlBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    m_connectionStartTimestamp = std::chrono::steady_clock::now();
    std::weak_ptr<VantaNetworkConnection> weak = weak_from_this();
    // A strong reference here and a weak one in the timer below: the transfer keeps the connection
    // alive, while a timer left behind does not.
    m_worker->addTransfer(curl, [self = shared_from_this()](int result) { self->onTransferDone(result); });
    // Needed when the two time-outs differ. With a time-out of 10 s and a system time-out of 60 s,
    // libcurl's own deadline is 60 s, and this timer ends the request at 10.2 s. With 60 and 10
    // the deadline of 60 s comes first, and the extra 0.2 s leaves the outcome to libcurl.
    if (request.timeout() != request.systemTimeout()) {
        m_timeoutTimer = m_worker->addTimer(request.timeout() + 0.2, [weak] {
            if (std::shared_ptr<VantaNetworkConnection> self = weak.lock()) self->onTimeout();
        });
    }
}

// Called by libcurl with one header line at a time. The names and values are gathered in
// m_receivedHeaders until didReceiveResponse() copies them; a repeated name keeps its last value,
// and the blank line that ends the headers has no colon and is passed over.
size_t VantaNetworkConnection::onCurlHeader(char* bytes, size_t size, size_t count, void* context) {
    auto* self = static_cast<VantaNetworkConnection*>(context);
    std::string line(bytes, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        self->m_receivedHeaders.clear();  // a new answer (after a redirect or an interim one)
    } else if (const size_t colon = line.find(':'); colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        // For a value of nothing but blanks, find_first_not_of gives npos and the whole value is
        // erased, leaving the header present but empty.
        value.erase(0, value.find_first_not_of(" \t"));
        self->m_receivedHeaders[line.substr(0, colon)] = value;
    }
    return size * count;
}

// The first bytes of the body trigger the response check, as the headers are complete by then.
// Returning another count than was offered makes libcurl abort with a write error;
// onTransferDone() looks at m_skipped and m_pendingError first, so that error is not what the
// caller sees.
size_t VantaNetworkConnection::onCurlBody(char* bytes, size_t size, size_t count, void* context) {
    auto* self = static_cast<VantaNetworkConnection*>(context);
    if (!self->m_headersDone && !self->didReceiveResponse()) return 0;
    return self->didReceiveData(bytes, size * count) ? size * count : 0;
}

// Fills the response from the handle and decides whether the body is wanted. False means stop,
// with either m_skipped or m_pendingError set to say why. It runs once per exchange: from the
// first body bytes, or from onTransferDone() when there was no body.
bool VantaNetworkConnection::didReceiveResponse() {
    m_headersDone = true;
    VantaSystemResponse system;
    long status = 0;
    curl_easy_getinfo(m_connection, CURLINFO_RESPONSE_CODE, &status);
    char* effective = nullptr;
    curl_easy_getinfo(m_connection, CURLINFO_EFFECTIVE_URL, &effective);
    // Stays -1 when the server announces no length; that counts as 0 for the limit and the
    // reservation below, and didReceiveData() then checks the bytes as they come.
    curl_off_t length = -1;
    curl_easy_getinfo(m_connection, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    system.mUrl = effective ? effective : m_request->url();
    system.mStatusCode = static_cast<int32_t>(status);
    system.mHeaders = m_receivedHeaders;
    system.mExpectedContentLength = length;
    m_response.setSystemResponse(system);
    const bool toFile = m_request->hasTargetFile();
    if (status != 200 && !(status == 206 && toFile)) {
        ConnectionLog().write(kVantaLogError, this, "Request %s is responded with http status %d and url %s", description().c_str(),
                              static_cast<int32_t>(status), system.mUrl.c_str());
    }
    const int64_t announced = std::max<int64_t>(0, length);
    if (announced > kMaxMemoryBodyLength && !toFile) {
        m_pendingError = VantaError::errorWithErrorCode(
            kVantaErrorResponseTooLarge, "Request %s is oversize, please provide a local file path to download it as file", description().c_str());
        return false;
    }
    m_response.setDownloadedContentLength(0);
    m_response.mutableData().clear();
    m_response.mutableData().reserve(static_cast<size_t>(std::min<int64_t>(announced, kMaxMemoryBodyLength)));
    // Comes before the file decisions, so the header callback also runs for a download that is
    // then skipped.
    if (Callback callback = headerCallback()) callback(*this);
    // The answer to a failed download is kept in memory, so an error page does not end up in the
    // target file.
    if (!toFile || (status != 200 && status != 206)) return true;
    m_response.setLastModified(ParseLastModified(system.header("Last-Modified")));
    struct stat existing {};
    if (stat(m_request->targetFilePath()->c_str(), &existing) == 0) {
        const int32_t policy = m_request->overwritePolicy();
        const auto modified = std::chrono::system_clock::from_time_t(existing.st_mtime);
        // Skips unless the local file is strictly older than Last-Modified, so equal times skip
        // too. An unreadable date reads as now, which makes an ordinary existing file look older
        // and lets the download go ahead. For the size test an unknown length of -1 matches no
        // file.
        if (((policy & kVantaOverwriteSkipNotNewer) && !(modified < *m_response.lastModified())) ||
            ((policy & kVantaOverwriteSkipSameSize) && static_cast<int64_t>(existing.st_size) == length)) {
            m_skipped = true;
            return false;
        }
    }
    return download();
}

bool VantaNetworkConnection::download() {
    const std::string temp = tempFilePath();
    std::error_code ignored;
    // A failure here is not reported on its own: the fopen below fails in turn and sets the error.
    std::filesystem::create_directories(std::filesystem::path(temp).parent_path(), ignored);
    // Without the append bit the file starts empty, so no bytes of an earlier try remain.
    m_file = std::fopen(temp.c_str(), (m_request->overwritePolicy() & kVantaOverwriteAppend) ? "ab" : "wb");
    if (!m_file) {
        m_pendingError = VantaError::errorWithErrorCode(kVantaErrorDownloadTarget, "Cannot create file handle for file %s",
                                                        m_request->targetFilePath()->c_str());
        return false;
    }
    return true;
}

// Uses just the target's file name: "packs/a.zip" with the temporary folder "tmp" gives
// "tmp/a.zip". The path is worked out anew by download() and didFinishLoading(), so the manager's
// folder must not change between the two.
std::string VantaNetworkConnection::tempFilePath() const {
    const std::string folder = m_manager && !m_manager->tempFolder().empty() ? m_manager->tempFolder()
                                                                              : std::filesystem::temp_directory_path().string();
    return (std::filesystem::path(folder) / std::filesystem::path(*m_request->targetFilePath()).filename()).string();
}

// Writes the buffered bytes and empties the buffer, so the response's data holds just what has
// come since the last flush. After a short write the buffer is kept and m_pendingError tells why.
// Needs m_file to be open.
bool VantaNetworkConnection::flushToFile() {
    VantaBytes& data = m_response.mutableData();
    if (!data.empty() && std::fwrite(data.data(), 1, data.size(), m_file) != data.size()) {
        m_pendingError = PlatformError("FileError", errno, std::strerror(errno));
        return false;
    }
    data.clear();
    return true;
}

bool VantaNetworkConnection::didReceiveData(const char* bytes, size_t length) {
    VantaBytes& data = m_response.mutableData();
    const int64_t received = m_response.downloadedContentLength() + static_cast<int64_t>(length);
    // Counted on what arrives: an answer of unknown length is held to the same limit.
    if (!m_file && !m_request->hasTargetFile() && received > kMaxMemoryBodyLength) {
        m_pendingError = VantaError::errorWithErrorCode(
            kVantaErrorResponseTooLarge, "Request %s is oversize, please provide a local file path to download it as file", description().c_str());
        return false;
    }
    data.insert(data.end(), bytes, bytes + length);
    // Counts the whole body, while for a download the buffer shrinks at each flush; progress has
    // to be read from this count and not from the size of the data.
    m_response.setDownloadedContentLength(received);
    if (m_file && data.size() >= kFileChunkLength && !flushToFile()) return false;
    // Called after a possible flush, so during a download the callback may find the data empty.
    if (Callback callback = progressCallback()) callback(*this);
    return true;
}

// The transfer's completion, on the worker thread. The handle is already detached; it is taken out
// of m_connection and freed before the connection finishes, so a callback that cancels finds no
// transfer to release. The order of the checks matters: a skip or an error of our own comes before
// the write error that it provoked.
void VantaNetworkConnection::onTransferDone(int result) {
    CURL* curl = m_connection;
    m_connection = nullptr;
    if (isCompleted()) {
        if (curl) curl_easy_cleanup(curl);
        return;
    }
    if (m_skipped) {
        curl_easy_cleanup(curl);
        finish();
        return;
    }
    if (m_pendingError) {
        curl_easy_cleanup(curl);
        finishWithError(m_pendingError);
        return;
    }
    if (result == VantaNetworkWorker::kTransferStopped) {
        curl_easy_cleanup(curl);
        finishWithError(VantaError::errorWithErrorCode(kVantaErrorCancelled, nullptr));
        return;
    }
    if (result != CURLE_OK) {
        curl_easy_cleanup(curl);
        didFailWithError(mapTransportError(result));
        return;
    }
    // Put back for didReceiveResponse(), which reads the status, address and length from
    // m_connection. This is the path of an answer without a body, such as one to HEAD; for a
    // download it also creates the empty file.
    m_connection = curl;
    if (!m_headersDone && !didReceiveResponse()) {
        m_connection = nullptr;
        curl_easy_cleanup(curl);
        if (m_skipped) {
            finish();
        } else {
            finishWithError(m_pendingError);
        }
        return;
    }
    m_connection = nullptr;
    curl_easy_cleanup(curl);
    didFinishLoading();
}

// Turns a libcurl code into the SDK's error and keeps the original as its cause, so the log still
// shows what the transport said.
std::shared_ptr<const VantaError> VantaNetworkConnection::mapTransportError(int result) const {
    const CURLcode code = static_cast<CURLcode>(result);
    std::shared_ptr<const VantaError> cause = PlatformError("CurlError", result, curl_easy_strerror(code));
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL: {
        const std::string& url = m_request->url();
        const size_t colon = url.find(':');
        return VantaError::errorWithErrorCause(cause, kVantaErrorUnsupportedConnection, "Request %s failed for unsupported connection type %s",
                                               description().c_str(), colon == std::string::npos ? "" : url.substr(0, colon).c_str());
    }
    // The connection, idle and whole-exchange limits set in start() all arrive here as the same
    // code.
    case CURLE_OPERATION_TIMEDOUT:
        return VantaError::errorWithErrorCause(cause, kVantaErrorTimedOut, "Network request timeout");
    case CURLE_COULDNT_RESOLVE_HOST:
        return VantaError::errorWithErrorCause(cause, kVantaErrorNotReachable, "Network request failed for unreachable host");
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
        return VantaError::errorWithErrorCause(cause, kVantaErrorNoConnection, "No network connection, network status %s",
                                               VantaNetwork::stringFromVantaNetworkStatus(m_manager ? m_manager->getNetworkStatus() : 0));
    case CURLE_WEIRD_SERVER_REPLY:
        return VantaError::errorWithErrorCause(cause, kVantaErrorUnparseableResponse, "Network request failed with bad server response");
    default:
        return VantaError::errorWithErrorCause(cause, 1010, "Unexpected connection error");
    }
}

void VantaNetworkConnection::didFinishLoading() {
    if (m_file) {
        // Writes the rest that did not fill a chunk. The result is looked at after the file is
        // closed, so that a failed write does not leave it open.
        const bool written = flushToFile();
        std::fflush(m_file);
        // The bytes are forced to storage before the rename, so that the target's name does not
        // come to stand for a file whose content is not yet written. Setting m_file to null
        // afterwards keeps finish() from closing it a second time.
        fsync(fileno(m_file));
        std::fclose(m_file);
        m_file = nullptr;
        if (!written) {
            finishWithError(m_pendingError);
            return;
        }
        namespace fs = std::filesystem;
        const fs::path target(*m_request->targetFilePath());
        std::error_code failure;
        if (fs::exists(target, failure)) {
            // Each step runs only if the one before left no error: a target that can't be removed,
            // or a folder that can't be made, ends the download with that error and leaves the
            // temporary file where it is.
            fs::remove(target, failure);
        } else if (target.has_parent_path()) {
            fs::create_directories(target.parent_path(), failure);
        }
        if (!failure) fs::rename(tempFilePath(), target, failure);
        // A rename can't cross file systems, which happens when the temporary folder is on another
        // volume than the target. The file is then copied and the temporary one removed.
        if (failure && failure == std::errc::cross_device_link) {
            failure.clear();
            fs::copy_file(tempFilePath(), target, fs::copy_options::overwrite_existing, failure);
            if (!failure) fs::remove(tempFilePath(), failure);
        }
        if (failure) {
            finishWithError(PlatformError("FileError", failure.value(), failure.message()));
            return;
        }
        if (m_response.statusCode() == 200 || m_response.statusCode() == 206) {
            finish();
            return;
        }
    } else if (m_response.statusCode() == 200) {
        finish();
        return;
    }
    // An answer that did arrive but with another status: a 404 or a redirect's 302 becomes an
    // error in the HTTP domain with the status as its code. The headers and the body stay in the
    // response for the caller.
    const int32_t status = m_response.statusCode();
    const std::string reason = "Request " + description() + " is responded with http status " + std::to_string(status) + " and url " +
                               m_response.url().value_or("");
    finishWithError(std::make_shared<VantaError>(nullptr, VantaError::kHttpDomain, status, reason.c_str()));
}

void VantaNetworkConnection::didFailWithError(std::shared_ptr<const VantaError> failure) {
    // Errors of the SDK's own domain and of libcurl pass as they are; one from elsewhere is
    // wrapped, so that callers get an SDK code and find the original as the cause.
    if (failure && failure->domain() != VantaError::kDomain && failure->domain() != "CurlError") {
        failure = VantaError::errorWithErrorCause(failure, kVantaErrorDownloadTarget, "Unexpected error.");
    }
    finishWithError(std::move(failure));
}

// The handle leaves the multi handle before it is freed, as libcurl requires. This drops the
// completion as well, so onTransferDone() will not run for it.
void VantaNetworkConnection::releaseTransfer() {
    if (!m_connection) return;
    if (m_worker) m_worker->removeTransfer(m_connection);
    curl_easy_cleanup(m_connection);
    m_connection = nullptr;
}

// Ends an exchange that may still be open, for cancellation and time-out. finishWithError() alone
// is for the places where the transfer is already gone or was not begun.
void VantaNetworkConnection::error(std::shared_ptr<const VantaError> failure) {
    releaseTransfer();
    finishWithError(std::move(failure));
}

void VantaNetworkConnection::finishWithError(std::shared_ptr<const VantaError> failure) {
    const std::string text = failure ? failure->description() : std::string("(null)");
    // The first outcome stands. A cancellation that arrives after completion is logged at a lower
    // level and changes nothing.
    if (isCompleted()) {
        ConnectionLog().write(kVantaLogInfo, this, "Finished connection %s skipped an error %s", description().c_str(), text.c_str());
        return;
    }
    ConnectionLog().write(kVantaLogWarn, this, "Running connection %s failed for error %s", description().c_str(), text.c_str());
    m_response.setError(std::move(failure));
    finish();
}

// The single way out, for success and failure alike. The order is part of the contract: timer and
// file are closed, the log and telemetry are written, the completion callback runs, and only then
// do waiters wake.
void VantaNetworkConnection::finish() {
    if (m_timeoutTimer && m_worker) m_worker->cancelTimer(m_timeoutTimer);
    m_timeoutTimer = 0;
    if (m_file) {
        std::fclose(m_file);  // the partial download stays in the temporary folder
        m_file = nullptr;
    }
    logCommunication();
    logOperationalTelemetryResponse();
    // isCompleted() is still false during this callback; the response is marked complete just
    // after it.
    if (Callback callback = completionCallback()) callback(*this);
    {
        std::lock_guard<std::mutex> guard(m_completionLock);
        m_response.setIsCompleted(true);
        m_completed = true;
    }
    // Notified after the lock is released, so that a woken waiter does not at once block on it.
    m_completion.notify_all();
    // Last, so that no member is used after the manager has dropped the connection.
    if (m_manager) m_manager->removeConnection(this);
}

// Cached because the same text is logged at the start and again at the finish; masking and laying
// out the body is then done once.
std::string VantaNetworkConnection::requestText() {
    if (m_requestDataForLog) return *m_requestDataForLog;
    const VantaHttpRequest& request = *m_request;
    std::string text = "REQUEST: " + request.methodText() + " " + request.url() + "\n" + HeaderLines("REQ", request.headers());
    if (!request.data().empty()) {
        text += BodyLine("REQ", request.data(), request.headers(), this);
    } else if (request.methodText() == "POST" || request.methodText() == "PUT") {
        text += "REQ BODY: \n<-- EMPTY -->\n";
    }
    m_requestDataForLog = text;
    return text;
}

void VantaNetworkConnection::logRequest() {
    // write() would drop the line anyway; the early return saves building the text, which copies
    // and parses the whole body.
    if (ConnectionLog().thresholdLevel() > kVantaLogVerbose) return;
    ConnectionLog().write(kVantaLogVerbose, this, "\n>>>> CONNECTION ID %s BEGIN >>>>>>>>>>>>>>>>>>\n%s\n<<<< CONNECTION BEGIN <<<<<<<<<<<<<<<<<<<<<<<<<\n",
                          m_loggingId.c_str(), requestText().c_str());
}

void VantaNetworkConnection::logCommunication() {
    if (ConnectionLog().thresholdLevel() > kVantaLogVerbose) return;
    std::string text = "\n>>>> CONNECTION ID " + m_loggingId + " FINISH >>>> REQUEST >>>>\n" + requestText() +
                       "<<<< REQUEST <<<<<<<< -- >>>>>>>> RESPONSE >>>>\n";
    text += "RESP URL: " + m_response.url().value_or("(null)") + "\n";
    text += "RESP STATUS: " + std::to_string(m_response.statusCode()) + "\n";
    if (m_response.error()) text += "RESP ERROR: " + m_response.error()->description() + "\n";
    if (m_file) text += "RESP FILE: " + *m_request->targetFilePath() + "\n";
    const VantaHttpHeaders headers = m_response.headers();
    text += HeaderLines("RESP", headers);
    if (!m_response.data().empty()) {
        text += BodyLine("RESP", m_response.data(), headers, this);
    } else {
        text += std::string("RESP BODY: \n") + (m_file ? "<-- FILE -->" : "<-- EMPTY -->") + "\n";
    }
    text += "<<<< RESPONSE <<<< CONNECTION FINISH <<<<<<<<<<";
    // The text goes in as an argument and not as the format, as a percent sign in an address or
    // body would otherwise be read as a conversion.
    ConnectionLog().write(kVantaLogVerbose, this, "%s", text.c_str());
}

void VantaNetworkConnection::logOperationalTelemetryResponse() {
    // A dispatch given at construction wins; otherwise the manager's default is looked up at the
    // end of the exchange and kept. Without either there is no record.
    if (!m_otDispatch && m_manager) m_otDispatch = m_manager->defaultDispatch();
    if (!m_otDispatch) return;
    ::Json::Value record(::Json::objectValue);
    const std::string& url = m_request->url();
    // scheme://host/path?query
    std::string scheme, host, path, query;
    // Splits the address by hand. For one that ends in "h:8443/a/b?x=1#top" the host is "h", the
    // path "/a/b" and the query "x=1"; the fragment appears only in the absolute form. Without
    // "://" the scheme and host stay empty and the path begins at the first character.
    const size_t schemeEnd = url.find("://");
    size_t rest = 0;
    if (schemeEnd != std::string::npos) {
        scheme = url.substr(0, schemeEnd);
        rest = schemeEnd + 3;
        const size_t hostEnd = url.find_first_of("/?#", rest);
        host = url.substr(rest, hostEnd == std::string::npos ? std::string::npos : hostEnd - rest);
        // A host in square brackets is left whole: its own colons would be taken for the port's,
        // and "[::1]" would be cut to "[:".
        if (const size_t port = host.rfind(':'); port != std::string::npos && host.find(']') == std::string::npos) host.resize(port);
        rest = hostEnd == std::string::npos ? url.size() : hostEnd;
    }
    const size_t queryStart = url.find('?', rest);
    const size_t fragment = url.find('#', rest);
    // With neither mark present both positions are npos, and the count is then large enough for
    // substr to take the rest of the text.
    path = url.substr(rest, std::min(queryStart, fragment) - rest);
    if (queryStart != std::string::npos) query = url.substr(queryStart + 1, fragment == std::string::npos || fragment < queryStart ? std::string::npos : fragment - queryStart - 1);
    const double elapsedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_connectionStartTimestamp).count();
    record["CONNECTIONID"] = m_loggingId;
    record["URL_ABSOLUTE"] = url;
    record["URL_PROTOCOL"] = scheme;
    record["URL_PATH"] = path;
    record["URL_QUERY"] = query;
    record["URL_HOST"] = host;
    // Rounds to the nearest millisecond: 12.5 gives 13 and 12.4 gives 12. The numbers in the
    // record are written as strings.
    record["RESPONSE_TIME_MS"] = std::to_string(static_cast<int64_t>(std::floor(elapsedMs + 0.5)));
    record["HTTP_STATUS_CODE"] = std::to_string(m_response.statusCode());
    const std::shared_ptr<const VantaError> failure = m_response.error();
    record["REQUEST_TIMED_OUT"] = failure && failure->code() == kVantaErrorTimedOut ? "true" : "false";
    // The two error members are left out on success, so their presence tells a failed exchange.
    if (failure) {
        record["VANTA_ERROR_CODE"] = std::to_string(failure->code());
        record["VANTA_ERROR_DOMAIN"] = failure->domain();
    }
    m_otDispatch->logEvent(kVantaOtNetworkEventType, record);
}

// Lays out JSON for the log in one pass, with a line break after commas and opening brackets and a
// tab per open level: {"a":[1,2]} ends with 1 and 2 on lines of their own, two tabs in. If the
// brackets don't pair up, the text comes back unchanged and an error is logged.
std::string VantaBeautifyJsonText(const std::string& text, const VantaLogSource* source) {
    std::string out;
    std::vector<char> open;
    int32_t level = 0;
    auto tabs = [&out](int32_t count) { out.append(static_cast<size_t>(std::max(0, count)), '\t'); };
    for (char c : text) {
        if (c == ',') {
            out += ",\n";
            tabs(level);
        } else if (c == '{' || c == '[') {
            open.push_back(c);
            ++level;
            out += c;
            out += '\n';
            tabs(level);
        } else if (c == '}' || c == ']') {
            // The stack holds the opening brackets still waiting, so a close is checked for its
            // kind as well as its presence: "[1}" is refused although the counts agree.
            if (open.empty() || open.back() != (c == '}' ? '{' : '[')) {
                ConnectionLog().write(kVantaLogError, source, "JSONString expect valid closing brackets but found none");
                return text;
            }
            open.pop_back();
            --level;
            out += '\n';
            tabs(level);
            out += c;
        } else {
            out += c;
        }
    }
    if (!open.empty()) {
        ConnectionLog().write(kVantaLogError, source, "JSONString did not close it's brackets, invalid json");
        return text;
    }
    return out;
}

// Tells which branch of LoggableBody() this build contains; both test the same macro and have to
// be changed together.
bool VantaNetworkConnection::logsBodies() {
#if defined(NDEBUG)
    return false;
#else
    return true;
#endif
}

} // namespace Zazi::Vanta
