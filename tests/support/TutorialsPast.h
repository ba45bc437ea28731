#pragma once
// Marks the player as past the tutorials of the menus and of the games after the first, for the
// window tests that play the game's screens and games as such a player does: the main menu's
// and the daily challenges' tutorials, the second game's module and the frenzy, golden-mino,
// hold and cycle prompts. The later menu tutorials' marks are left alone: they also change what
// their screens show, and those tutorials wait for progress these tests do not make.
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"

#include <cstdint>

namespace TestSupport {

inline void MarkTutorialsPast() {
    Zazi::RivoriApp::UserProfile* user = Zazi::RivoriApp::UserProfile::HasInstance() ? Zazi::RivoriApp::UserProfile::GetInstance() : nullptr;
    Zazi::RivoriApp::NetworkUserProfile* player = user ? user->GetNetworkUserProfile() : nullptr;
    if (!player) return;
    for (int32_t id : {1023, 1146, 1025, 1030, 1141, 1156, 1157}) player->AddUnlock(id);
}

} // namespace TestSupport
