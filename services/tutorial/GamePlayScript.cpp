/*
 * Opens the menus at the start of a game once the profile holds the welcome unlock; without a
 * profile, or before the welcome, nothing is granted.
 */
#include "services/tutorial/GamePlayScript.h"

#include "profile/player/NetworkUserProfile.h"
#include "screens/framework/PaloSceneHelpers.h"

#include <cstdint>

namespace Zazi::RivoriApp::Scripting::GamePlay {

namespace {
constexpr int32_t kUnlockWelcomeDone = 1022;
constexpr int32_t kUnlockMenus = 1024;
} // namespace

void GamePlayScript::Start() {
    NetworkUserProfile* profile = PaloSceneHelpers::GetNetworkUserProfile();
    if (profile && profile->IsUnlocked(kUnlockWelcomeDone)) profile->AddUnlock(kUnlockMenus);
}

} // namespace Zazi::RivoriApp::Scripting::GamePlay
