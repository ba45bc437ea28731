#include "server/DLCController.h"

#include "data/io/IStream.h"
#include "server/BackendSettings.h"
#include "server/HttpsPost.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace Zazi::RivoriApp {

namespace {

constexpr const char kDownloadCertificateFolder[] = "/etc/ssl/certs";
// The transport codes -1011 to -1000, in that order.
constexpr int32_t kTransportErrorTable[12] = {11, 11, 14, 11, 11, 11, 14, 14, 11, 11, 12, 11};
constexpr int32_t kFirstTableCode = -1011;

std::atomic<DLCController::Clock> gDownloadClock{nullptr};

int64_t DownloadNowMs() {
    if (const DLCController::Clock clock = gDownloadClock.load()) return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

// What the worker hands to the main thread.
struct DLCController::Transfer {
    std::mutex mLock;
    std::vector<char> mPending;
    int64_t mReceived = 0;
    int64_t mExpected = 0;
    bool mProgressChanged = false;
    bool mDone = false;
    int32_t mTransportCode = 0;
    int32_t mStatus = 0;
    int64_t mMaxBytes = 0;
    int64_t mTaken = 0;
    bool mTooLong = false;
    // Set by the worker alone: the start, the moment the last byte came and how many had come
    // then, the time-out and the ceiling of the whole deadline, and whether either has passed.
    int64_t mStartMs = 0;
    int64_t mLastByteMs = 0;
    int64_t mBytesSeen = 0;
    int32_t mTimeoutMs = 0;
    int32_t mCeilingMs = 0;
    bool mPastDeadline = false;
    std::atomic<bool> mCancelled{false};
    std::thread mThread;
};

namespace {

size_t TakeBytes(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<DLCController::Transfer*>(user);
    const size_t bytes = size * count;
    std::lock_guard<std::mutex> lock(transfer->mLock);
    transfer->mTaken += static_cast<int64_t>(bytes);
    if (transfer->mMaxBytes > 0 && transfer->mTaken > transfer->mMaxBytes) {
        // The transfer ends here: what is beyond the bound is never kept.
        transfer->mTooLong = true;
        return 0;
    }
    transfer->mPending.insert(transfer->mPending.end(), data, data + bytes);
    return bytes;
}

int TakeProgress(void* user, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<DLCController::Transfer*>(user);
    const int64_t now = DownloadNowMs();
    // Both ends count as the time-out's: no byte for its length (from the start, before the
    // first), and the whole deadline. The deadline follows the size, so that a small file a
    // server drips a byte at a time ends long before the ceiling a large one may need.
    if (received != transfer->mBytesSeen) {
        transfer->mBytesSeen = received;
        transfer->mLastByteMs = now;
    }
    const int64_t size = DLCController::DeadlineSizeBytes(expected, received, transfer->mMaxBytes);
    if (now - transfer->mLastByteMs >= transfer->mTimeoutMs ||
        now - transfer->mStartMs > DLCController::DeadlineForSizeMs(size, transfer->mCeilingMs)) {
        transfer->mPastDeadline = true;
        return 1;
    }
    if (transfer->mCancelled.load()) return 1;
    std::lock_guard<std::mutex> lock(transfer->mLock);
    if (transfer->mReceived != received || transfer->mExpected != expected) {
        transfer->mReceived = received;
        transfer->mExpected = expected;
        transfer->mProgressChanged = true;
    }
    return 0;
}

void RunTransfer(DLCController::Transfer* transfer, std::string url, std::string caFile, int32_t timeoutMs, int32_t deadlineMs) {
    CURL* curl = curl_easy_init();
    int32_t code = HttpsPost::kErrorUnknown;
    long status = 0;
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        if (!caFile.empty()) {
            curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
            curl_easy_setopt(curl, CURLOPT_CAPATH, kDownloadCertificateFolder);
        }
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // The progress check below ends a transfer that makes no progress for the time-out's
        // length or outlives its deadline; these bounds only stand behind it.
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(deadlineMs));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TakeBytes);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, transfer);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TakeProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, transfer);
        transfer->mStartMs = DownloadNowMs();
        transfer->mLastByteMs = transfer->mStartMs;
        transfer->mTimeoutMs = timeoutMs;
        transfer->mCeilingMs = deadlineMs;
        const CURLcode result = curl_easy_perform(curl);
        code = transfer->mPastDeadline ? HttpsPost::CodeForCurlResult(CURLE_OPERATION_TIMEDOUT) : HttpsPost::CodeForCurlResult(result);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(curl);
    }
    std::lock_guard<std::mutex> lock(transfer->mLock);
    transfer->mTransportCode = code;
    transfer->mStatus = static_cast<int32_t>(status);
    transfer->mDone = true;
}

} // namespace

DLCController::DLCController() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DLCController::~DLCController() { Stop(); }

int64_t DLCController::DeadlineForSizeMs(int64_t sizeBytes, int32_t ceilingMs) {
    const int64_t bytes = std::clamp<int64_t>(sizeBytes, 0, INT64_MAX / 2000);
    const int64_t forSize = kDeadlineBaseMs + bytes * 1000 / kDeadlineBytesPerSecond;
    return ceilingMs > 0 ? std::min<int64_t>(forSize, ceilingMs) : forSize;
}

int64_t DLCController::DeadlineSizeBytes(int64_t announced, int64_t received, int64_t maxBytes) {
    const int64_t size = announced > 0 ? announced : received;
    return maxBytes > 0 ? std::min(size, maxBytes) : size;
}

void DLCController::SetClock(Clock clock) { gDownloadClock.store(clock); }

int32_t DLCController::ErrorForTransportCode(int32_t code) {
    // A secure connection that failed (an untrusted or unreadable certificate, no common
    // cipher) is the server's failure, reported as one: the player is told and the cycle ends,
    // where a value of 0 would leave it waiting for an answer that never comes.
    if (code <= HttpsPost::kErrorSecureConnectionFailed && code >= HttpsPost::kErrorServerCertificateUntrusted - 4) {
        return kDownloadErrorServer;
    }
    const int32_t index = code - kFirstTableCode;
    if (index < 0 || index >= 12) return kDownloadErrorOther;
    return kTransportErrorTable[index];
}

int32_t DLCController::ErrorForStatus(int32_t status) {
    if (status == 404 || status == 410) return kDownloadErrorFileNotAvailable;
    return kDownloadErrorServer;
}

void DLCController::Stop() {
    if (mTransfer) {
        mTransfer->mCancelled.store(true);
        if (mTransfer->mThread.joinable()) mTransfer->mThread.join();
        mTransfer.reset();
    }
    if (IsRegistered()) Unregister();
}

void DLCController::Download(const char* url, IO::IStream* destination, IDownloadClientListener* listener, int32_t clientId,
                             const char* fileName) {
    Stop();
    mDestination = destination;
    mListener = listener;
    mClientId = clientId;
    mFileName = fileName ? fileName : "";
    mTransfer = std::make_shared<Transfer>();
    mTransfer->mMaxBytes = mMaxBytes;
    const int32_t deadlineMs = mDeadlineMs > 0 ? mDeadlineMs : NARC::BackendSettings::GetDownloadDeadlineMs();
    mTransfer->mThread = std::thread(&RunTransfer, mTransfer.get(), std::string(url ? url : ""),
                                     std::string(NARC::BackendSettings::GetCaFile().c_str()), mTimeoutMs, deadlineMs);
    Register();
}

void DLCController::Cancel() {
    if (mTransfer) mTransfer->mCancelled.store(true);
}

void DLCController::Update(int64_t nowMs, int32_t tickMs) {
    (void)nowMs;
    (void)tickMs;
    if (!mTransfer) {
        Unregister();
        return;
    }
    std::vector<char> bytes;
    bool progress = false;
    bool done = false;
    int64_t received = 0;
    int64_t expected = 0;
    int32_t code = 0;
    int32_t status = 0;
    bool tooLong = false;
    {
        std::lock_guard<std::mutex> lock(mTransfer->mLock);
        tooLong = mTransfer->mTooLong;
        bytes.swap(mTransfer->mPending);
        progress = mTransfer->mProgressChanged;
        mTransfer->mProgressChanged = false;
        received = mTransfer->mReceived;
        expected = mTransfer->mExpected;
        done = mTransfer->mDone;
        code = mTransfer->mTransportCode;
        status = mTransfer->mStatus;
    }
    bool writeFailed = false;
    if (!bytes.empty() && mDestination) writeFailed = !mDestination->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    IDownloadClientListener* listener = mListener;
    const int32_t clientId = mClientId;
    const bool ended = done || writeFailed;
    const bool cancelled = mTransfer->mCancelled.load() || writeFailed;
    if (ended) {
        mTransfer->mCancelled.store(true);
        if (mTransfer->mThread.joinable()) mTransfer->mThread.join();
        mTransfer.reset();
        Unregister();
    }
    // A listener may delete this controller in any report: after one, only locals are used.
    const std::weak_ptr<bool> alive = mAlive;
    if (progress && listener) listener->OnDownloadProgress(IDownloadClientListener::kKindFile, received, expected, clientId);
    if (!ended || !listener || alive.expired()) return;
    if (tooLong) {
        listener->OnDownloadError(IDownloadClientListener::kKindFile, 0, kDownloadErrorServer, clientId);
    } else if (cancelled) {
        listener->OnDownloadError(IDownloadClientListener::kKindFile, 0, kDownloadErrorOther, clientId);
    } else if (code != 0) {
        listener->OnDownloadError(IDownloadClientListener::kKindFile, 0, ErrorForTransportCode(code), clientId);
    } else if (status < 200 || status > 299) {
        // An error page is no file: the status says what went wrong.
        listener->OnDownloadError(IDownloadClientListener::kKindFile, 0, ErrorForStatus(status), clientId);
    } else {
        listener->OnDownloadComplete(IDownloadClientListener::kKindFile, received, "", clientId);
    }
}

} // namespace Zazi::RivoriApp
