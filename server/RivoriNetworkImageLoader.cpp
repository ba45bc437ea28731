#include "server/RivoriNetworkImageLoader.h"

#include "data/io/FileHelpers.h"
#include "server/BackendAccess.h"
#include "server/BackendSettings.h"
#include "server/CommandManager.h"
#include "server/DownloadedFilesRecord.h"
#include "server/HttpsPost.h"
#include "server/ServerText.h"

#include <algorithm>
#include <chrono>

namespace Zazi::RivoriApp {

namespace {

// Guards the loader's creation, its pending list and its running flag. Recursive: AllowCellular
// and Resume hold it while the start takes it again.
std::recursive_mutex& LoaderLock() {
    static std::recursive_mutex lock;
    return lock;
}

RivoriNetworkImageLoader* sImageLoader = nullptr;

} // namespace

RivoriDataDownloadRequest::~RivoriDataDownloadRequest() {
    mCancelled.store(true, std::memory_order_release);
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> hold(mThreadsLock);
        threads.swap(mThreads);
    }
    for (std::thread& thread : threads) {
        if (thread.joinable()) thread.join();
    }
}

void RivoriDataDownloadRequest::DownloadFromURL(const std::string& url, const std::string& targetPath, size_t maxBytes) {
    std::lock_guard<std::mutex> hold(mThreadsLock);
    // Only threads past their last step are joined: the caller may hold a lock that a download
    // still reporting its outcome is waiting for (the loader's, as the next image starts while
    // the last one's thread asks for it), and waiting for that thread here would never end.
    std::vector<std::thread> kept;
    for (std::thread& thread : mThreads) {
        const auto ended = std::find(mEnded.begin(), mEnded.end(), thread.get_id());
        if (ended == mEnded.end()) {
            kept.push_back(std::move(thread));
            continue;
        }
        mEnded.erase(ended);
        thread.join();
    }
    mThreads.swap(kept);
    mThreads.emplace_back(&RivoriDataDownloadRequest::Run, this, url, targetPath, maxBytes);
}

void RivoriDataDownloadRequest::Run(std::string url, std::string targetPath, size_t maxBytes) {
    struct MarkEnded {
        RivoriDataDownloadRequest* mRequest;
        ~MarkEnded() {
            std::lock_guard<std::mutex> hold(mRequest->mThreadsLock);
            mRequest->mEnded.push_back(std::this_thread::get_id());
        }
    } markEnded{this};
    HttpsPost::Request request;
    request.mUrl = url;
    request.mGet = true;
    request.mCaFile = NARC::BackendSettings::GetCaFile().c_str();
    request.mMaxAnswerBytes = maxBytes;
    HttpsPost::Outcome outcome;
    {
        HttpsPost transfer(std::move(request));
        while (!transfer.TakeOutcome(outcome)) {
            if (mCancelled.load(std::memory_order_acquire)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (mCancelled.load(std::memory_order_acquire) || !mListener) return;
    // The backend refusing this client's version fails the request, so that backend traffic stops.
    if (outcome.mError != 0 || outcome.mTooLong || outcome.mBody.size() > maxBytes ||
        outcome.mStatus == RivoriNetworkImageLoader::kStatusUpgradeRequired) {
        mListener->OnDownloadError(outcome.mStatus > 0 ? outcome.mStatus : RivoriNetworkImageLoader::kStatusNone);
        return;
    }
    // Only a picture replaces the file: an error page answered with another status does not.
    if (outcome.mStatus == 200 &&
        !FileHelpers::WriteFile(NARC::WidenUtf8(kelvstl::string(targetPath.c_str())).c_str(), outcome.mBody.data(),
                                outcome.mBody.size())) {
        mListener->OnDownloadError(RivoriNetworkImageLoader::kStatusNone);
        return;
    }
    mListener->OnDownloadResponse(std::move(outcome.mBody), outcome.mStatus);
}

RivoriNetworkImageLoader* RivoriNetworkImageLoader::GetInstance() {
    if (sImageLoader) return sImageLoader;
    std::lock_guard<std::recursive_mutex> hold(LoaderLock());
    if (!sImageLoader) sImageLoader = new RivoriNetworkImageLoader();
    return sImageLoader;
}

bool RivoriNetworkImageLoader::HasInstance() { return sImageLoader != nullptr; }

void RivoriNetworkImageLoader::Destroy() {
    if (!sImageLoader) return;
    sImageLoader->Reset();
    delete sImageLoader;
}

RivoriNetworkImageLoader::RivoriNetworkImageLoader() : mTransfer(std::make_unique<RivoriDataDownloadRequest>(this)) {}

RivoriNetworkImageLoader::~RivoriNetworkImageLoader() {
    sImageLoader = nullptr;
    mState.store(kStateStopRequested);
    if (mWatcher.joinable()) mWatcher.join();
    if (IsRegistered()) Unregister();
    // Ends a download under way before the lists it would report into go.
    mTransfer.reset();
    for (RivoriDynamicImageRequest* request : mPending) delete request;
    for (const Result& result : mResults) delete result.mRequest;
}

void RivoriNetworkImageLoader::RefreshConnection() {
    if (!NARC::CommandManager::HasInstance()) {
        mOnline.store(false);
        return;
    }
    NARC::CommandManager* manager = NARC::CommandManager::GetInstance();
    mOnline.store(manager->mOnline);
    mConnectionType.store(manager->GetConnectionType());
}

size_t RivoriNetworkImageLoader::GetPendingCount() const {
    std::lock_guard<std::recursive_mutex> hold(LoaderLock());
    return mPending.size();
}

void RivoriNetworkImageLoader::Enqueue(RivoriDynamicImageRequest* request) {
    if (!request) return;
    RefreshConnection();
    std::lock_guard<std::recursive_mutex> hold(LoaderLock());
    const bool wasEmpty = mPending.empty();
    if (wasEmpty && !IsRegistered()) Register();
    for (const RivoriDynamicImageRequest* pending : mPending) {
        if (pending->GetBody() == request->GetBody()) {
            delete request;
            return;
        }
    }
    mPending.push_back(request);
    if (mWatcherActive) return;
    // The previous watcher saw an empty list and left the lock for good: it ends at once.
    if (mWatcher.joinable()) mWatcher.join();
    if (mState.load() == kStateIdle) mState.store(kStateNormal);
    mWatcherActive = true;
    mWatcher = std::thread(&RivoriNetworkImageLoader::WatchPending, this);
}

void RivoriNetworkImageLoader::AllowCellular() {
    RefreshConnection();
    std::lock_guard<std::recursive_mutex> hold(LoaderLock());
    mCellularAllowed.store(true);
    TryStartNext();
}

void RivoriNetworkImageLoader::Resume() {
    RefreshConnection();
    std::lock_guard<std::recursive_mutex> hold(LoaderLock());
    TryStartNext();
}

void RivoriNetworkImageLoader::Reset() {
    if (IsRegistered()) Unregister();
    std::unique_ptr<RivoriDataDownloadRequest> ended;
    {
        std::lock_guard<std::recursive_mutex> hold(LoaderLock());
        for (RivoriDynamicImageRequest* request : mPending) delete request;
        mPending.clear();
        mRunning = false;
        // A download under way belongs to a request that is gone: it is cancelled, and a new
        // transfer serves the requests that come later.
        ended.swap(mTransfer);
        mTransfer = std::make_unique<RivoriDataDownloadRequest>(this);
    }
}

void RivoriNetworkImageLoader::WatchPending() {
    TryStartNext();
    for (;;) {
        {
            std::lock_guard<std::recursive_mutex> hold(LoaderLock());
            if (mState.load() == kStateStopRequested) {
                mWatcherActive = false;
                return;
            }
            if (mPending.empty()) {
                mState.store(kStateIdle);
                mWatcherActive = false;
                return;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kWatchIntervalMs));
        // A start refused while the game was offline (or only on a cellular connection) is tried
        // again: the pending requests would otherwise wait for the next enqueue that finds no
        // watcher running.
        TryStartNext();
    }
}

void RivoriNetworkImageLoader::TryStartNext() {
    std::lock_guard<std::recursive_mutex> hold(LoaderLock());
    for (;;) {
        if (mState.load() != kStateNormal || mRunning || mPending.empty()) return;
        if (!mOnline.load()) return;
        if (mConnectionType.load() == kConnectionCellular && !mCellularAllowed.load()) return;
        if (StartRequest()) return;
    }
}

bool RivoriNetworkImageLoader::StartRequest() {
    std::lock_guard<std::recursive_mutex> hold(LoaderLock());
    RivoriDynamicImageRequest* head = mPending.front();
    head->AllocateReceiveBuffer();
    const kelvstl::string target = RivoriDynamicImageRequest::TargetPathFor(head->GetFileName().c_str());
    mRunning = true;
    if (target.empty() || !DownloadedFilesRecord::IsFetchableUrl(head->GetBody().c_str())) {
        // A name that would leave the folder, or an address that is not https: never fetched.
        FinishHead(false, kStatusNone, nullptr);
        return false;
    }
    mTransfer->DownloadFromURL(head->GetBody().c_str(), target.c_str(), RivoriDynamicImageRequest::kSizeLimit - 1);
    return true;
}

void RivoriNetworkImageLoader::FinishHead(bool success, int32_t status, std::string* bytes) {
    RivoriDynamicImageRequest* head = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(LoaderLock());
        // After a Reset the request that was running is gone.
        if (!mRunning || mPending.empty()) return;
        head = mPending.front();
        mPending.pop_front();
        mRunning = false;
        if (bytes) head->AppendResponseData(bytes->data(), bytes->size());
        // Handed over before the lock goes, so the update never sees an empty list and no
        // result and stops while this one is on its way.
        std::lock_guard<std::mutex> results(mResultsLock);
        mResults.push_back(Result{head, success, status});
    }
}

void RivoriNetworkImageLoader::OnDownloadResponse(std::string bytes, int32_t status) {
    FinishHead(true, status, &bytes);
    TryStartNext();
}

void RivoriNetworkImageLoader::OnDownloadError(int32_t status) {
    FinishHead(false, status, nullptr);
    TryStartNext();
}

void RivoriNetworkImageLoader::Update(int64_t nowMs, int32_t tickMs) {
    (void)nowMs;
    (void)tickMs;
    RefreshConnection();
    std::vector<Result> results;
    {
        std::lock_guard<std::mutex> hold(mResultsLock);
        results.swap(mResults);
    }
    // Completed outside the results lock: a handler may enqueue another image.
    for (const Result& result : results) {
        if (result.mSuccess) {
            result.mRequest->OnSuccess(result.mStatus);
        } else {
            if (result.mStatus == kStatusUpgradeRequired) BackendAccess::SetBackendAllowed(false);
            result.mRequest->OnFailure(result.mStatus);
        }
        result.mRequest->FreeReceiveBuffer();
        delete result.mRequest;
    }
    std::lock_guard<std::recursive_mutex> hold(LoaderLock());
    const int32_t state = mState.load();
    if (state == kStateStopRequested) {
        Unregister();
    } else if (state == kStateIdle && mPending.empty()) {
        std::lock_guard<std::mutex> waiting(mResultsLock);
        if (mResults.empty()) {
            Unregister();
            mState.store(kStateNormal);
        }
    }
}

} // namespace Zazi::RivoriApp
