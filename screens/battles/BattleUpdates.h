#pragma once
// A battle's update as the game server takes it (updateBattle): the battle copied whole into the
// command, queued, and sent at once unless the server asked for a slower pace.
#include <cstdint>

namespace Zazi::RivoriApp {

struct Battle;

// Queues an updateBattle of the type (a BattleUpdateType) carrying the battle's id, flags and both
// sides; nothing without a command layer.
void QueueBattleUpdate(const Battle& battle, int32_t updateType);

} // namespace Zazi::RivoriApp
