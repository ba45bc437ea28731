#pragma once
// Sends the game's single backend requests (the server end point, finisher claims and shares,
// the push pass-up) one at a time over the https transport, and completes each on the main
// thread in the game-time update after its answer. Until the backend's end point is known only
// the end-point request itself goes out; the others wait at the head of the queue.
#include "runtime/GameTimeControlled.h"
#include "server/HttpsPost.h"
#include "server/RivoriNetworkRequest.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace Zazi::RivoriApp {

class RivoriNetworkController : public GameFoundation::GameTimeControlled {
public:
    static constexpr int32_t kStatusClosed = 400;
    static constexpr int32_t kStatusUpgradeRequired = 426;
    static constexpr int32_t kTimeoutMs = 60000;
    // A failed end-point request is asked again after a wait that doubles with each failure in
    // a row, from the first to the longest, in game time: a backend that fails at once is not
    // asked every frame.
    static constexpr int32_t kEndPointFirstBackOffMs = 1000;
    static constexpr int32_t kEndPointLongestBackOffMs = 60000;

    static RivoriNetworkController* GetInstance();
    static bool HasInstance();
    static void Destroy();

    // Takes the request. nextInLine (the end-point request) puts it at the head, behind a head
    // already on the wire. A closed controller destroys it at once.
    void AddRequest(RivoriNetworkRequest* request, bool nextInLine = false);
    // Fails every queued request with 400, in order, and refuses later ones.
    void Close();
    // Fails and removes the waiting requests of the type (never the head).
    void CancelRequestsOfType(int32_t type);
    // Ends a transfer under way without effect and destroys the queue without completing it.
    void Shutdown();
    // Starts the head when it waits for the end point that has become known meanwhile.
    void Resume();

    void Update(int64_t nowMs, int32_t tickMs) override;
    // The game time left before an end-point request may go out again (0: none is held).
    int32_t GetEndPointHoldMs() const { return mEndPointHoldMs; }
    const char* GetName() const override { return "RivoriNetworkController"; }

    size_t GetQueuedCount() const { return mQueue.size(); }
    bool IsClosed() const { return mClosed; }
    // The header lines sent with the head: "BundleID", "VududaDezorClientVersion" and, for a
    // JSON body, "Content-Type". No identity, device or signature header goes this way.
    static std::map<std::string, std::string> BuildHeaderMap(const RivoriNetworkRequest& request);

private:
    RivoriNetworkController() = default;
    ~RivoriNetworkController() override;

    void StartNext();
    // Takes the head off the queue before it hears its outcome, so that a request it adds in
    // its report (the end point asked again) is never taken for it.
    RivoriNetworkRequest* TakeHead();
    void FinishHead(RivoriNetworkRequest* head);
    void OnResponse(const std::string& body, int32_t status);
    void OnTransportError(int32_t code);

    std::deque<RivoriNetworkRequest*> mQueue;
    int32_t mEndPointFailures = 0;
    int32_t mEndPointHoldMs = 0;
    bool mClosed = false;
    std::unique_ptr<HttpsPost> mInFlight;
};

} // namespace Zazi::RivoriApp
