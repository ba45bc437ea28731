#pragma once
// The game played without a window: a session set up the way a player would set one up (three
// power-ups equipped, a finisher selected, one-touch control) and whole timed games played by
// the computer, with their results printed.
#include <cstdint>
#include <cstdio>

namespace Zazi::VududaDezor {
class FervoGameSession;
}

namespace Zazi::RivoriApp {

// Equips the first three power-ups and selects the first finisher that the program has
// effects for, and switches the session to one-touch control. The helper definitions must
// be loaded.
void SetUpHeadlessSession(VududaDezor::FervoGameSession& session);

// Plays the games with seeds firstSeed, firstSeed + 1, ... and prints each result and the
// totals. 0 when every game reached its end. With a record path the last game is written there
// as a record file (1, with a message, when it cannot be).
int PlayHeadlessGames(uint32_t firstSeed, int32_t games, std::FILE* out, const char* recordPath = nullptr);

} // namespace Zazi::RivoriApp
