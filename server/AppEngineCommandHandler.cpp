/*
 * Turns the values set last into one HTTPS request, keeps at most one post current, and reports
 * its outcome to the listener. StartSweep copies the settings into the request, so setters called
 * afterwards affect only the next post. Nothing reaches the listener until Poll finds an outcome
 * and passes it to Deliver, which sorts it by error, status and length.
 */
#include "server/AppEngineCommandHandler.h"

#include "server/HttpsPost.h"
#include "server/NetworkListener.h"
#include "server/ServerText.h"

#include <algorithm>
#include <utility>

namespace Zazi::RivoriApp {

AppEngineCommandHandler::AppEngineCommandHandler() = default;

// Defined here, where HttpsPost is a complete type, because the header only forward-declares it
// and the unique_ptr members need its destructor.
AppEngineCommandHandler::~AppEngineCommandHandler() = default;

void AppEngineCommandHandler::SetRequestInfo(const kelvstl::string& clientVersion, const kelvstl::string& stutsRub,
                                             const kelvstl::string& facebookId, const kelvstl::string& facebookToken,
                                             const kelvstl::string& body) {
    mClientVersion = clientVersion;
    mStutsRub = stutsRub;
    mFacebookId = facebookId;
    mFacebookToken = facebookToken;
    mJsonBody = body;
}

std::vector<std::string> AppEngineCommandHandler::BuildHeaders() const {
    // Values go as they are: the transport refuses a request whose line a value would break,
    // where a value cut short would be sent as another.
    auto line = [](const char* name, const kelvstl::string& value) { return std::string(name) + ": " + std::string(value.data(), value.size()); };
    std::vector<std::string> headers = {"Content-Type: application/json", "Accept: application/json",
                                         line("VududaDezorClientVersion", mClientVersion), line("StutsRub", mStutsRub)};
    if (!mRequestId.empty()) headers.push_back(line(kRequestIdHeader, mRequestId));
    if (mIsFacebookConnected) {
        headers.push_back(line("FacebookId", mFacebookId));
        headers.push_back(line("FacebookAccessToken", mFacebookToken));
    }
    return headers;
}

void AppEngineCommandHandler::StartSweep() {
    HttpsPost::Request request;
    request.mUrl.assign(mServerUrl.data(), mServerUrl.size());
    request.mHeaders = BuildHeaders();
    request.mBody.assign(mJsonBody.data(), mJsonBody.size());
    request.mTimeoutMs = mTimeoutMs;
    request.mCaFile.assign(mCaFile.data(), mCaFile.size());
    request.mMaxAnswerBytes = mMaxAnswerBytes;
    // Retires a post still running; assigning over mPost directly would destroy it on the spot.
    Cancel();
    mPost = std::make_unique<HttpsPost>(std::move(request));
}

void AppEngineCommandHandler::Cancel() {
    if (!mPost) return;
    mPost->Cancel();
    // The move leaves mPost null, so a second Cancel does nothing and Poll can't deliver the
    // retired post's outcome.
    mRetired.push_back(std::move(mPost));
}

void AppEngineCommandHandler::Poll() {
    // Runs before the early return below, so retired posts are released even when no post is
    // current.
    mRetired.erase(std::remove_if(mRetired.begin(), mRetired.end(), [](const std::unique_ptr<HttpsPost>& post) { return post->IsFinished(); }),
                   mRetired.end());
    if (!mPost) return;
    HttpsPost::Outcome outcome;
    if (!mPost->TakeOutcome(outcome)) return;
    // Cleared before delivery because the listener may call Cancel or StartSweep from its
    // callback; the body stays valid in the local outcome.
    mPost.reset();
    Deliver(outcome.mError, outcome.mStatus, outcome.mBody.data(), outcome.mBody.size());
}

void AppEngineCommandHandler::Deliver(int32_t error, int32_t status, const char* body, size_t length) {
    NetworkListener* listener = mNarcListener;
    if (!listener) return;
    if (error != 0) {
        // The failure code travels in the status argument, with no body.
        listener->OnResponse(nullptr, 0, error);
    } else if (status == 200 && length > mMaxAnswerBytes) {
        // Refused by its length whatever it holds; a cut body may end inside a character.
        listener->OnResponse(body, length, 200);
    } else if (status == 200) {
        // A body of exactly mMaxAnswerBytes still gets here. Invalid text keeps status 200 but
        // arrives as null with length 0.
        const bool text = body && NARC::IsValidUtf8(body, length);
        listener->OnResponse(text ? body : nullptr, text ? length : 0, 200);
    } else {
        listener->OnTransportError(status);
    }
}

} // namespace Zazi::RivoriApp
