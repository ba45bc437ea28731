#pragma once
// One HTTPS POST on a worker thread of its own, over libcurl. The peer's certificate is always
// verified (the system's store, plus the operator's CA file when one is set), only https is
// spoken, redirects are not followed (so the request's headers never reach another host), the
// answer is read only up to a bound, and the post can be cancelled at any moment. Nothing of the
// request or the answer is logged.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Zazi::RivoriApp {

class HttpsPost {
public:
    // Stable failure codes, below zero so they never read as an HTTP status.
    static constexpr int32_t kErrorUnknown = -1;
    static constexpr int32_t kErrorCancelled = -999;
    // Also a request that cannot be written as given (a header line that would break).
    static constexpr int32_t kErrorBadUrl = -1000;
    static constexpr int32_t kErrorTimedOut = -1001;
    static constexpr int32_t kErrorCannotFindHost = -1003;
    static constexpr int32_t kErrorCannotConnect = -1004;
    static constexpr int32_t kErrorConnectionLost = -1005;
    static constexpr int32_t kErrorSecureConnectionFailed = -1200;
    static constexpr int32_t kErrorServerCertificateUntrusted = -1202;

    struct Request {
        std::string mUrl;
        // "Name: value" lines; one holding a CR, an LF or a zero byte refuses the request.
        std::vector<std::string> mHeaders;
        std::string mBody;
        // A GET of the address instead of a POST of the body.
        bool mGet = false;
        int32_t mTimeoutMs = 60000;
        // Empty: the system's store alone.
        std::string mCaFile;
        // The answer is read up to one byte past this; more marks it too long.
        size_t mMaxAnswerBytes = 1u << 20;
    };

    struct Outcome {
        // 0, or one of the codes above when the request failed before an HTTP status.
        int32_t mError = 0;
        int32_t mStatus = 0;
        std::string mBody;
        bool mTooLong = false;
    };

    // The code above for a libcurl result (0 for success); the downloads share it.
    static int32_t CodeForCurlResult(int result);

    explicit HttpsPost(Request request);
    // Cancels the post and waits for its thread.
    ~HttpsPost();
    HttpsPost(const HttpsPost&) = delete;
    HttpsPost& operator=(const HttpsPost&) = delete;

    // The outcome once the post has ended, handed over once.
    bool TakeOutcome(Outcome& out);
    // The transfer stops at its next progress check; its outcome is never handed over.
    void Cancel();
    // The worker has ended (its thread joins at once).
    bool IsFinished() const { return mDone.load(std::memory_order_acquire); }

private:
    void Run();

    Request mRequest;
    std::atomic<bool> mCancelled{false};
    std::atomic<bool> mDone{false};
    bool mTaken = false;
    Outcome mOutcome;
    std::thread mThread;
};

} // namespace Zazi::RivoriApp
