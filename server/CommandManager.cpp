#include "server/CommandManager.h"

namespace Zazi::RivoriApp::NARC {

CommandManager::CommandManager() { IPlayerCommandQueue::Set(this); }

CommandManager::~CommandManager() {
    if (IPlayerCommandQueue::Get() == this) IPlayerCommandQueue::Set(nullptr);
}

void CommandManager::AddCommand(const PlayerCommand& command) { mQueued.push_back(command); }

void CommandManager::CreateAndAddCommand(int32_t typeId) { AddCommand(PlayerCommand(typeId)); }

} // namespace Zazi::RivoriApp::NARC
