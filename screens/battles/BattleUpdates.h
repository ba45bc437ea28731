#pragma once
// A battle's update as the game server takes it (updateBattle): the battle copied whole into the
// command, queued, and sent at once unless the server asked for a slower pace.
#include <cstdint>

namespace Zazi::RivoriApp {

struct Battle;

// Queues an updateBattle of the type (a BattleUpdateType) carrying the battle's id, flags and both
// sides; nothing without a command layer. The answer is heard (ListenForBattleAnswers).
void QueueBattleUpdate(const Battle& battle, int32_t updateType);

// From now on for the whole run, the game server's answers to battle updates (812) settle the
// result of the battle being played, whichever screen shows when they come: the answer to a game
// just played may arrive before the battle's end screen does.
void ListenForBattleAnswers();

} // namespace Zazi::RivoriApp
