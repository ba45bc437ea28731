#pragma once
// Dynamic images, fetched one at a time. The main thread enqueues requests; a watcher thread
// starts the first pending one while the game is online (over a cellular connection only once
// allowed); the download's own thread reports its outcome; and each finished request is handed
// back on the main thread in the next game-time update, where it completes and is destroyed.
#include "runtime/GameTimeControlled.h"
#include "server/RivoriDynamicImageRequest.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Zazi::RivoriApp {

// One address downloaded over https into a file of the writable data folder, on a thread of its
// own. The listener hears the outcome on that thread: the file's bytes with the status, or a
// failure code. Only a 200 answer within the size bound replaces the file.
class RivoriDataDownloadRequest {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnDownloadResponse(std::string bytes, int32_t status) = 0;
        virtual void OnDownloadError(int32_t status) = 0;
    };

    explicit RivoriDataDownloadRequest(Listener* listener) : mListener(listener) {}
    // Cancels a download under way and waits for its thread; its outcome is not reported.
    ~RivoriDataDownloadRequest();
    RivoriDataDownloadRequest(const RivoriDataDownloadRequest&) = delete;
    RivoriDataDownloadRequest& operator=(const RivoriDataDownloadRequest&) = delete;

    // targetPath: where a 200 answer is written, whole. maxBytes: a longer answer fails.
    void DownloadFromURL(const std::string& url, const std::string& targetPath, size_t maxBytes);

private:
    void Run(std::string url, std::string targetPath, size_t maxBytes);

    Listener* mListener;
    std::atomic<bool> mCancelled{false};
    // The next download may start on the thread of the one that just ended, so ended threads
    // are joined by the next start (or the destructor), never by themselves.
    std::mutex mThreadsLock;
    std::vector<std::thread> mThreads;
    // Threads whose download has run its last step (reported or dropped its outcome).
    std::vector<std::thread::id> mEnded;
};

class RivoriNetworkImageLoader : public GameFoundation::GameTimeControlled, public RivoriDataDownloadRequest::Listener {
public:
    static constexpr int32_t kWatchIntervalMs = 20;
    static constexpr int32_t kConnectionCellular = 2;
    // A transport failure before any HTTP status.
    static constexpr int32_t kStatusNone = 0;
    static constexpr int32_t kStatusUpgradeRequired = 426;

    static RivoriNetworkImageLoader* GetInstance();
    static bool HasInstance();
    // Drops pending requests and deletes the loader (at shutdown).
    static void Destroy();

    // Takes the request. A request whose address is already pending is deleted at once.
    void Enqueue(RivoriDynamicImageRequest* request);
    void AllowCellular();
    void Resume();
    // Drops every pending request without completing it.
    void Reset();

    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "RivoriNetworkImageLoader"; }

    size_t GetPendingCount() const;

private:
    enum State : int32_t { kStateNormal = 0, kStateStopRequested = 2, kStateIdle = 3 };
    struct Result {
        RivoriDynamicImageRequest* mRequest;
        bool mSuccess;
        int32_t mStatus;
    };

    RivoriNetworkImageLoader();
    ~RivoriNetworkImageLoader() override;

    // The command manager's online state and connection type, read on the main thread for the
    // other threads.
    void RefreshConnection();
    void WatchPending();
    // With the loader lock held.
    void TryStartNext();
    // False when the head was refused (and finished) instead of started.
    bool StartRequest();
    void FinishHead(bool success, int32_t status, std::string* bytes);
    void OnDownloadResponse(std::string bytes, int32_t status) override;
    void OnDownloadError(int32_t status) override;

    std::deque<RivoriDynamicImageRequest*> mPending;
    std::vector<Result> mResults;
    std::mutex mResultsLock;
    std::thread mWatcher;
    bool mRunning = false;
    // A watcher thread runs and has not yet seen the list empty (under the loader lock).
    bool mWatcherActive = false;
    std::atomic<bool> mCellularAllowed{false};
    std::atomic<bool> mOnline{false};
    std::atomic<int32_t> mConnectionType{0};
    std::atomic<int32_t> mState{kStateNormal};
    std::unique_ptr<RivoriDataDownloadRequest> mTransfer;
};

} // namespace Zazi::RivoriApp
