#include "server/CommandManager.h"

#include "data/json/JsonUtil.h"
#include "data/json/JsonWriter.h"
#include "platform/NetworkStatus.h"
#include "profile/player/StatsLinks.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "server/CommandBase.h"

#include <algorithm>

namespace Zazi::RivoriApp::NARC {

namespace JsonUtil = Zazi::GameFoundation::JsonUtil;

CommandManager::CommandManager() {
    IPlayerCommandQueue::Set(this);
    StatsLinks::Get().mCommandManagerOnline = &mOnline;
}

CommandManager::~CommandManager() {
    if (IPlayerCommandQueue::Get() == this) IPlayerCommandQueue::Set(nullptr);
    if (StatsLinks::Get().mCommandManagerOnline == &mOnline) StatsLinks::Get().mCommandManagerOnline = nullptr;
    for (CommandBase* command : mQueuedCommands) delete command;
    for (CommandBase* command : mInFlightCommands) delete command;
}

void CommandManager::AddCommand(const PlayerCommand& command) { mQueued.push_back(command); }

void CommandManager::CreateAndAddCommand(int32_t typeId) { AddCommand(PlayerCommand(typeId)); }

void CommandManager::AddCommand(CommandBase* command) {
    if (!command) return;
    if (command->IsPersistent()) mStoredQueueChanged = true;
    if (command->IsMergeable()) {
        for (CommandBase* queued : mQueuedCommands) {
            if (queued->IsSameCommand(*command) && queued->Merge(*command)) {
                delete command;
                return;
            }
        }
    }
    mQueuedCommands.push_back(command);
}

int32_t CommandManager::WriteBatch(Json::JsonWriter& writer, const ICommandSweeper& sweeper) {
    int32_t written = 0;
    CommandObjectList kept;
    for (CommandBase* command : mQueuedCommands) {
        if (!sweeper.HandlesType(command->GetTypeId())) {
            kept.push_back(command);
            continue;
        }
        JsonUtil::WriteBeginObject(writer, nullptr);
        command->WriteJson(writer);
        JsonUtil::WriteEndObject(writer);
        command->SetSent(true);
        if (!command->KeepUntilDelivered()) command->SetFinished(true);
        mInFlightCommands.push_back(command);
        ++written;
    }
    mQueuedCommands.swap(kept);
    return written;
}

void CommandManager::OnBatchDelivered(const ICommandSweeper& sweeper) {
    CommandObjectList kept;
    for (CommandBase* command : mInFlightCommands) {
        if (sweeper.HandlesType(command->GetTypeId()) && command->IsFinished())
            delete command;
        else
            kept.push_back(command);
    }
    mInFlightCommands.swap(kept);
}

void CommandManager::RequeueInFlight(const ICommandSweeper& sweeper) {
    CommandObjectList back;
    CommandObjectList kept;
    for (CommandBase* command : mInFlightCommands) {
        if (sweeper.HandlesType(command->GetTypeId()))
            back.push_back(command);
        else
            kept.push_back(command);
    }
    mInFlightCommands.swap(kept);
    for (CommandBase* command : back) {
        command->SetSent(false);
        command->SetFinished(false);
        AddCommand(command);
    }
}

void CommandManager::WriteStoredQueue(Json::JsonWriter& writer) {
    JsonUtil::WriteBeginArray(writer, "commands");
    for (CommandBase* command : mQueuedCommands) {
        if (!command->IsPersistent()) continue;
        JsonUtil::WriteBeginObject(writer, nullptr);
        command->WriteJson(writer);
        JsonUtil::WriteEndObject(writer);
    }
    JsonUtil::WriteEndArray(writer);
    mStoredQueueChanged = false;
}

void CommandManager::RegisterSweeper(ICommandSweeper* sweeper) {
    if (sweeper && std::find(mSweepers.begin(), mSweepers.end(), sweeper) == mSweepers.end()) mSweepers.push_back(sweeper);
}

void CommandManager::UnregisterSweeper(const ICommandSweeper* sweeper) {
    mSweepers.erase(std::remove(mSweepers.begin(), mSweepers.end(), sweeper), mSweepers.end());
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

void CommandManager::OnPause() {
    TellSweepers(&ICommandSweeper::OnPause);
}

void CommandManager::OnBackground() {
    TellSweepers(&ICommandSweeper::OnBackground);
}

void CommandManager::OnForeground() {
    RefreshNetworkState();
    TellSweepers(&ICommandSweeper::OnForeground);
}

void CommandManager::RefreshNetworkState() {
    const int32_t type = ZaziMNetworkUtil::GetConnectionType();
    if (type != mConnectionType) {
        mConnectionType = type;
        if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) {
            server->MessageSend(kMessageConnectionTypeChanged, reinterpret_cast<void*>(static_cast<intptr_t>(type)));
        }
    }
    mOnline = type == Zazi::Network::kConnectionCellular || type == Zazi::Network::kConnectionWifi;
}

kelvstl::string CommandManager::GetCommandName(int32_t typeId) const {
    for (const ICommandSweeper* sweeper : mSweepers) {
        const char* name = sweeper->GetCommandName(typeId);
        if (name && *name) return kelvstl::string(name);
    }
    return kelvstl::string();
}

} // namespace Zazi::RivoriApp::NARC
