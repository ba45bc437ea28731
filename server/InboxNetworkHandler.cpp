/*
 * Posts the inbox's JSON body over HTTPS, one live request at a time, and passes the outcome to
 * the listener. StartSweep replaces a post still under way, and Poll has to be called repeatedly
 * to collect the answer and hand it to Deliver.
 */
#include "server/InboxNetworkHandler.h"

#include "server/HttpsPost.h"
#include "server/NetworkListener.h"
#include "server/ServerText.h"

#include <algorithm>
#include <utility>

namespace Zazi::RivoriApp {

InboxNetworkHandler::InboxNetworkHandler() = default;

InboxNetworkHandler::~InboxNetworkHandler() = default;

void InboxNetworkHandler::SetRequestValues(const kelvstl::string& clientVersion, const kelvstl::string& body) {
    mClientVersion = clientVersion;
    mJsonBody = body;
}

std::vector<std::string> InboxNetworkHandler::BuildHeaders() const {
    // The value goes as it is: the transport refuses a request whose line it would break.
    return {"Content-Type: application/json", "Accept: application/json",
            "VududaDezorClientVersion: " + std::string(mClientVersion.data(), mClientVersion.size())};
}

void InboxNetworkHandler::StartSweep() {
    HttpsPost::Request request;
    request.mUrl.assign(mServerUrl.data(), mServerUrl.size());
    request.mHeaders = BuildHeaders();
    request.mBody.assign(mJsonBody.data(), mJsonBody.size());
    request.mTimeoutMs = mTimeoutMs;
    request.mCaFile.assign(mCaFile.data(), mCaFile.size());
    request.mMaxAnswerBytes = mMaxAnswerBytes;
    Cancel();
    mPost = std::make_unique<HttpsPost>(std::move(request));
}

void InboxNetworkHandler::Cancel() {
    if (!mPost) return;
    mPost->Cancel();
    // Kept rather than destroyed, as it may still be running; Poll drops it once it has finished.
    // Its outcome is not delivered.
    mRetired.push_back(std::move(mPost));
}

void InboxNetworkHandler::Poll() {
    mRetired.erase(std::remove_if(mRetired.begin(), mRetired.end(), [](const std::unique_ptr<HttpsPost>& post) { return post->IsFinished(); }),
                   mRetired.end());
    if (!mPost) return;
    HttpsPost::Outcome outcome;
    if (!mPost->TakeOutcome(outcome)) return;
    // Cleared before delivery, so that a listener starting a new sweep from its callback does not
    // have that post reset.
    mPost.reset();
    Deliver(outcome.mError, outcome.mStatus, outcome.mBody.data(), outcome.mBody.size());
}

void InboxNetworkHandler::Deliver(int32_t error, int32_t status, const char* body, size_t length) {
    NetworkListener* listener = mInboxListener;
    if (!listener) return;
    if (error != 0) {
        listener->OnTransportError(error);
    } else if (status == 200 && length > mMaxAnswerBytes) {
        // An answer over the limit keeps its length and skips the text check, so the listener can
        // recognise it by size. Below, a body that is not valid UTF-8 arrives as null with length
        // 0.
        listener->OnResponse(body, length, 200);
    } else if (status == 200) {
        const bool text = body && NARC::IsValidUtf8(body, length);
        listener->OnResponse(text ? body : nullptr, text ? length : 0, 200);
    } else {
        listener->OnResponse(nullptr, 0, status);
    }
}

} // namespace Zazi::RivoriApp
