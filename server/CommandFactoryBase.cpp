/*
 * Puts the factory on the list that CommandManager::CreateCommand asks in turn.
 */
#include "server/CommandFactoryBase.h"

#include "server/CommandManager.h"

namespace Zazi::RivoriApp::NARC {

void CommandFactoryBase::Register() { CommandManager::GetInstance()->RegisterFactory(this); }

} // namespace Zazi::RivoriApp::NARC
