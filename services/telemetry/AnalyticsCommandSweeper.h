#pragma once
// Sends the queued analytics commands in batches: a header and the array "data" of the
// commands' events, posted over https to the analytics service the operator names (none by
// default: a batch is then taken and dropped unsent, as with the kill switch). The answer's
// status ends a post: 2xx delivers the batch, 4xx drops it with a log line (it would be refused
// again), and a 5xx, a transport failure or no answer in 35 s hands the commands back to the
// queue for a later batch, ahead of those queued since, the pause doubling with each failure in a
// row. At most kMaxQueuedEvents wait (the oldest are dropped first, and counted), a batch holds
// at most kMaxBatchEvents, and a delivered full batch lets the next go at the next step. What
// waits is kept in the data store's "AnalyticsQueue" as each batch is posted and ends and as the
// application goes to the background or ends, and is queued again at start-up; a batch in flight
// is not in it, so a restart never sends an event twice (one whose post the restart cut off is
// lost rather than perhaps sent again).
#include "runtime/Singleton.h"
#include "runtime/kelvstl/string.h"
#include "server/CommandManager.h"

#include <cstdint>
#include <memory>

namespace Zazi::Json {
class JsonWriter;
}

namespace Zazi::RivoriApp::Network::Analytics {

// One post at a time; the sweeper steps it every game-time tick.
class IAnalyticsTransport {
public:
    virtual ~IAnalyticsTransport() = default;
    // A new post drops one still running.
    virtual void Start(const kelvstl::string& url, const kelvstl::string& body) = 0;
    // True once the post has ended: its HTTP status, or a negative failure code.
    virtual bool Poll(int32_t& status) = 0;
    virtual void Cancel() = 0;
};

class AnalyticsCommandSweeper : public Zazi::GameFoundation::Singleton<AnalyticsCommandSweeper>, public NARC::ICommandSweeper {
public:
    static constexpr int32_t kDefaultIntervalMs = 60000;
    static constexpr int32_t kInFlightTimeoutMs = 35000;
    // The longest pause after failures in a row.
    static constexpr int32_t kMaxBackOffMs = 30 * 60 * 1000;
    // The longest answer read; the body is not used.
    static constexpr size_t kMaxAnswerBytes = 15000;
    static constexpr const char kPath[] = "batch";
    static constexpr int32_t kMaxQueuedEvents = 1000;
    static constexpr int32_t kMaxBatchEvents = 100;

    ~AnalyticsCommandSweeper() override;
    // The application's start-up and shutdown steps: Init reads the kill switch and the game id
    // from the data store and queues again the events kept by the last run; Shutdown cancels a
    // post in flight and keeps what waits.
    void Init();
    void Shutdown();
    void OnBackground() override;

    bool HandlesType(int32_t typeId) const override;
    const char* GetCommandName(int32_t typeId) const override;
    int32_t GetCommandId(const char* name) const override;
    void Update(int64_t nowMs, int32_t tickMs) override;

    // The batch body into an open object; answers how many events it holds. The commands move
    // to the in-flight list, finished.
    int32_t WriteBatch(Json::JsonWriter& writer);
    // "%d=%s=%d=%s": the game id, the player's id, the game clock and the hex HMAC-SHA-256 of the
    // id followed by the clock under the operator's key (empty without a key).
    static kelvstl::string BuildSessionToken(int32_t gameId, const kelvstl::string& userId, int32_t timeMs);
    // "https://" and the analytics host with the path; empty without a host.
    static kelvstl::string BuildUrl();

    // Replaces the transport (a test's fake); the sweeper owns it.
    void SetTransport(std::unique_ptr<IAnalyticsTransport> transport);
    bool IsInFlight() const { return mInFlight; }
    int32_t GetCountdownMs() const { return mCountdownMs; }
    int32_t GetFailuresInARow() const { return mFailures; }
    bool IsEnabled() const { return mEnabled; }
    // Drops the oldest waiting events beyond kMaxQueuedEvents.
    void TrimQueue();
    // How many events were dropped unsent to keep the queue bounded, since start-up.
    int32_t GetDroppedEventCount() const { return mDroppedEvents; }
    // Writes the waiting events (not those in flight) into the data store; false when it could not.
    bool KeepQueue();
    // Queues again the events the data store keeps (none while usage data is not shared).
    void RestoreQueue();

private:
    friend class Zazi::GameFoundation::Singleton<AnalyticsCommandSweeper>;
    AnalyticsCommandSweeper();

    bool HasQueuedCommands() const;
    void Send();
    void Finish(int32_t status);

    std::unique_ptr<IAnalyticsTransport> mTransport;
    bool mEnabled = true;
    int32_t mGameId = 0;
    // The first batch goes at the first step that finds a command queued.
    int32_t mCountdownMs = 0;
    bool mInFlight = false;
    int32_t mInFlightMs = 0;
    int32_t mFailures = 0;
    int32_t mDroppedEvents = 0;
    int32_t mLastBatchCount = 0;
};

} // namespace Zazi::RivoriApp::Network::Analytics
