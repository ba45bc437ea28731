/*
 * Gives the cheats their side effects and puts a table of cheats into the container. Each override
 * lets the base Cheat handle the change first and then passes it on, to the message server for the
 * piece cheats or to the social-platform manager for the simulated outages. The quadrel filter and
 * the all-clear cheat exclude each other: activating one deactivates its counterpart before
 * announcing itself.
 */
#include "devtools/DebugCheats.h"

#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "services/social/RivoriSPManager.h"

namespace Zazi::RivoriApp {

namespace {

// The payload points to a local byte that is gone once this returns, so a receiver has to read it
// during the send and must not keep the pointer.
void SendCheatState(unsigned int id, bool on) {
    Messaging::Server* server = GameFoundation::GameMessaging::GetServer();
    if (!server) return;
    uint8_t state = on ? 1 : 0;
    server->MessageSend(id, &state);
}

// The other piece cheat goes off before this one comes on; an id nobody registered is skipped.
void DeactivateCheat(int32_t id) {
    if (!GameFoundation::CheatContainer::HasInstance()) return;
    if (GameFoundation::Cheat* other = GameFoundation::CheatContainer::GetInstance()->Find(id)) other->Deactivate();
}

} // namespace

void SlowDownQuadrelCheat::Activate(int32_t value) {
    Cheat::Activate(value);
    SendCheatState(kMsgSlowDownQuadrelCheat, true);
}

void SlowDownQuadrelCheat::Deactivate() {
    Cheat::Deactivate();
    SendCheatState(kMsgSlowDownQuadrelCheat, false);
}

void QuadrelFilterCheat::Activate(int32_t value) {
    Cheat::Activate(value);
    // The other cheat, if registered, is deactivated whether or not it was on, so 551 with 0 goes
    // out before each 550 with 1. Neither Deactivate touches the counterpart, so the two cannot
    // call each other in a loop.
    DeactivateCheat(kCheatAllClearTriple);
    SendCheatState(kMsgQuadrelFilterCheat, true);
}

void QuadrelFilterCheat::Deactivate() {
    Cheat::Deactivate();
    SendCheatState(kMsgQuadrelFilterCheat, false);
}

void AllClearTripleCheat::Activate(int32_t value) {
    Cheat::Activate(value);
    DeactivateCheat(kCheatQuadrelFilter);
    SendCheatState(kMsgAllClearTripleCheat, true);
}

void AllClearTripleCheat::Deactivate() {
    Cheat::Deactivate();
    SendCheatState(kMsgAllClearTripleCheat, false);
}

void SimulateServerConnectionLostCheat::Activate(int32_t value) {
    Cheat::Activate(value);
    RivoriSPManager::GetInstance()->SetServerReachable(false);
}

void SimulateServerConnectionLostCheat::Deactivate() {
    Cheat::Deactivate();
    RivoriSPManager::GetInstance()->SetServerReachable(true);
}

void SimulateNetworkConnectionLostCheat::Activate(int32_t value) {
    Cheat::Activate(value);
    RivoriSPManager::GetInstance()->SetForcedOffline(true);
}

void SimulateNetworkConnectionLostCheat::Deactivate() {
    Cheat::Deactivate();
    RivoriSPManager::GetInstance()->SetForcedOffline(false);
}

void RegisterDebugCheats() {
    using Create = GameFoundation::Cheat* (*)();
    struct CheatRow {
        int32_t mId;
        int32_t mFlag;
        Create mCreate;
    };
    auto plain = []() -> GameFoundation::Cheat* { return new GameFoundation::Cheat(); };
    // The rows hold creator functions rather than cheats, so the objects are made during
    // registration, in table order; plain serves the ids that need no effect of their own.
    static const CheatRow kCheats[] = {
        {kCheatSlowDownQuadrel, 1, []() -> GameFoundation::Cheat* { return new SlowDownQuadrelCheat(); }},
        {kCheatQuadrelFilter, 1, []() -> GameFoundation::Cheat* { return new QuadrelFilterCheat(); }},
        {kCheatAllClearTriple, 0, []() -> GameFoundation::Cheat* { return new AllClearTripleCheat(); }},
        {3001, 0, plain},
        {3000, 0, plain},
        {1003, 1, plain},
        {1004, 0, plain},
        {1005, 0, plain},
        {kCheatServerConnectionLost, 0, []() -> GameFoundation::Cheat* { return new SimulateServerConnectionLostCheat(); }},
        {kCheatNetworkConnectionLost, 0, []() -> GameFoundation::Cheat* { return new SimulateNetworkConnectionLostCheat(); }},
        {3005, 0, plain},
        {1006, 0, plain},
        {3006, 0, plain},
        {1, 0, plain},
        {kCheatActivateFervoPowerUp, 1, []() -> GameFoundation::Cheat* { return new ActivateFervoPowerUpCheat(); }},
    };
    for (const CheatRow& row : kCheats) {
        // For id 3008, 3008 / 10 = 300 and 300 % 10 = 0, while 3008 % 10 = 8, so the code is 9, 0,
        // 8.
        const int32_t code[3] = {'9', '0' + (row.mId / 10) % 10, '0' + row.mId % 10};
        GameFoundation::Cheat* cheat = row.mCreate();
        // Out of memory: the cheats registered so far stay.
        if (!cheat) return;
        cheat->Init(row.mId, code, 3, row.mFlag);
        GameFoundation::CheatContainer::GetInstance()->Add(cheat);
    }
}

} // namespace Zazi::RivoriApp
