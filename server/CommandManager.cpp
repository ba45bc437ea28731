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

#include <algorithm>

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

namespace {

constexpr char16_t kSavedQueueContainer[] = u"NarcSave";
constexpr uint32_t kGameMessages[] = {CommandManager::kMessageGameStarting, CommandManager::kMessageGameQuit,
                                      CommandManager::kMessageGameFinished};

} // namespace

int32_t ICommandSweeper::GetCommandId(const char*) const { return -1; }

void ICommandSweeper::Update(int64_t, int32_t) {}

CommandManager::CommandManager() {
    IPlayerCommandQueue::Set(this);
    StatsLinks::Get().mCommandManagerOnline = &mOnline;
}

CommandManager::~CommandManager() {
    if (IPlayerCommandQueue::Get() == this) IPlayerCommandQueue::Set(nullptr);
    if (StatsLinks::Get().mCommandManagerOnline == &mOnline) StatsLinks::Get().mCommandManagerOnline = nullptr;
    if (mSubscribed) {
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            for (uint32_t id : kGameMessages) server->RemoveHandler(this, id);
        }
    }
    if (IsRegistered()) Unregister();
    const FactoryList factories = mFactories;
    for (CommandFactoryBase* factory : factories) factory->Shutdown();
    for (CommandBase* command : mQueue) delete command;
    // Commands in flight are in the saved queue; their objects go with the manager.
    for (CommandBase* command : mInFlight) delete command;
}

void CommandManager::Init() {
    if (mSubscribed) return;
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
        for (uint32_t id : kGameMessages) server->AddHandler(this, id, false, 0);
        mSubscribed = true;
    }
}

void CommandManager::RegisterFactory(CommandFactoryBase* factory) {
    if (factory && std::find(mFactories.begin(), mFactories.end(), factory) == mFactories.end()) mFactories.push_back(factory);
}

void CommandManager::UnregisterFactory(const CommandFactoryBase* factory) {
    mFactories.erase(std::remove(mFactories.begin(), mFactories.end(), factory), mFactories.end());
}

void CommandManager::RegisterSweeper(ICommandSweeper* sweeper) {
    if (sweeper && std::find(mSweepers.begin(), mSweepers.end(), sweeper) == mSweepers.end()) mSweepers.push_back(sweeper);
}

void CommandManager::UnregisterSweeper(const ICommandSweeper* sweeper) {
    mSweepers.erase(std::remove(mSweepers.begin(), mSweepers.end(), sweeper), mSweepers.end());
}

void CommandManager::LoadQueue() {
    if (!IsRegistered()) Register();
    JsonSettingsStore* store = JsonSettingsStore::GetInstance();
    Json::JsonDomArray* commands = store->GetArray(u"NarcSave.commands");
    if (!commands) return;
    const int32_t count = JsonUtil::GetArraySize(commands);
    for (int32_t i = 0; i < count; ++i) {
        Json::JsonDomObject* element = JsonUtil::GetArrayObject(commands, i);
        kelvstl::string name;
        if (!element || !JsonUtil::GetString(JsonUtil::GetMember(element, "cmd"), name)) continue;
        const int32_t typeId = GetCommandId(name.c_str());
        if (typeId == -1) continue;
        AddCommand(CreateCommand(typeId, element));
    }
}

CommandBase* CommandManager::CreateCommand(int32_t typeId, Json::JsonDomNode* node) {
    for (CommandFactoryBase* factory : mFactories) {
        if (CommandBase* command = factory->CreateCommand(typeId, node)) return command;
    }
    return nullptr;
}

CommandBase* CommandManager::AddCommand(CommandBase* command) {
    if (!command) return nullptr;
    if (command->IsPersistent()) mSaveNeeded = true;
    if (command->IsMergeable()) {
        for (CommandBase* queued : mQueue) {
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

void CommandManager::AddCommand(const PlayerCommand& command) { AddCommand(AppEngineCommandFactory::CreateFromDescription(command)); }

void CommandManager::SweepNow() {
    if (AppEngineCommandSweeper::HasInstance()) AppEngineCommandSweeper::GetInstance()->SweepNow();
}

void CommandManager::SweepAllNow() {
    for (ICommandSweeper* sweeper : mSweepers) sweeper->SweepNow();
}

bool CommandManager::IsOnline() const {
    const_cast<CommandManager*>(this)->RefreshNetworkState();
    return mOnline;
}

void CommandManager::WriteCommandElement(Json::JsonWriter& writer, CommandBase* command) {
    JsonUtil::WriteBeginObject(writer, nullptr);
    command->WriteJson(writer);
    JsonUtil::WriteEndObject(writer);
}

int32_t CommandManager::WriteBatch(Json::JsonWriter& writer, const ICommandSweeper& sweeper, bool oneOfEachType) {
    int32_t written = 0;
    CommandObjectList kept;
    for (CommandBase* command : mQueue) {
        if (!sweeper.HandlesType(command->GetTypeId()) || (oneOfEachType && FindInFlight(command->GetTypeId()))) {
            kept.push_back(command);
            continue;
        }
        WriteCommandElement(writer, command);
        command->SetSent(true);
        if (!command->KeepUntilDelivered()) command->SetFinished(true);
        mInFlight.push_back(command);
        ++written;
    }
    mQueue.swap(kept);
    return written;
}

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

void CommandManager::RequeueInFlight(const ICommandSweeper& sweeper) {
    CommandObjectList back;
    CommandObjectList kept;
    for (CommandBase* command : mInFlight) {
        if (sweeper.HandlesType(command->GetTypeId()))
            back.push_back(command);
        else
            kept.push_back(command);
    }
    mInFlight.swap(kept);
    for (CommandBase* command : back) {
        command->SetSent(false);
        command->SetFinished(false);
        AddCommand(command);
    }
}

bool CommandManager::RequeueFirstInFlight(int32_t typeId) {
    for (auto it = mInFlight.begin(); it != mInFlight.end(); ++it) {
        if ((*it)->GetTypeId() != typeId) continue;
        CommandBase* command = *it;
        mInFlight.erase(it);
        // As a whole batch put back: whatever its answer marked, the command waits for the
        // answer to its next post.
        command->SetSent(false);
        command->SetFinished(false);
        AddCommand(command);
        return true;
    }
    return false;
}

void CommandManager::AddInFlight(CommandBase* command) {
    if (command) mInFlight.push_back(command);
}

CommandBase* CommandManager::FindInFlight(int32_t typeId) const {
    for (CommandBase* command : mInFlight) {
        if (command->GetTypeId() == typeId) return command;
    }
    return nullptr;
}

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
        if (command->IsFinished() && sweeper.HandlesType(command->GetTypeId())) {
            if (command->IsPersistent()) mSaveNeeded = true;
            delete command;
        } else {
            kept.push_back(command);
        }
    }
    mInFlight.swap(kept);
}

bool CommandManager::HasQueuedCommand(const ICommandSweeper& sweeper) const {
    for (const CommandBase* command : mQueue) {
        if (sweeper.HandlesType(command->GetTypeId())) return true;
    }
    return false;
}

void CommandManager::WriteStoredQueue(Json::JsonWriter& writer) {
    JsonUtil::WriteBeginArray(writer, "commands");
    for (const CommandObjectList* list : {&mInFlight, &mQueue}) {
        for (CommandBase* command : *list) {
            if (command->IsPersistent()) WriteCommandElement(writer, command);
        }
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
    mNetworkCheckCountdownMs -= tickMs;
    if (mNetworkCheckCountdownMs < 0) RefreshNetworkState();
    if (mSaveNeeded) {
        mSaveNeeded = false;
        // A failed write is tried again at the next step rather than taken as done.
        if (!SaveQueue()) mSaveNeeded = true;
    }
    const SweeperList sweepers = mSweepers;
    for (ICommandSweeper* sweeper : sweepers) sweeper->Update(nowMs, tickMs);
}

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
    mNetworkCheckCountdownMs = kNetworkCheckIntervalMs;
    const int32_t type = ZaziMNetworkUtil::GetConnectionType();
    if (type != mConnectionType) {
        mConnectionType = type;
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            server->MessageSend(kMessageConnectionTypeChanged, reinterpret_cast<void*>(static_cast<intptr_t>(type)));
        }
    }
    // Without a configured game server the game is offline whatever the connection.
    mOnline = (type == Zazi::Network::kConnectionCellular || type == Zazi::Network::kConnectionWifi) &&
              BackendSettings::IsEndPointKnown();
}

} // namespace Zazi::RivoriApp::NARC
