/*
 * Moves backend commands between two lists: mQueue for those waiting and mInFlight for those
 * written into a batch. AddCommand queues a command, WriteBatch puts it in flight, and from there
 * it is deleted once answered or delivered, or requeued. Posted batches stay beside them in
 * mSentBatches, tied to their commands by request id. Changes to the saved state set mSaveNeeded,
 * which Update turns into one write at its next step. Sweepers and factories must be registered
 * before LoadQueue, which needs them to turn saved names into type ids and objects.
 */
#include "server/CommandManager.h"

#include "data/json/JsonUtil.h"
#include "data/json/JsonWriter.h"
#include "platform/NetworkStatus.h"
#include "profile/player/StatsLinks.h"
#include "profile/store/JsonSettingsStore.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"
#include "server/AppEngineCommandFactory.h"
#include "server/AppEngineCommandSweeper.h"
#include "server/BackendSettings.h"
#include "server/CommandBase.h"
#include "server/CommandFactoryBase.h"
#include "server/ServerText.h"

#include <sys/random.h>

#include <algorithm>
#include <random>

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

// Must match the prefix of the "NarcSave.batches" and "NarcSave.commands" paths in LoadQueue, or a
// saved queue would not be found again.
constexpr char16_t kSavedQueueContainer[] = u"NarcSave";
// Init subscribes to this list and the destructor unsubscribes from the same one, so an id added
// here is covered on both sides.
constexpr uint32_t kGameMessages[] = {CommandManager::kMessageGameStarting, CommandManager::kMessageGameQuit,
                                      CommandManager::kMessageGameFinished};

} // namespace

// A sweeper that keeps this default is passed over by CommandManager::GetCommandId, so LoadQueue
// cannot find its commands by their saved names.
int32_t ICommandSweeper::GetCommandId(const char*) const { return -1; }

void ICommandSweeper::Update(int64_t, int32_t) {}

CommandManager::CommandManager() {
    IPlayerCommandQueue::Set(this);
    // Publishes the address of the member, not its value, so the reader sees each later change
    // without a call. The destructor has to take the address back.
    StatsLinks::Get().mCommandManagerOnline = &mOnline;
}

CommandManager::~CommandManager() {
    // Both global links are cleared only if they still point at this object, so a manager that has
    // taken them over meanwhile keeps them.
    if (IPlayerCommandQueue::Get() == this) IPlayerCommandQueue::Set(nullptr);
    if (StatsLinks::Get().mCommandManagerOnline == &mOnline) StatsLinks::Get().mCommandManagerOnline = nullptr;
    if (mSubscribed) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            for (uint32_t id : kGameMessages) server->RemoveHandler(this, id);
        }
    }
    if (IsRegistered()) Unregister();
    // The loop runs over a copy because a factory may call UnregisterFactory from its Shutdown,
    // which would invalidate iterators into mFactories. The factories themselves are not deleted,
    // as the manager does not own them.
    const FactoryList factories = mFactories;
    for (CommandFactoryBase* factory : factories) factory->Shutdown();
    for (CommandBase* command : mQueue) delete command;
    // Commands in flight are in the saved queue; their objects go with the manager.
    for (CommandBase* command : mInFlight) delete command;
}

// Without a message server mSubscribed stays false, so a later call tries again; once subscribed,
// further calls do nothing.
void CommandManager::Init() {
    if (mSubscribed) return;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kGameMessages) server->AddHandler(this, id, false, 0);
        mSubscribed = true;
    }
}

// Null and repeated registrations are ignored. The order of registration matters, because
// CreateCommand takes the first factory that answers.
void CommandManager::RegisterFactory(CommandFactoryBase* factory) {
    if (factory && std::find(mFactories.begin(), mFactories.end(), factory) == mFactories.end()) mFactories.push_back(factory);
}

void CommandManager::UnregisterFactory(const CommandFactoryBase* factory) {
    mFactories.erase(std::remove(mFactories.begin(), mFactories.end(), factory), mFactories.end());
}

void CommandManager::RegisterSweeper(ICommandSweeper* sweeper) {
    if (sweeper && std::find(mSweepers.begin(), mSweepers.end(), sweeper) == mSweepers.end()) mSweepers.push_back(sweeper);
}

// Compares addresses and does not delete the sweeper; one that is not registered changes nothing.
void CommandManager::UnregisterSweeper(const ICommandSweeper* sweeper) {
    mSweepers.erase(std::remove(mSweepers.begin(), mSweepers.end(), sweeper), mSweepers.end());
}

// Works in two passes: it first collects the valid saved batches, then rebuilds each command and
// matches it to a batch by request id. Matched commands go back in flight, to be answered under
// the old id, and the others are queued as new.
void CommandManager::LoadQueue() {
    if (!IsRegistered()) Register();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    // The batches posted and not answered before the restart. A saved queue from before batches
    // were kept has none: its commands wait in the queue and go out under a fresh id.
    std::vector<SentBatch, kelvstl::allocator<SentBatch>> saved;
    if (Json::JsonDomArray* batches = store->GetArray(u"NarcSave.batches")) {
        const int32_t count = JsonUtil::GetArraySize(batches);
        for (int32_t i = 0; i < count; ++i) {
            Json::JsonDomObject* element = JsonUtil::GetArrayObject(batches, i);
            SentBatch batch;
            // A batch is taken only with all three texts present, a sweeper name, a body and a
            // well-formed request id. When one is refused, its commands match no batch below and
            // are queued again.
            if (!element || !JsonUtil::GetString(JsonUtil::GetMember(element, "sweeper"), batch.mSweeper) ||
                !JsonUtil::GetString(JsonUtil::GetMember(element, "requestId"), batch.mRequestId) ||
                !JsonUtil::GetString(JsonUtil::GetMember(element, "body"), batch.mBody) || batch.mSweeper.empty() ||
                batch.mBody.empty() || !IsRequestId(batch.mRequestId)) {
                continue;
            }
            bool known = false;
            // The first entry wins: a later one with the same sweeper or the same request id is
            // dropped. This keeps one batch per sweeper and makes the id lookup below unambiguous.
            for (const SentBatch& other : saved) known = known || other.mSweeper == batch.mSweeper || other.mRequestId == batch.mRequestId;
            if (!known) saved.push_back(batch);
        }
    }
    std::vector<bool> restored(saved.size(), false);
    Json::JsonDomArray* commands = store->GetArray(u"NarcSave.commands");
    const int32_t count = commands ? JsonUtil::GetArraySize(commands) : 0;
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomObject* element = JsonUtil::GetArrayObject(commands, i);
        kelvstl::string name;
        if (!element || !JsonUtil::GetString(JsonUtil::GetMember(element, "cmd"), name)) continue;
        const int32_t typeId = GetCommandId(name.c_str());
        // A name that no registered sweeper knows gives -1, and the element is skipped before a
        // factory is asked.
        if (typeId == -1) continue;
        CommandBase* command = CreateCommand(typeId, element);
        if (!command) continue;
        kelvstl::string requestId;
        JsonUtil::GetString(JsonUtil::GetMember(element, "requestId"), requestId);
        // The size of the list stands for "no batch". With two saved batches, 0 or 1 is a match
        // and 2 sends the command to the queue; an empty request id skips the search and leaves it
        // at 2.
        size_t batch = saved.size();
        for (size_t b = 0; b < saved.size() && !requestId.empty(); ++b) {
            if (saved[b].mRequestId == requestId) batch = b;
        }
        if (batch == saved.size()) {
            AddCommand(command);
            continue;
        }
        const int64_t entryId = ReadEntryId(element);
        // Restores the marks WriteBatch set when the command was first written, so an answer to
        // the resent batch finds it by id and entry number.
        command->SetSent(true);
        command->SetFinished(!command->KeepUntilDelivered());
        command->SetBatchId(requestId);
        command->SetEntryId(entryId);
        mInFlight.push_back(command);
        restored[batch] = true;
    }
    // A batch none of whose commands came back has nothing left to deliver.
    for (size_t b = 0; b < saved.size(); ++b) {
        if (restored[b]) mSentBatches.push_back(saved[b]);
    }
}

// Tries the factories in registration order and stops at the first object. The caller owns the
// result until it hands it to AddCommand.
CommandBase* CommandManager::CreateCommand(int32_t typeId, Json::JsonDomNode* node) {
    for (CommandFactoryBase* factory : mFactories) {
        if (CommandBase* command = factory->CreateCommand(typeId, node)) return command;
    }
    return nullptr;
}

// The pointer passed in may be deleted by a merge, so callers must go on with the returned one.
CommandBase* CommandManager::AddCommand(CommandBase* command) {
    if (!command) return nullptr;
    // Marked before the merge is tried, since absorbing a persistent command changes what has to
    // be saved just as appending it does.
    if (command->IsPersistent()) mSaveNeeded = true;
    if (command->IsMergeable()) {
        for (CommandBase* queued : mQueue) {
            // Merge may refuse even for the same kind of command; the search then goes on to the
            // next waiting one. Commands in flight are not looked at, because their batch has
            // already been written.
            if (queued->IsSameCommand(*command) && queued->Merge(*command)) {
                delete command;
                return queued;
            }
        }
    }
    mQueue.push_back(command);
    return command;
}

CommandBase* CommandManager::CreateAndAddCommand(int32_t typeId, Json::JsonDomNode* node) {
    return AddCommand(CreateCommand(typeId, node));
}

// The first registered sweeper that knows the name decides, so two sweepers sharing a name would
// resolve to the earlier one.
int32_t CommandManager::GetCommandId(const char* name) const {
    if (!name) return -1;
    for (const ICommandSweeper* sweeper : mSweepers) {
        const int32_t id = sweeper->GetCommandId(name);
        if (id != -1) return id;
    }
    return -1;
}

kelvstl::string CommandManager::GetCommandName(int32_t typeId) const {
    for (const ICommandSweeper* sweeper : mSweepers) {
        const char* name = sweeper->GetCommandName(typeId);
        if (name && *name) return kelvstl::string(name);
    }
    return kelvstl::string();
}

// A description that yields no command is harmless here, because the pointer overload ignores
// null.
void CommandManager::AddCommand(const PlayerCommand& command) { AddCommand(AppEngineCommandFactory::CreateFromDescription(command)); }

void CommandManager::SweepNow() {
    // Asks for an existing sweeper first, so the call does nothing while there is none.
    if (AppEngineCommandSweeper::HasInstance()) AppEngineCommandSweeper::GetInstance()->SweepNow();
}

void CommandManager::SweepAllNow() {
    for (ICommandSweeper* sweeper : mSweepers) sweeper->SweepNow();
}

// More than a getter: each call reads the connection again, restarts the check interval and may
// send the connection message. Code that wants the last known state reads mOnline directly.
bool CommandManager::IsOnline() const {
    const_cast<CommandManager*>(this)->RefreshNetworkState();
    return mOnline;
}

// Walks the queue once, writing what may go and gathering the rest in kept, which replaces the
// queue at the end. Commands left behind therefore hold their order.
int32_t CommandManager::WriteBatch(Json::JsonWriter& writer, const ICommandSweeper& sweeper, BatchEntries entries,
                                   const kelvstl::string& requestId, int32_t maxCount, int64_t nowMs) {
    int32_t written = 0;
    CommandObjectList kept;
    for (CommandBase* command : mQueue) {
        // Written commands join mInFlight at once, so with kOneOfEachType the FindInFlight test
        // also holds back a second command of a type written earlier in this same call.
        if (!sweeper.HandlesType(command->GetTypeId()) || (entries == BatchEntries::kOneOfEachType && FindInFlight(command->GetTypeId())) ||
            (maxCount > 0 && written >= maxCount) || command->IsHeldAt(nowMs)) {
            kept.push_back(command);
            continue;
        }
        // Numbers count the commands written, not their places in the queue. If the second of
        // three is held, the first gets 1 and the third gets 2. In the other modes 0 means no
        // number, and the field is left out.
        const int64_t entryId = entries == BatchEntries::kNumbered ? written + 1 : 0;
        JsonUtil::WriteBeginObject(writer, nullptr);
        command->WriteJson(writer);
        if (entryId > 0) JsonUtil::WriteInt64(writer, "entryId", entryId);
        JsonUtil::WriteEndObject(writer);
        command->SetSent(true);
        command->SetBatchId(requestId);
        command->SetEntryId(entryId);
        // A command that need not wait for its own answer counts as finished once written, which
        // lets OnBatchDelivered delete it.
        if (!command->KeepUntilDelivered()) command->SetFinished(true);
        mInFlight.push_back(command);
        ++written;
    }
    mQueue.swap(kept);
    return written;
}

// Selects by type and finished mark, not by request id. Commands kept until delivered stay in
// flight until something marks them finished.
void CommandManager::OnBatchDelivered(const ICommandSweeper& sweeper) {
    CommandObjectList kept;
    for (CommandBase* command : mInFlight) {
        if (sweeper.HandlesType(command->GetTypeId()) && command->IsFinished())
            delete command;
        else
            kept.push_back(command);
    }
    mInFlight.swap(kept);
}

int32_t CommandManager::DropOldestQueued(const ICommandSweeper& sweeper, int32_t keep) {
    int32_t waiting = 0;
    for (const CommandBase* command : mQueue) waiting += sweeper.HandlesType(command->GetTypeId()) ? 1 : 0;
    // With five waiting and keep at 3 the excess is 2, so the two nearest the front are deleted. A
    // negative keep counts as 0 and empties the sweeper's share of the queue.
    int32_t excess = waiting - std::max(keep, 0);
    if (excess <= 0) return 0;
    const int32_t dropped = excess;
    CommandObjectList kept;
    for (CommandBase* command : mQueue) {
        if (excess > 0 && sweeper.HandlesType(command->GetTypeId())) {
            if (command->IsPersistent()) mSaveNeeded = true;
            delete command;
            --excess;
        } else {
            kept.push_back(command);
        }
    }
    mQueue.swap(kept);
    return dropped;
}

// Example: with A and B in flight and C queued, ahead gives A, B, C; otherwise the result is C, A,
// B, unless A or B merges into a waiting command.
void CommandManager::RequeueInFlight(const ICommandSweeper& sweeper, bool ahead) {
    CommandObjectList back;
    CommandObjectList kept;
    for (CommandBase* command : mInFlight) {
        if (sweeper.HandlesType(command->GetTypeId()))
            back.push_back(command);
        else
            kept.push_back(command);
    }
    // The in-flight list is settled before AddCommand runs, since a merge there may delete a
    // command that mInFlight would otherwise still point to.
    mInFlight.swap(kept);
    for (CommandBase* command : back) {
        command->SetSent(false);
        command->SetFinished(false);
        command->SetBatchId(kelvstl::string());
        command->SetEntryId(0);
        // The ahead path goes round AddCommand to avoid merging, so it has to set the save mark
        // itself.
        if (!ahead) AddCommand(command);
        else if (command->IsPersistent()) mSaveNeeded = true;
    }
    if (ahead) mQueue.insert(mQueue.begin(), back.begin(), back.end());
}

int64_t CommandManager::ReadEntryId(Json::JsonDomNode* element) {
    // Numbers are written from 1: anything else, missing or of another kind names no command.
    int64_t entryId = 0;
    if (!Json::OutsideAmount::ReadField(JsonUtil::GetMember(element, "entryId"), int64_t{1}, INT64_MAX, entryId, "a saved command's entry")) return 0;
    return entryId;
}

CommandBase* CommandManager::RequeueInFlightCommand(CommandBase* command) {
    const auto it = std::find(mInFlight.begin(), mInFlight.end(), command);
    // The pointer is looked up before it is used, so null or a command no longer in flight gives
    // null without being read.
    if (!command || it == mInFlight.end()) return nullptr;
    mInFlight.erase(it);
    // As a whole batch put back: whatever its answer marked, the command waits for the answer to
    // its next post.
    command->SetSent(false);
    command->SetFinished(false);
    command->SetBatchId(kelvstl::string());
    command->SetEntryId(0);
    return AddCommand(command);
}

bool CommandManager::IsInFlight(const CommandBase* command) const {
    return std::find(mInFlight.begin(), mInFlight.end(), command) != mInFlight.end();
}

// The pointer leads into mSentBatches and holds only until the next KeepSentBatch or EndSentBatch.
const CommandManager::SentBatch* CommandManager::FindSentBatch(const kelvstl::string& sweeper) const {
    for (const SentBatch& batch : mSentBatches) {
        if (batch.mSweeper == sweeper) return &batch;
    }
    return nullptr;
}

void CommandManager::KeepSentBatch(const SentBatch& batch) {
    // Ending the old batch first keeps one per sweeper, which FindSentBatch relies on. The
    // argument must not refer to an entry of mSentBatches, because that entry may be erased before
    // it is copied.
    EndSentBatch(batch.mSweeper);
    mSentBatches.push_back(batch);
    mSaveNeeded = true;
}

// Removes the batch record alone; its commands stay in flight until they are deleted or requeued.
// No save is asked for when the sweeper had no batch.
void CommandManager::EndSentBatch(const kelvstl::string& sweeper) {
    for (auto it = mSentBatches.begin(); it != mSentBatches.end(); ++it) {
        if (it->mSweeper != sweeper) continue;
        mSentBatches.erase(it);
        mSaveNeeded = true;
        return;
    }
}

kelvstl::string CommandManager::NewRequestId() {
    // 16 bytes give 32 hex digits, the length IsRequestId demands.
    unsigned char bytes[16];
    // Only unique, not secret: the system's generator, else the library's.
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        std::random_device device;
        for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device());
    }
    static constexpr char kHex[] = "0123456789abcdef";
    kelvstl::string text;
    for (unsigned char byte : bytes) {
        // The high half of the byte comes first: 0xA7 gives 'a' from 10, then '7'.
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

bool CommandManager::IsRequestId(const kelvstl::string& text) {
    if (text.size() != 32) return false;
    for (char c : text) {
        // Upper-case digits are refused as well, since NewRequestId does not produce them.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// No batch id is set here, and a command with an empty one is matched by answers to whichever
// batch is asked about.
void CommandManager::AddInFlight(CommandBase* command) {
    if (command) mInFlight.push_back(command);
}

CommandBase* CommandManager::FindInFlight(int32_t typeId) const {
    for (CommandBase* command : mInFlight) {
        if (command->GetTypeId() == typeId) return command;
    }
    return nullptr;
}

// With two commands of type 7 numbered 1 and 2, an entry numbered 2 of type 7 gives the second,
// while number 2 with type 8 gives null. Without a number, the response decides between them, and
// the first untaken one is the fallback.
CommandBase* CommandManager::FindAnsweredInFlight(const kelvstl::string& batchId, int64_t entryId, int32_t typeId, Json::JsonDomNode* response,
                                                  const CommandObjectList& taken) const {
    CommandBase* firstUntaken = nullptr;
    for (CommandBase* command : mInFlight) {
        if (!command->GetBatchId().empty() && command->GetBatchId() != batchId) continue;
        const bool isTaken = std::find(taken.begin(), taken.end(), command) != taken.end();
        // A numbered entry is its command's alone, of its kind and once: another command of the
        // type, answered or left out, never takes it.
        if (entryId > 0) {
            if (command->GetEntryId() != entryId) continue;
            return command->GetTypeId() == typeId && !isTaken ? command : nullptr;
        }
        if (command->GetTypeId() != typeId || isTaken) continue;
        if (command->IsAnsweredBy(response)) return command;
        // Remembered but not returned yet, because a later command of the type may still match the
        // response itself.
        if (!firstUntaken) firstUntaken = command;
    }
    return firstUntaken;
}

bool CommandManager::HasInFlightOfBatch(const kelvstl::string& batchId, int32_t typeId) const {
    for (const CommandBase* command : mInFlight) {
        if (command->GetTypeId() == typeId && (command->GetBatchId().empty() || command->GetBatchId() == batchId)) return true;
    }
    return false;
}

// Takes commands of the sweeper's types whatever their batch or finished mark. The batch record is
// separate and has to be ended with EndSentBatch.
void CommandManager::DeleteInFlight(const ICommandSweeper& sweeper) {
    CommandObjectList kept;
    bool deletedPersistent = false;
    for (CommandBase* command : mInFlight) {
        if (sweeper.HandlesType(command->GetTypeId())) {
            deletedPersistent = deletedPersistent || command->IsPersistent();
            delete command;
        } else {
            kept.push_back(command);
        }
    }
    mInFlight.swap(kept);
    // An answered command leaves the saved queue too.
    if (deletedPersistent) mSaveNeeded = true;
}

void CommandManager::DeleteFinished(const ICommandSweeper& sweeper) {
    CommandObjectList kept;
    for (CommandBase* command : mInFlight) {
        // Unfinished commands stay in flight, so those the answer did not settle can still be
        // requeued or answered later.
        if (command->IsFinished() && sweeper.HandlesType(command->GetTypeId())) {
            if (command->IsPersistent()) mSaveNeeded = true;
            delete command;
        } else {
            kept.push_back(command);
        }
    }
    mInFlight.swap(kept);
}

// Commands held back after a failure count too, so true does not promise that WriteBatch will
// write one.
bool CommandManager::HasQueuedCommand(const ICommandSweeper& sweeper) const {
    for (const CommandBase* command : mQueue) {
        if (sweeper.HandlesType(command->GetTypeId())) return true;
    }
    return false;
}

void CommandManager::WriteStoredQueue(Json::JsonWriter& writer) {
    JsonUtil::WriteBeginArray(writer, "commands");
    // Commands in flight come first so that any whose batch is not restored return to the queue
    // ahead of the newer ones. Queued commands get no request id, and that is how LoadQueue tells
    // them apart.
    for (const CommandObjectList* list : {&mInFlight, &mQueue}) {
        for (CommandBase* command : *list) {
            if (!command->IsPersistent()) continue;
            JsonUtil::WriteBeginObject(writer, nullptr);
            command->WriteJson(writer);
            const kelvstl::string& requestId = command->GetBatchId();
            if (list == &mInFlight && !requestId.empty()) JsonUtil::WriteString(writer, "requestId", requestId.c_str());
            if (list == &mInFlight && command->GetEntryId() > 0) JsonUtil::WriteInt64(writer, "entryId", command->GetEntryId());
            JsonUtil::WriteEndObject(writer);
        }
    }
    JsonUtil::WriteEndArray(writer);
    // Without a batch waiting, the saved queue is as it always was.
    if (mSentBatches.empty()) return;
    JsonUtil::WriteBeginArray(writer, "batches");
    for (const SentBatch& batch : mSentBatches) {
        JsonUtil::WriteBeginObject(writer, nullptr);
        JsonUtil::WriteString(writer, "sweeper", batch.mSweeper.c_str());
        JsonUtil::WriteString(writer, "requestId", batch.mRequestId.c_str());
        JsonUtil::WriteString(writer, "body", batch.mBody.c_str(), static_cast<ptrdiff_t>(batch.mBody.size()));
        JsonUtil::WriteEndObject(writer);
    }
    JsonUtil::WriteEndArray(writer);
}

bool CommandManager::SaveQueue() {
    JsonUtil::StringJsonWriter writer;
    WriteStoredQueue(writer);
    const kelvstl::string16 text = WidenUtf8(writer.GetText());
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    store->AddContainer(new JsonSettingsStore::Container(text.c_str(), kSavedQueueContainer));
    if (store->SaveContainer(kSavedQueueContainer, false)) return true;
    ZAZI_TRACE(Zazi::Trace::kTraceKindTrace, "CommandManager", 0, "Error: the command queue could not be saved");
    return false;
}

void CommandManager::Update(int64_t nowMs, int32_t tickMs) {
    // The countdown must fall below zero: after a check, steps of 16 ms reach exactly 0 at the
    // 1875th, and the 1876th checks again. It starts at 1, so a first step of 2 ms or more checks
    // at once.
    mNetworkCheckCountdownMs -= tickMs;
    if (mNetworkCheckCountdownMs < 0) RefreshNetworkState();
    if (mSaveNeeded) {
        // Cleared before writing, so a change marked during the save is not lost and is written at
        // the next step.
        mSaveNeeded = false;
        // A failed write is tried again at the next step rather than taken as done.
        if (!SaveQueue()) mSaveNeeded = true;
    }
    // A copy, because a sweeper's Update may register or unregister sweepers and so change
    // mSweepers during the loop.
    const SweeperList sweepers = mSweepers;
    for (ICommandSweeper* sweeper : sweepers) sweeper->Update(nowMs, tickMs);
}

// Finishing and quitting both count as being between games. Other ids leave the state alone, and
// the answer is true for them too.
bool CommandManager::HandleMessage(unsigned int id, void*) {
    if (id == kMessageGameFinished || id == kMessageGameQuit) mBetweenGames = true;
    else if (id == kMessageGameStarting) mBetweenGames = false;
    return true;
}

void CommandManager::TellSweepers(void (ICommandSweeper::*hook)()) {
    // A hook may register or leave: the sweepers of this moment are the ones told.
    const SweeperList sweepers = mSweepers;
    for (ICommandSweeper* sweeper : sweepers) (sweeper->*hook)();
}

void CommandManager::OnResume() {
    RefreshNetworkState();
    TellSweepers(&ICommandSweeper::OnResume);
}

void CommandManager::OnPause() { TellSweepers(&ICommandSweeper::OnPause); }

void CommandManager::OnBackground() { TellSweepers(&ICommandSweeper::OnBackground); }

void CommandManager::OnForeground() {
    RefreshNetworkState();
    TellSweepers(&ICommandSweeper::OnForeground);
}

void CommandManager::RefreshNetworkState() {
    // Restarted on every check, including those made through IsOnline, so the timed check runs
    // only after a full interval without another.
    mNetworkCheckCountdownMs = kNetworkCheckIntervalMs;
    const int32_t type = ZaziMNetworkUtil::GetConnectionType();
    if (type != mConnectionType) {
        // Stored before the message goes out, so a handler that calls IsOnline in turn finds the
        // type unchanged and does not send the message again.
        mConnectionType = type;
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            // The type travels in the pointer itself, so handlers must convert the word back to an
            // integer and not follow it as an address.
            server->MessageSend(kMessageConnectionTypeChanged, reinterpret_cast<void*>(static_cast<intptr_t>(type)));
        }
    }
    // Without a configured game server the game is offline whatever the connection.
    mOnline = (type == Zazi::Network::kConnectionCellular || type == Zazi::Network::kConnectionWifi) &&
              BackendSettings::IsEndPointKnown();
}

} // namespace Zazi::RivoriApp::NARC
