/*
 * Runs one libcurl transfer on a thread started by the constructor and hands its result back by
 * polling. Run builds the header list, sets the options and fills a local Outcome, while two
 * callbacks share a Transfer on its stack: one collects the body up to a bound, the other watches
 * the cancel flag. The finished Outcome is moved into mOutcome before mDone is set, and
 * TakeOutcome reads it only after seeing mDone. The destructor cancels and joins, so the request
 * and the flags outlive the worker.
 */
#include "server/HttpsPost.h"

#include "runtime/HeaderText.h"

#include <curl/curl.h>

#include <algorithm>

#include <utility>

namespace Zazi::RivoriApp {

namespace {

// The system's certificate folder, read beside an operator's CA file.
constexpr const char kSystemCertificateFolder[] = "/etc/ssl/certs";

// Global libcurl setup must come before any handle is made; call_once keeps it to one run even
// when posts are constructed on several threads.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::string* mBody;
    size_t mLimit;
    bool mTooLong = false;
    const std::atomic<bool>* mCancelled;
};

// Appends a chunk while it fits in mLimit + 1 bytes. With a limit of 10 and 8 bytes held, room is
// 3: a 3-byte chunk is kept whole, a 5-byte one is cut to 3 and sets mTooLong.
size_t WriteAnswer(char* data, size_t size, size_t count, void* user) {
    Transfer* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    const size_t room = transfer->mLimit + 1 - transfer->mBody->size();
    if (bytes > room) {
        transfer->mBody->append(data, room);
        transfer->mTooLong = true;
        // Stops the transfer: nothing past the bound is read.
        return 0;
    }
    transfer->mBody->append(data, bytes);
    return bytes;
}

// A non-zero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which CodeForCurlResult
// turns into kErrorCancelled.
int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->mCancelled->load() ? 1 : 0;
}

} // namespace

int32_t HttpsPost::CodeForCurlResult(int result) {
    switch (static_cast<CURLcode>(result)) {
    case CURLE_OK: return 0;
    case CURLE_ABORTED_BY_CALLBACK: return HttpsPost::kErrorCancelled;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return HttpsPost::kErrorBadUrl;
    case CURLE_OPERATION_TIMEDOUT: return HttpsPost::kErrorTimedOut;
    case CURLE_COULDNT_RESOLVE_HOST: return HttpsPost::kErrorCannotFindHost;
    case CURLE_COULDNT_CONNECT: return HttpsPost::kErrorCannotConnect;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE: return HttpsPost::kErrorConnectionLost;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return HttpsPost::kErrorServerCertificateUntrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER: return HttpsPost::kErrorSecureConnectionFailed;
    default: return HttpsPost::kErrorUnknown;
    }
}

HttpsPost::HttpsPost(Request request) : mRequest(std::move(request)) {
    InitCurlOnce();
    // Started last, in the constructor's body, because Run uses the request and flags at once and
    // they must already be initialised.
    mThread = std::thread([this] { Run(); });
}

HttpsPost::~HttpsPost() {
    Cancel();
    if (mThread.joinable()) mThread.join();
}

void HttpsPost::Cancel() { mCancelled.store(true); }

bool HttpsPost::TakeOutcome(Outcome& out) {
    // The acquire load pairs with Run's release store, so mOutcome is complete when read here. A
    // cancel hides even an outcome that had already arrived. mTaken is a plain bool: call this
    // from one thread.
    if (mTaken || mCancelled.load() || !mDone.load(std::memory_order_acquire)) return false;
    mTaken = true;
    out = std::move(mOutcome);
    return true;
}

void HttpsPost::Run() {
    Outcome outcome;
    Transfer transfer{&outcome.mBody, mRequest.mMaxAnswerBytes, false, &mCancelled};
    // Whoever wrote the lines, one that would break its line refuses the whole request: nothing
    // is sent.
    const bool safe = std::all_of(mRequest.mHeaders.begin(), mRequest.mHeaders.end(),
                                  [](const std::string& line) { return HeaderText::IsSafeLine(line); });
    CURL* curl = safe ? curl_easy_init() : nullptr;
    curl_slist* headers = nullptr;
    for (const std::string& line : mRequest.mHeaders) {
        // libcurl drops a header written with an empty value; "Name;" sends it empty.
        const bool empty = line.size() >= 2 && line.compare(line.size() - 2, 2, ": ") == 0;
        // For example "X-Id: " is sent to libcurl as "X-Id;". The list keeps its own copy of the
        // text, so the temporary may go.
        headers = curl_slist_append(headers, empty ? (line.substr(0, line.size() - 2) + ";").c_str() : line.c_str());
    }
    if (!safe) {
        outcome.mError = kErrorBadUrl;
    } else if (!curl) {
        outcome.mError = kErrorUnknown;
    } else {
        curl_easy_setopt(curl, CURLOPT_URL, mRequest.mUrl.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        if (!mRequest.mCaFile.empty()) {
            // CAINFO replaces libcurl's default bundle, so the system folder is named as well to
            // keep the public authorities accepted.
            curl_easy_setopt(curl, CURLOPT_CAINFO, mRequest.mCaFile.c_str());
            curl_easy_setopt(curl, CURLOPT_CAPATH, kSystemCertificateFolder);
        }
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(mRequest.mTimeoutMs));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        if (mRequest.mGet) {
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        } else {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            // libcurl does not copy this buffer; it stays valid because mRequest is a member and
            // the thread is joined before it goes. The explicit size lets the body hold zero
            // bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, mRequest.mBody.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(mRequest.mBody.size()));
        }
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteAnswer);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        // Progress reporting is off by default, and without it CheckCancel would not be called.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CheckCancel);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        const CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // Tested before the result code: the short return from WriteAnswer makes libcurl report a
        // write error, which would otherwise end as kErrorUnknown and lose the status.
        if (transfer.mTooLong) {
            // The status line came before the body; the body is known to be too long.
            outcome.mStatus = static_cast<int32_t>(status);
            outcome.mTooLong = true;
        } else if (code != CURLE_OK) {
            outcome.mError = CodeForCurlResult(code);
        } else {
            outcome.mStatus = static_cast<int32_t>(status);
        }
        curl_easy_cleanup(curl);
    }
    curl_slist_free_all(headers);
    // The move must come before the release store; once mDone is true another thread may take
    // mOutcome.
    mOutcome = std::move(outcome);
    mDone.store(true, std::memory_order_release);
}

} // namespace Zazi::RivoriApp
