#pragma once
// A sweeper collects the queued commands of its type range into one JSON batch, posts it, and
// hands each entry of the answer to its command. The base holds what every sweeper shares: the
// countdown to the next post, the in-flight state with its time-out, the type range, the body,
// moving commands between the queue and the in-flight list, and dispatching answer entries.
// A batch keeps its request id and body until an answer ends it: a post that times out, fails
// in transport or gets no readable answer may still have been applied, so the same batch goes
// out again under the same id, and commands queued meanwhile wait for the next batch.
#include "runtime/IHandler.h"
#include "runtime/kelvstl/string.h"
#include "server/CommandManager.h"

#include <cstdint>
#include <vector>

namespace Zazi::Json {
class JsonDomNode;
class JsonWriter;
} // namespace Zazi::Json

namespace Zazi::RivoriApp::NARC {

class CommandSweeperBase : public ICommandSweeper, public Zazi::Messaging::IHandler {
public:
    static constexpr int32_t kInFlightTimeoutMs = 35000;
    // Game message sent after every answer of the game server: the error code, or 0.
    static constexpr uint32_t kMessageGameServerAnswered = 788;

    CommandSweeperBase();
    ~CommandSweeperBase() override;
    CommandSweeperBase(const CommandSweeperBase&) = delete;
    CommandSweeperBase& operator=(const CommandSweeperBase&) = delete;

    void Update(int64_t nowMs, int32_t tickMs) override;
    virtual int32_t GetDefaultInterval() const = 0;
    // The first in-flight command of the command's type goes back into the queue.
    virtual void RequeueCommand(const CommandBase& command);
    // Deletes the finished in-flight commands of this sweeper's range; another sweeper's batch
    // may still be waiting for its answer.
    virtual void DeleteFinished();
    virtual bool HasPendingCommands() const;
    // Stores the range and registers with the command manager.
    virtual void SetTypeRange(int32_t min, int32_t max);
    virtual bool IsDue() const { return !mInFlight && mCountdownMs < 0; }
    virtual bool HandlesCommand(const CommandBase& command) const;
    // Whether a queued command of the type goes into this sweeper's next batch.
    virtual bool TakesType(int32_t typeId) const { return HandlesType(typeId); }
    bool HandlesType(int32_t typeId) const override { return typeId >= mTypeMin && typeId <= mTypeMax; }
    void SweepNow() override;

    bool IsInFlight() const { return mInFlight; }
    bool IsSweepNowSet() const { return mSweepNow; }
    int32_t GetCountdownMs() const { return mCountdownMs; }
    const kelvstl::string& GetRequestBody() const { return mRequestBody; }
    // The request id of the batch posted last.
    const kelvstl::string& GetRequestId() const { return mRequestId; }
    // A posted batch waits for an answer to end it.
    bool HasSentBatch() const;
    const kelvstl::string& GetSweeperName() const { return mSweeperName; }

protected:
    virtual void Send();
    // Header members, then opens the array "commands".
    virtual void WriteHeader(Json::JsonWriter& writer);
    virtual void WriteCommands(Json::JsonWriter& writer);
    // How the answers of this sweeper's server are matched to the batch's commands.
    virtual CommandManager::BatchEntries GetBatchEntries() const { return CommandManager::BatchEntries::kOneOfEachType; }
    virtual void FinishBody(Json::JsonWriter& writer);
    virtual void Post() = 0;
    virtual void OnError(int32_t code) = 0;
    virtual void OnSuccess(int32_t status) = 0;
    virtual void Init() = 0;

    // An entry of an answer's "commands" and the in-flight command it answers; null: an entry
    // nobody asked for (no number, and no command of its type in the batch).
    struct AnswerEntry {
        Json::JsonDomNode* mEntry;
        int32_t mTypeId;
        CommandBase* mCommand;
    };
    // The answer's entries of this sweeper's types, each matched to the command it answers (by
    // its "entryId", else the first of its type not yet answered), each command once. An entry
    // that names no command of the batch, names one of another type or one answered already, or
    // carries an "entryId" that is no number from 1, is refused with a log line and left out.
    std::vector<AnswerEntry> MatchAnswerEntries(Json::JsonDomNode* commands, int32_t count) const;
    // Hands each entry of the answer's "commands" to its in-flight command (or, on a first post,
    // to a fresh one for an entry nobody asked for), then deletes this sweeper's in-flight commands.
    // Each request of the batch that the answer leaves out hears that it failed, as on a failed
    // post, before it is deleted.
    void ProcessResults(Json::JsonDomNode* commands, int32_t count);
    void ProcessResults(const std::vector<AnswerEntry>& entries);
    // The in-flight commands of this sweeper that are not among the answered ones and are no
    // player record updates hear that they failed, with no message code.
    void TellLeftOut(const CommandManager::CommandObjectList& answered);
    // An answer was read: the batch's request id is spent.
    void EndBatch();
    // Each in-flight command of the batch hears that it failed: a time-out for 408, else a
    // failure. answered: the server said so; otherwise the failure carries no message code.
    void TellFailure(int32_t code, bool answered);
    // The batch failed: each of its commands hears the failure (a time-out for 408) and those not
    // kept until delivered leave. answered: the server's answer said so, and the kept commands go
    // back to the queue for a later batch. Otherwise the batch stays to be sent again as it was,
    // unless none of its commands is left.
    void FailBatch(int32_t code, bool answered);
    // This sweeper's in-flight commands go back into the queue.
    void RequeueInFlight();
    // The in-flight commands this sweeper sent: its whole type range, whatever gate applies
    // to the commands it takes from the queue now.
    bool OwnsInFlightType(int32_t typeId) const { return typeId >= mTypeMin && typeId <= mTypeMax; }

    kelvstl::string mRequestBody;
    kelvstl::string mRequestId;
    // The post in flight sends again a batch posted before.
    bool mResending = false;
    int32_t mCountdownMs = 0;
    bool mInFlight = false;
    // An error of the batch in flight was reported (its answer message sent with the code):
    // the answer's end sends no second one.
    bool mErrorReported = false;
    bool mSweepNow = false;
    int32_t mInFlightElapsedMs = 0;
    kelvstl::string mSweeperName = "CommandSweeperBase";
    int32_t mTypeMin = -1;
    int32_t mTypeMax = -1;
    int32_t mInFlightTimeoutMs = kInFlightTimeoutMs;
    // The time this sweeper has run, from its steps: the clock of the pauses after failures.
    int64_t mClockMs = 0;

private:
    class OwnedRange;
    bool mRegistered = false;
};

} // namespace Zazi::RivoriApp::NARC
