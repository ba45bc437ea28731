#pragma once
// One HTTP exchange run on the network component's worker thread over libcurl: the SDK's own
// time-out guard where the transport's would not apply, bodies kept in memory only up to
// 1 MiB (counted on the bytes received, whatever the answer announced), downloads written to a
// temporary file and moved into place once complete, every failure mapped to an SDK error, the
// caller's header, progress and completion callbacks, waiting and cancelling from other threads,
// the exchange in the log at verbose level (secrets masked), and one telemetry record per
// exchange.
#include "sdk/core/VantaHttpRequest.h"
#include "sdk/core/VantaLog.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

typedef void CURL;
typedef void CURLM;
struct curl_slist;

namespace Zazi::Vanta {

class VantaNetworkImpl;
class VantaOperationalTelemetryDispatch;

// What callers hold of a running exchange.
class VantaNetworkConnectionHandle {
public:
    using Callback = std::function<void(VantaNetworkConnectionHandle&)>;
    virtual ~VantaNetworkConnectionHandle() = default;
    // Blocks until the exchange has completed; never call it on the network worker thread.
    virtual void wait() = 0;
    virtual void cancel() = 0;
    virtual std::shared_ptr<const VantaHttpRequest> request() const = 0;
    virtual const VantaHttpResponse& response() const = 0;
    virtual Callback headerCallback() const = 0;
    virtual void setHeaderCallback(Callback callback) = 0;
    virtual Callback progressCallback() const = 0;
    virtual void setProgressCallback(Callback callback) = 0;
    virtual Callback completionCallback() const = 0;
    virtual void setCompletionCallback(Callback callback) = 0;
};

// The network component's one worker thread: tasks handed to it, the libcurl transfers it
// drives, and timers on its own (real) clock.
class VantaNetworkWorker {
public:
    // The result a transfer's completion gets when the worker stops before the transfer ended.
    static constexpr int kTransferStopped = -1;

    VantaNetworkWorker();
    ~VantaNetworkWorker();
    VantaNetworkWorker(const VantaNetworkWorker&) = delete;
    VantaNetworkWorker& operator=(const VantaNetworkWorker&) = delete;

    // The first task runs on the new thread before anything else.
    void start(std::function<void()> first);
    // Runs what was handed over (also what that hands over in turn), ends every transfer left
    // through its completion (kTransferStopped), and joins the thread.
    void stop();
    // Running and not stopping.
    bool isRunning() const;
    bool isCurrentThread() const;
    // False when the thread will not run the task (not started, or past its last task): the
    // task is then released at once, and what it would have done is the caller's to end.
    [[nodiscard]] bool perform(std::function<void()> task);

    // Worker thread only.
    void addTransfer(CURL* easy, std::function<void(int result)> done);
    void removeTransfer(CURL* easy);
    uint64_t addTimer(double seconds, std::function<void()> fire);
    void cancelTimer(uint64_t timer);

private:
    void run();
    void endTransfers();
    // Wakes the thread from its wait: the transfers' poll once there is a transfer handle, the
    // condition before.
    void wakeLocked();

    // Made by the worker at the first transfer; null before.
    CURLM* m_multi = nullptr;
    std::condition_variable m_wake;
    std::thread m_thread;
    std::thread::id m_threadId;
    mutable std::mutex m_lock;
    std::deque<std::function<void()>> m_tasks;
    bool m_exit = false;
    bool m_running = false;
    // Whether perform() still hands tasks to the thread; off once its last task has run.
    bool m_accepting = false;
    std::map<CURL*, std::function<void(int)>> m_transfers;
    struct Timer {
        std::chrono::steady_clock::time_point due;
        std::function<void()> fire;
    };
    std::map<uint64_t, Timer> m_timers;
    uint64_t m_nextTimer = 1;
};

class VantaNetworkConnection : public VantaNetworkConnectionHandle,
                               public VantaLogSource,
                               public std::enable_shared_from_this<VantaNetworkConnection> {
public:
    static constexpr int64_t kMaxMemoryBodyLength = 1048576;
    static constexpr size_t kFileChunkLength = 65536;
    // Whether verbose lines show request and response bodies (masked); release builds never do.
    static bool logsBodies();

    VantaNetworkConnection(VantaNetworkImpl* manager, std::shared_ptr<VantaHttpRequest> request,
                           std::shared_ptr<VantaOperationalTelemetryDispatch> otDispatch = nullptr);
    ~VantaNetworkConnection() override;

    const char* getLogSourceTitle() const override { return "Network"; }
    std::string description() const;
    const std::string& loggingId() const { return m_loggingId; }

    void wait() override;
    void cancel() override;
    std::shared_ptr<const VantaHttpRequest> request() const override { return m_request; }
    const VantaHttpResponse& response() const override { return m_response; }
    Callback headerCallback() const override;
    void setHeaderCallback(Callback callback) override;
    Callback progressCallback() const override;
    void setProgressCallback(Callback callback) override;
    Callback completionCallback() const override;
    void setCompletionCallback(Callback callback) override;

    // Starts the exchange on the worker (from any thread).
    void runOnRunLoop(VantaNetworkWorker& worker);
    virtual void cancelForAppSuspend() { cancel(); }
    // A failure reported by the transport, or a refusal by the component before queueing.
    void didFailWithError(std::shared_ptr<const VantaError> error);
    bool isCompleted() const;

    // Test seam: the next connection id.
    static void setNextConnectionId(int32_t id);

protected:
    virtual void finish();

private:
    void start();
    void onTimeout();
    void onCancel();
    void error(std::shared_ptr<const VantaError> error);
    void finishWithError(std::shared_ptr<const VantaError> error);
    void releaseTransfer();
    // False when the exchange ends here (failed or skipped).
    bool didReceiveResponse();
    bool didReceiveData(const char* bytes, size_t length);
    void didFinishLoading();
    void onTransferDone(int result);
    bool download();
    std::string tempFilePath() const;
    bool flushToFile();
    std::shared_ptr<const VantaError> mapTransportError(int result) const;
    void logRequest();
    void logCommunication();
    void logOperationalTelemetryResponse();
    std::string requestText();

    static size_t onCurlBody(char* bytes, size_t size, size_t count, void* context);
    static size_t onCurlHeader(char* bytes, size_t size, size_t count, void* context);

    std::shared_ptr<VantaHttpRequest> m_request;
    VantaHttpResponseImpl m_response;
    mutable std::mutex m_callbackLock;
    Callback m_headerCallback;
    Callback m_progressCallback;
    Callback m_completionCallback;
    VantaNetworkImpl* m_manager;
    VantaNetworkWorker* m_worker = nullptr;
    CURL* m_connection = nullptr;
    curl_slist* m_headerList = nullptr;
    std::FILE* m_file = nullptr;
    uint64_t m_timeoutTimer = 0;
    mutable std::mutex m_completionLock;
    std::condition_variable m_completion;
    bool m_completed = false;
    std::string m_loggingId;
    std::optional<std::string> m_requestDataForLog;
    std::chrono::steady_clock::time_point m_connectionStartTimestamp;
    std::shared_ptr<VantaOperationalTelemetryDispatch> m_otDispatch;

    // The transfer as libcurl reports it.
    VantaHttpHeaders m_receivedHeaders;
    bool m_headersDone = false;
    bool m_skipped = false;
    std::shared_ptr<const VantaError> m_pendingError;
};

// Survives the application's suspension (this platform has no background tasks to hold).
class VantaBackgroundNetworkConnection final : public VantaNetworkConnection {
public:
    using VantaNetworkConnection::VantaNetworkConnection;
    void cancelForAppSuspend() override {}
};

// Prints JSON text with one member per line and tabs for depth; the text unchanged, after an
// error line, when its brackets don't match.
std::string VantaBeautifyJsonText(const std::string& text, const VantaLogSource* source);

} // namespace Zazi::Vanta
