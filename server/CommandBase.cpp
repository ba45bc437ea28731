#include "server/CommandBase.h"

#include "server/CommandManager.h"

namespace Zazi::RivoriApp::NARC {

bool CommandBase::IsSameCommand(const CommandBase& other) const { return other.mTypeId == mTypeId; }

bool CommandBase::Merge(CommandBase&) { return false; }

kelvstl::string16 CommandBase::DebugText() const { return kelvstl::string16(); }

kelvstl::string CommandBase::GetName() const { return CommandManager::GetInstance()->GetCommandName(mTypeId); }

void CommandBase::ReadFromStore(Json::JsonDomNode*) {}

void CommandBase::HandleResponse(int32_t, Json::JsonDomNode*) {}

} // namespace Zazi::RivoriApp::NARC
