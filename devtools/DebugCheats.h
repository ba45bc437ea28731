#pragma once
// The game's developer cheats: the registry's table, and the cheats whose switching has an
// effect of its own (piece filters, a slow piece, a lost server or network). The effects go out
// as game messages or to the social-platform manager; a cheat only remembers its state.
#include "data/json/CheatContainer.h"

#include <cstdint>

namespace Zazi::RivoriApp {

constexpr int32_t kCheatSlowDownQuadrel = 1000;
constexpr int32_t kCheatQuadrelFilter = 1001;
constexpr int32_t kCheatAllClearTriple = 1002;
constexpr int32_t kCheatServerConnectionLost = 3003;
constexpr int32_t kCheatNetworkConnectionLost = 3004;
constexpr int32_t kCheatActivateFervoPowerUp = 3008;

// Game messages the piece cheats send, synchronously, with a pointer to one byte: 1 on, 0 off.
constexpr unsigned int kMsgQuadrelFilterCheat = 550;
constexpr unsigned int kMsgAllClearTripleCheat = 551;
constexpr unsigned int kMsgSlowDownQuadrelCheat = 552;

class SlowDownQuadrelCheat : public GameFoundation::Cheat {
public:
    void Activate(int32_t value) override;
    void Deactivate() override;
};

// Switching it on switches the all-clear cheat off first (its off message goes out first).
class QuadrelFilterCheat : public GameFoundation::Cheat {
public:
    void Activate(int32_t value) override;
    void Deactivate() override;
};

// Switching it on switches the piece-filter cheat off first.
class AllClearTripleCheat : public GameFoundation::Cheat {
public:
    void Activate(int32_t value) override;
    void Deactivate() override;
};

// On: the game server counts as unreachable; off: reachable again.
class SimulateServerConnectionLostCheat : public GameFoundation::Cheat {
public:
    void Activate(int32_t value) override;
    void Deactivate() override;
};

// On: the connection is forced offline; off: the forced state is cleared.
class SimulateNetworkConnectionLostCheat : public GameFoundation::Cheat {
public:
    void Activate(int32_t value) override;
    void Deactivate() override;
};

// A state only: nothing in the game reads it yet.
class ActivateFervoPowerUpCheat : public GameFoundation::Cheat {};

// Adds the game's cheats to the container, in the registry's order, after the base application's
// own (id 0). Each code is "9" and the last two digits of the id.
void RegisterDebugCheats();

} // namespace Zazi::RivoriApp
