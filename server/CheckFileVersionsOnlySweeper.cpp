/*
 * Narrows a general command sweeper to one command type and ties a local hashing pass to its start
 * and to each return to the foreground.
 */
#include "server/CheckFileVersionsOnlySweeper.h"

namespace Zazi::RivoriApp::NARC {

void CheckFileVersionsOnlySweeper::Init() {
    mSweeperName = "CheckFileVersionsOnlySweeper";
    SetTypeRange(kCheckFileVersionsType, kCheckFileVersionsType);
    mAnswer.Clear();
    CreateHandler();
    StartHashing();
}

bool CheckFileVersionsOnlySweeper::TakesType(int32_t typeId) const { return HasStutsRub() && HandlesType(typeId); }

void CheckFileVersionsOnlySweeper::OnResume() {
    // With any other interval in use, resuming causes no early sweep.
    if (mUsesDefaultInterval) SweepNow();
}

void CheckFileVersionsOnlySweeper::OnForeground() { StartHashing(); }

void CheckFileVersionsOnlySweeper::StartHashing() {
    if (mHasher) mHasher->StartLocalFileHash();
}

} // namespace Zazi::RivoriApp::NARC
