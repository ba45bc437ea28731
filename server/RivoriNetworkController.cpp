/*
 * Runs a queue of owned requests with at most one transfer under way, which belongs to the front
 * entry. AddRequest and Resume try to start that entry; Update polls the transfer, takes the
 * request off the queue, hands it the answer or an error code, deletes it and tries the next.
 * Updates are registered for when a transfer starts or a held end-point request has to wait, and
 * dropped once neither is left. No lock guards this state.
 */
#include "server/RivoriNetworkController.h"

#include "profile/player/VersionManager.h"
#include "server/BackendAccess.h"
#include "server/BackendSettings.h"

namespace Zazi::RivoriApp {

namespace {

RivoriNetworkController* sController = nullptr;

} // namespace

RivoriNetworkController* RivoriNetworkController::GetInstance() {
    if (!sController) sController = new RivoriNetworkController();
    return sController;
}

bool RivoriNetworkController::HasInstance() { return sController != nullptr; }

void RivoriNetworkController::Destroy() {
    // Clearing the pointer first makes HasInstance answer false while the queue is being deleted.
    RivoriNetworkController* controller = sController;
    sController = nullptr;
    delete controller;
}

RivoriNetworkController::~RivoriNetworkController() { Shutdown(); }

std::map<std::string, std::string> RivoriNetworkController::BuildHeaderMap(const RivoriNetworkRequest& request) {
    std::map<std::string, std::string> headers;
    kelvstl::string bundle;
    if (VersionManager::HasInstance()) bundle = VersionManager::GetInstance()->GetBundleIdentifier();
    headers["BundleID"] = bundle.c_str();
    const int32_t* version = VersionManager::kOwnVersion;
    // A version of 1, 2, 3 gives "live-1.2.3".
    headers["VududaDezorClientVersion"] =
        "live-" + std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]);
    // StartNext sends only this map, so a header that a request adds in AddHeaders alone does not
    // go out.
    if (request.IsJsonBody()) headers["Content-Type"] = "application/json";
    return headers;
}

void RivoriNetworkController::AddRequest(RivoriNetworkRequest* request, bool nextInLine) {
    if (!request) return;
    if (mClosed) {
        delete request;
        return;
    }
    // With A and B queued, an urgent E gives A, E, B while A is on the wire, and E, A, B
    // otherwise. The request on the wire has to stay in front, because its answer is matched to
    // the front entry.
    if (!nextInLine || mQueue.empty()) {
        mQueue.push_back(request);
    } else if (mInFlight) {
        mQueue.insert(mQueue.begin() + 1, request);
    } else {
        mQueue.push_front(request);
    }
    if (mQueue.front() == request && !mInFlight) StartNext();
}

void RivoriNetworkController::Resume() {
    if (!mQueue.empty() && !mInFlight) StartNext();
}

void RivoriNetworkController::StartNext() {
    if (mQueue.empty() || mInFlight) return;
    RivoriNetworkRequest* head = mQueue.front();
    // A blocked head holds back everything behind it, which is why the end-point request is put in
    // front.
    if (!BackendAccess::IsEndPointReceived() && head->GetRequestType() != RivoriNetworkRequest::kTypeServerEndPoint) return;
    if (head->GetRequestType() == RivoriNetworkRequest::kTypeServerEndPoint && mEndPointHoldMs > 0) {
        // Game-time updates count the wait down and start it then.
        if (!IsRegistered()) Register();
        return;
    }
    // Without a configured backend the game is offline: the head waits.
    if (head->UsesBackendHost() && !NARC::BackendSettings::IsEndPointKnown()) return;
    head->AllocateReceiveBuffer();
    HttpsPost::Request request;
    if (head->UsesBackendHost()) {
        // A GET to the backend carries its body as the query after the "?"; a POST sends it
        // separately. Other hosts get GetPath unchanged as the full address.
        request.mUrl = std::string("https://") + NARC::BackendSettings::GetGameServerHost().c_str() + head->GetPath().c_str() + "?";
    } else {
        request.mUrl = head->GetPath().c_str();
    }
    const int32_t method = head->GetMethod();
    if (method == RivoriNetworkRequest::kMethodGet) {
        request.mGet = true;
        if (head->UsesBackendHost()) request.mUrl += head->GetBody().c_str();
    } else if (method == RivoriNetworkRequest::kMethodPost) {
        request.mBody = head->GetBody().c_str();
    } else {
        return;
    }
    for (const auto& [name, value] : BuildHeaderMap(*head)) request.mHeaders.push_back(name + ": " + value);
    request.mTimeoutMs = kTimeoutMs;
    request.mCaFile = NARC::BackendSettings::GetCaFile().c_str();
    mInFlight = std::make_unique<HttpsPost>(std::move(request));
    if (!IsRegistered()) Register();
}

void RivoriNetworkController::Update(int64_t nowMs, int32_t tickMs) {
    (void)nowMs;
    if (mEndPointHoldMs > 0) {
        // A hold of 1000 with a tick of 16 leaves 984; a tick longer than the rest gives 0, not a
        // negative hold.
        mEndPointHoldMs = tickMs > 0 && tickMs < mEndPointHoldMs ? mEndPointHoldMs - tickMs : 0;
        if (mEndPointHoldMs == 0 && !mInFlight) StartNext();
    }
    HttpsPost::Outcome outcome;
    if (!mInFlight || !mInFlight->TakeOutcome(outcome)) {
        if (!mInFlight && mEndPointHoldMs == 0) Unregister();
        return;
    }
    // Released before the outcome is delivered, since StartNext refuses to start anything while a
    // transfer is held.
    mInFlight.reset();
    if (outcome.mError == 0 && !outcome.mTooLong && outcome.mStatus == 200) OnResponse(outcome.mBody, 200);
    else OnTransportError(outcome.mError != 0 ? outcome.mError : outcome.mStatus);
    if (!mInFlight && mEndPointHoldMs == 0) Unregister();
}

RivoriNetworkRequest* RivoriNetworkController::TakeHead() {
    if (mQueue.empty()) return nullptr;
    RivoriNetworkRequest* head = mQueue.front();
    mQueue.pop_front();
    return head;
}

void RivoriNetworkController::OnResponse(const std::string& body, int32_t status) {
    RivoriNetworkRequest* head = TakeHead();
    if (!head) return;
    if (head->GetRequestType() == RivoriNetworkRequest::kTypeServerEndPoint) mEndPointFailures = 0;
    // The body must be in place first: OnSuccess may parse the response.
    head->AppendResponseData(body.data(), body.size());
    head->OnSuccess(status);
    FinishHead(head);
}

void RivoriNetworkController::OnTransportError(int32_t code) {
    RivoriNetworkRequest* head = TakeHead();
    if (!head) return;
    if (code == kStatusUpgradeRequired) BackendAccess::SetBackendAllowed(false);
    if (head->GetRequestType() == RivoriNetworkRequest::kTypeServerEndPoint) {
        // Waits run 1000, 2000, 4000 and so on; the seventh failure in a row reaches 64000 and is
        // cut to 60000. The hold is set before OnFailure, so an end-point request added there
        // already waits.
        int32_t hold = kEndPointFirstBackOffMs;
        for (int32_t i = 0; i < mEndPointFailures && hold < kEndPointLongestBackOffMs; ++i) hold *= 2;
        mEndPointHoldMs = hold < kEndPointLongestBackOffMs ? hold : kEndPointLongestBackOffMs;
        ++mEndPointFailures;
    }
    head->OnFailure(code);
    FinishHead(head);
}

void RivoriNetworkController::FinishHead(RivoriNetworkRequest* head) {
    head->FreeReceiveBuffer();
    delete head;
    if (!mQueue.empty()) StartNext();
}

void RivoriNetworkController::Close() {
    // Set before the loop, so a request added by a failure handler is deleted at once and the loop
    // ends.
    mClosed = true;
    // A late answer finds an empty queue and is ignored.
    mInFlight.reset();
    while (!mQueue.empty()) {
        RivoriNetworkRequest* head = mQueue.front();
        head->OnFailure(kStatusClosed);
        head->FreeReceiveBuffer();
        mQueue.pop_front();
        delete head;
    }
}

void RivoriNetworkController::CancelRequestsOfType(int32_t type) {
    // Index 0 is skipped even when nothing is in flight. After a removal the index stays, because
    // the next entry has moved into its place.
    for (size_t i = 1; i < mQueue.size();) {
        RivoriNetworkRequest* request = mQueue[i];
        if (request->GetRequestType() != type) {
            ++i;
            continue;
        }
        request->OnFailure(kStatusClosed);
        request->FreeReceiveBuffer();
        mQueue.erase(mQueue.begin() + static_cast<std::ptrdiff_t>(i));
        delete request;
    }
}

void RivoriNetworkController::Shutdown() {
    // Unlike Close, this calls no OnFailure and leaves mClosed as it was.
    mInFlight.reset();
    if (IsRegistered()) Unregister();
    for (RivoriNetworkRequest* request : mQueue) delete request;
    mQueue.clear();
}

} // namespace Zazi::RivoriApp
