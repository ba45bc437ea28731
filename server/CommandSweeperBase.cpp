#include "server/CommandSweeperBase.h"

#include "data/json/JsonDomNode.h"
#include "data/json/JsonUtil.h"
#include "server/CommandBase.h"
#include "server/CommandCodes.h"
#include "runtime/Trace.h"

#include <algorithm>

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

// The manager's view of this sweeper's in-flight commands.
class CommandSweeperBase::OwnedRange : public ICommandSweeper {
public:
    explicit OwnedRange(const CommandSweeperBase& sweeper) : mSweeper(sweeper) {}
    bool HandlesType(int32_t typeId) const override { return mSweeper.OwnsInFlightType(typeId); }
    const char* GetCommandName(int32_t) const override { return ""; }

private:
    const CommandSweeperBase& mSweeper;
};

CommandSweeperBase::CommandSweeperBase() = default;

CommandSweeperBase::~CommandSweeperBase() {
    if (mRegistered && CommandManager::HasInstance()) CommandManager::GetInstance()->UnregisterSweeper(this);
}

void CommandSweeperBase::SweepNow() {
    mCountdownMs = 0;
    mSweepNow = true;
}

void CommandSweeperBase::SetTypeRange(int32_t min, int32_t max) {
    mTypeMin = min;
    mTypeMax = max;
    CommandManager::GetInstance()->RegisterSweeper(this);
    mRegistered = true;
}

bool CommandSweeperBase::HandlesCommand(const CommandBase& command) const { return TakesType(command.GetTypeId()); }

bool CommandSweeperBase::HasPendingCommands() const {
    // A change held after the server failed it waits for its pause; nothing else is held back.
    for (const CommandBase* command : CommandManager::GetInstance()->GetQueuedCommands()) {
        if (HandlesCommand(*command) && !command->IsHeldAt(mClockMs)) return true;
    }
    return false;
}

void CommandSweeperBase::Update(int64_t, int32_t tickMs) {
    if (tickMs > 0) mClockMs = mClockMs > INT64_MAX - tickMs ? INT64_MAX : mClockMs + tickMs;
    mCountdownMs -= tickMs;
    if (mInFlight) {
        mInFlightElapsedMs += tickMs;
        if (mInFlightElapsedMs > mInFlightTimeoutMs) {
            mInFlight = false;
            OnError(408);
        }
        return;
    }
    if (!IsDue()) return;
    if (HasSentBatch() || HasPendingCommands()) {
        Send();
        return;
    }
    if (mSweepNow) return;
    mCountdownMs = GetDefaultInterval();
}

bool CommandSweeperBase::HasSentBatch() const { return CommandManager::GetInstance()->FindSentBatch(mSweeperName) != nullptr; }

void CommandSweeperBase::Send() {
    mInFlight = true;
    mInFlightElapsedMs = 0;
    mSweepNow = false;
    CommandManager* manager = CommandManager::GetInstance();
    if (const CommandManager::SentBatch* batch = manager->FindSentBatch(mSweeperName)) {
        mRequestId = batch->mRequestId;
        mRequestBody = batch->mBody;
        mResending = true;
    } else {
        mRequestId = CommandManager::NewRequestId();
        mResending = false;
        JsonUtil::StringJsonWriter writer;
        WriteHeader(writer);
        WriteCommands(writer);
        FinishBody(writer);
        manager->KeepSentBatch(CommandManager::SentBatch{mSweeperName, mRequestId, mRequestBody});
    }
    Post();
    manager->MarkSaveNeeded();
}

void CommandSweeperBase::WriteHeader(Json::JsonWriter& writer) { JsonUtil::WriteBeginArray(writer, "commands"); }

void CommandSweeperBase::WriteCommands(Json::JsonWriter& writer) {
    // Only commands this sweeper takes now: the gate of HandlesCommand; numbered for a server whose
    // answers give the numbers back, else one of each type.
    class Gate : public ICommandSweeper {
    public:
        explicit Gate(const CommandSweeperBase& sweeper) : mSweeper(sweeper) {}
        bool HandlesType(int32_t typeId) const override { return mSweeper.TakesType(typeId); }
        const char* GetCommandName(int32_t) const override { return ""; }

    private:
        const CommandSweeperBase& mSweeper;
    };
    CommandManager::GetInstance()->WriteBatch(writer, Gate(*this), GetBatchEntries(), mRequestId, 0, mClockMs);
}

void CommandSweeperBase::FinishBody(Json::JsonWriter& writer) {
    mRequestBody = static_cast<JsonUtil::StringJsonWriter&>(writer).GetText();
}

void CommandSweeperBase::RequeueCommand(const CommandBase& command) {
    CommandManager::GetInstance()->RequeueInFlightCommand(const_cast<CommandBase*>(&command));
}

void CommandSweeperBase::DeleteFinished() { CommandManager::GetInstance()->DeleteFinished(OwnedRange(*this)); }

void CommandSweeperBase::RequeueInFlight() { CommandManager::GetInstance()->RequeueInFlight(OwnedRange(*this)); }

void CommandSweeperBase::EndBatch() {
    CommandManager::GetInstance()->EndSentBatch(mSweeperName);
    mResending = false;
}

void CommandSweeperBase::TellFailure(int32_t code, bool answered) {
    CommandManager* manager = CommandManager::GetInstance();
    const CommandManager::CommandObjectList inFlight = manager->GetInFlightCommands();
    const int32_t result = code == 408 ? kResultTimeout : kResultFailure;
    for (CommandBase* command : inFlight) {
        if (!OwnsInFlightType(command->GetTypeId())) continue;
        // A handler may have put a command back already (the contention retry).
        if (!manager->IsInFlight(command)) continue;
        // A failure with no answer carries no message: a reason an earlier answer gave must not
        // send the command back to the queue while its batch may still be applied.
        if (!answered) command->SetMessageCode(-1);
        command->HandleResponse(result, nullptr);
    }
}

void CommandSweeperBase::FailBatch(int32_t code, bool answered) {
    TellFailure(code, answered);
    DeleteFinished();
    if (answered) {
        // The kept commands go back to the queue, and a record change the server refused waits
        // its pause before it goes out again.
        CommandManager* manager = CommandManager::GetInstance();
        const CommandManager::CommandObjectList inFlight = manager->GetInFlightCommands();
        for (CommandBase* command : inFlight) {
            if (!OwnsInFlightType(command->GetTypeId())) continue;
            const bool record = dynamic_cast<PlayerCommandBase*>(command) != nullptr;
            const int32_t failures = command->GetFailedAnswers() + 1;
            CommandBase* queued = manager->RequeueInFlightCommand(command);
            if (queued && record) queued->HoldAfterFailures(failures, mClockMs);
        }
        return;
    }
    bool left = false;
    for (const CommandBase* command : CommandManager::GetInstance()->GetInFlightCommands()) left = left || OwnsInFlightType(command->GetTypeId());
    if (!left) EndBatch();
}

void CommandSweeperBase::TellLeftOut(const CommandManager::CommandObjectList& answered) {
    CommandManager* manager = CommandManager::GetInstance();
    const CommandManager::CommandObjectList inFlight = manager->GetInFlightCommands();
    for (CommandBase* command : inFlight) {
        // A player record update the answer leaves out is taken as delivered, as it always was:
        // a failure would tell the screens that wait on it the connection was lost.
        if (!OwnsInFlightType(command->GetTypeId()) || dynamic_cast<const PlayerCommandBase*>(command)) continue;
        if (std::find(answered.begin(), answered.end(), command) != answered.end()) continue;
        // A handler told before may have put this one back already (the contention retry).
        if (!manager->IsInFlight(command)) continue;
        // The answer gave no entry for it, so no reason either: its waiter hears so, rather than
        // waiting for an answer that is not coming.
        command->HandleLeftOut();
    }
}

std::vector<CommandSweeperBase::AnswerEntry> CommandSweeperBase::MatchAnswerEntries(Json::JsonDomNode* commands, int32_t count) const {
    CommandManager* manager = CommandManager::GetInstance();
    std::vector<AnswerEntry> matched;
    CommandManager::CommandObjectList taken;
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomNode* entry = JsonUtil::GetArrayElement(commands, i);
        Json::JsonDomNode* obj = entry ? JsonUtil::GetMember(entry, "obj") : nullptr;
        if (!obj || obj->mKind == Json::JsonDomNode::kKindNull) continue;
        kelvstl::string name;
        JsonUtil::GetString(JsonUtil::GetMember(entry, "cmd"), name);
        const int32_t typeId = manager->GetCommandId(name.c_str());
        if (!HandlesType(typeId)) continue;
        // An entry that gives back its command's number in the batch answers that command alone:
        // with two of one type in the batch (the global and the tier battle board), the one the
        // answer leaves out hears so, and the other takes its own entry. A number no command of
        // the batch has, one of a command of another kind, one already answered, or one that is
        // no number at all answers nothing: handed to another command or a fresh one, it would
        // give the real one's change up for delivered, or send an applied one again as new.
        const bool numbered = JsonUtil::HasMember(entry, "entryId");
        const int64_t entryId = numbered ? CommandManager::ReadEntryId(entry) : 0;
        if (numbered && entryId < 1) {
            ZAZI_TRACE(Trace::kTraceKindTrace, "CommandSweeper", 0, "Error: an answer entry for %s with no readable number is refused", name.c_str());
            continue;
        }
        // An entry without one is matched by type, in the batch's order, to a command its reply
        // may answer and that no earlier entry answered.
        CommandBase* command = manager->FindAnsweredInFlight(mRequestId, entryId, typeId, obj, taken);
        if (!command && (numbered || manager->HasInFlightOfBatch(mRequestId, typeId))) {
            ZAZI_TRACE(Trace::kTraceKindTrace, "CommandSweeper", 0,
                       "Error: an answer entry for %s names no unanswered command of its kind in the batch, and is refused", name.c_str());
            continue;
        }
        if (command) taken.push_back(command);
        matched.push_back(AnswerEntry{entry, typeId, command});
    }
    return matched;
}

void CommandSweeperBase::ProcessResults(Json::JsonDomNode* commands, int32_t count) { ProcessResults(MatchAnswerEntries(commands, count)); }

void CommandSweeperBase::ProcessResults(const std::vector<AnswerEntry>& entries) {
    CommandManager* manager = CommandManager::GetInstance();
    CommandManager::CommandObjectList answered;
    for (const AnswerEntry& match : entries) {
        CommandBase* command = match.mCommand;
        if (!command) {
            // On a resend, the entry of a command that already heard its batch fail (or did not
            // outlive a restart) is not applied a second time.
            if (mResending) continue;
            // The server sends a command nobody asked for: it is answered and deleted like the rest.
            command = manager->CreateCommand(match.mTypeId, nullptr);
            if (!command) continue;
            command->SetSent(true);
            manager->AddInFlight(command);
        }
        Json::JsonDomNode* entry = match.mEntry;
        kelvstl::string result;
        kelvstl::string message;
        JsonUtil::GetString(JsonUtil::GetMember(entry, "result"), result);
        const bool hasMessage = JsonUtil::GetString(JsonUtil::GetMember(entry, "message"), message);
        command->SetMessageCode(hasMessage ? ParseMessageCode(message.c_str()) : -1);
        const int32_t code = ParseResultCode(result.c_str());
        command->HandleResponse(code, JsonUtil::GetMember(entry, "obj"));
        // A record change the server lists as failed is not the server's: it goes out again with
        // a later batch (merged into one queued since), never dropped, as its handler has told,
        // once its pause after the failure is over.
        if (code != kResultSuccess && code != kResultWarning && dynamic_cast<PlayerCommandBase*>(command)) {
            const int32_t failures = command->GetFailedAnswers() + 1;
            if (CommandBase* queued = manager->RequeueInFlightCommand(command)) {
                queued->HoldAfterFailures(failures, mClockMs);
                continue;
            }
        }
        answered.push_back(command);
    }
    TellLeftOut(answered);
    manager->DeleteInFlight(OwnedRange(*this));
}

} // namespace Zazi::RivoriApp::NARC
