#pragma once
// The base of every queued server command. The command manager and the sweepers decide by its
// three flags whether a command is kept across a restart, merged into a queued one, and kept
// until the backend confirms it; a command never talks to the network itself.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::Json {
class JsonDomNode;
class JsonWriter;
} // namespace Zazi::Json

namespace Zazi::RivoriApp::NARC {

class CommandBase {
public:
    static constexpr int32_t kDefaultRetryLimit = 3;

    // Reads the contention retry limit from the game's coefficients when they hold one.
    explicit CommandBase(int32_t typeId);
    virtual ~CommandBase() = default;
    CommandBase(const CommandBase&) = delete;
    CommandBase& operator=(const CommandBase&) = delete;

    // Only a waiting command takes in a later one: a command in a posted batch is never changed.
    virtual bool IsSameCommand(const CommandBase& other) const;
    // True when the other command was taken into this one (the caller then deletes it).
    virtual bool Merge(CommandBase& other);
    virtual kelvstl::string16 DebugText() const;
    // The name of the type id, as the registered sweepers name it.
    virtual kelvstl::string GetName() const;
    // A whole element of the saved queue ("cmd" and "obj"); the command reads its fields from "obj".
    virtual void ReadFromStore(Json::JsonDomNode* node);
    // The members "cmd" and "obj", into an object the caller has opened.
    virtual void WriteJson(Json::JsonWriter& writer) = 0;
    virtual bool KeepUntilDelivered() const { return false; }
    virtual bool IsPersistent() const { return false; }
    virtual bool IsMergeable() const { return true; }
    // The backend's answer: a result code and the entry's "obj", or null after a failed post.
    virtual void HandleResponse(int32_t resultCode, Json::JsonDomNode* response);
    // The accepted answer of the command's batch gave it no entry. By default it hears the
    // failure a failed post brings, with no message code, so that its waiter does not wait for an
    // answer that is not coming.
    virtual void HandleLeftOut();
    // Whether an answer's entry ("obj") that names no command number may be this command's: a
    // server that does not give the numbers back is matched by type, and where two commands of
    // one type share a batch, each takes the entry that says it is its own.
    virtual bool IsAnsweredBy(Json::JsonDomNode* /*response*/) const { return true; }

    // A concurrent-modification answer puts the command back into the queue until its retries
    // are used up; true when it went back.
    bool RetryOnContention();

    int32_t GetTypeId() const { return mTypeId; }
    bool IsSent() const { return mSent; }
    void SetSent(bool sent) { mSent = sent; }
    bool IsFinished() const { return mFinished; }
    void SetFinished(bool finished) { mFinished = finished; }
    int32_t GetMessageCode() const { return mMessageCode; }
    void SetMessageCode(int32_t code) { mMessageCode = code; }
    // The request id of the posted batch that carries the command; empty while it waits.
    const kelvstl::string& GetBatchId() const { return mBatchId; }
    void SetBatchId(const kelvstl::string& id) { mBatchId = id; }
    // The command's number within that batch ("entryId", from 1), which the server's entry for it
    // names, so that two commands of one type in a batch each get their own answer; 0 while it
    // waits.
    int64_t GetEntryId() const { return mEntryId; }
    void SetEntryId(int64_t id) { mEntryId = id; }
    int32_t GetRetryCount() const { return mRetryCount; }
    // A change the server answered as failed waits before it goes out again, on its sweeper's
    // clock: kFirstFailurePauseMs after the first such answer, doubling with each one up to
    // kLongestFailurePauseMs, so that a change the server refuses for good is not posted every
    // few seconds for ever. failures: the answers so far that refused it.
    static constexpr int64_t kFirstFailurePauseMs = 60000;
    static constexpr int64_t kLongestFailurePauseMs = 1800000;
    void HoldAfterFailures(int32_t failures, int64_t nowMs);
    bool IsHeldAt(int64_t nowMs) const { return mHeldUntilMs > nowMs; }
    int32_t GetFailedAnswers() const { return mFailedAnswers; }
    int32_t GetRetryLimit() const { return mRetryLimit; }

protected:
    // "cmd" with the name, then "obj" opened: the caller writes the fields and closes it.
    void WriteEnvelopeStart(Json::JsonWriter& writer) const;
    // The "obj" member of a saved element when it is an object, else null.
    static Json::JsonDomNode* StoredObject(Json::JsonDomNode* node);
    // Sent synchronously on the game message server; the word is the payload itself.
    static void SendMessage(uint32_t id, intptr_t data = 0);
    static void SendMessageWith(uint32_t id, Json::JsonDomNode* node);
    // SUCCESS or WARNING.
    static bool IsOk(int32_t resultCode) { return resultCode == 0 || resultCode == 1; }

private:
    int32_t mTypeId;
    bool mSent = false;
    int32_t mMessageCode = -1;
    bool mFinished = false;
    int32_t mRetryCount = 0;
    int32_t mRetryLimit = kDefaultRetryLimit;
    kelvstl::string mBatchId;
    int64_t mEntryId = 0;
    int32_t mFailedAnswers = 0;
    int64_t mHeldUntilMs = INT64_MIN;
};

// The base of the player-record update commands: every one waits until delivered and is saved
// with the queue.
class PlayerCommandBase : public CommandBase {
public:
    explicit PlayerCommandBase(int32_t typeId) : CommandBase(typeId) {}
    bool KeepUntilDelivered() const override { return true; }
    bool IsPersistent() const override { return true; }
};

} // namespace Zazi::RivoriApp::NARC
