#include "server/CheckFileVersionsOnlySweeper.h"

namespace Zazi::RivoriApp::NARC {

CheckFileVersionsOnlySweeper::~CheckFileVersionsOnlySweeper() {
    if (CommandManager::HasInstance()) CommandManager::GetInstance()->UnregisterSweeper(this);
}

void CheckFileVersionsOnlySweeper::Init() {
    CommandManager::GetInstance()->RegisterSweeper(this);
    StartHashing();
}

const char* CheckFileVersionsOnlySweeper::GetCommandName(int32_t typeId) const {
    return typeId == kCheckFileVersionsType ? "checkFileVersions" : "";
}

void CheckFileVersionsOnlySweeper::OnForeground() { StartHashing(); }

void CheckFileVersionsOnlySweeper::StartHashing() {
    if (mHasher) mHasher->StartLocalFileHash();
}

} // namespace Zazi::RivoriApp::NARC
