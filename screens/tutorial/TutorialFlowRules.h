#pragma once
// The game's table of tutorial rules: for each screen, the flows that may start when it opens, in
// the order they are tried (see `FTUEManager`). Each flow is one rule line here; the rules read
// the player's progress through the helpers below.
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp::Scripting {

class FTUEManager;

// Adds every rule of the game to the manager.
void RegisterTutorialFlowRules(FTUEManager& manager);

namespace TutorialProgress {

int32_t LifetimeGames();
int32_t LevelIndex();
int32_t Spins();
// The session's game mode (0 single player, 3 battle, ...); 0 without a session.
int32_t GameMode();
bool IsOnline();
// Any bit of the tutorial's A/B kill-switch mask is set.
bool AnyTutorialSwitch();
// The data store's integer, or the fallback when the key is absent.
int32_t IntOr(const char16_t* key, int32_t fallback);
bool BoolOr(const char16_t* key, bool fallback);
// The switched key's value while a kill-switch bit is set, the plain key's otherwise (absent: 0).
int32_t SwitchedCount(const char16_t* plainKey, const char16_t* switchedKey);

} // namespace TutorialProgress

} // namespace Zazi::RivoriApp::Scripting
