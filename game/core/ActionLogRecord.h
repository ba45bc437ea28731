#pragma once
// The action log's byte layout, shared by its reader, its writer and the two controllers.
//
// A log is the 32-bit seed of the game's start action followed by one 4-byte record per player
// action: offset from 1000, the low byte of the action's value, and the 16-bit index of the
// engine step it happened in. Everything is little-endian; there is no header and no length,
// so the reader checks the whole structure before it takes a log.
#include "game/core/EngineMessages.h"

#include <cstdint>

namespace Zazi::RivoriCore {

struct ActionLogRecord {
    uint8_t mOffset = 0;    // action id - kEngineActionFirst
    uint8_t mParameter = 0; // low 8 bits of the action's value
    uint16_t mTick = 0;     // engine steps made before the action
};

// The player's actions are the engine's action range (kEngineActionFirst to kEngineActionLast);
// kMsgActionStartGame carries the seed.
constexpr int32_t kActionLogSeedSize = 4;
constexpr int32_t kActionLogRecordSize = 4;
constexpr int32_t kActionLogMaxRecords = 3600;
// The whole log a game can write: the seed and every record.
constexpr int32_t kActionLogCapacity = kActionLogSeedSize + kActionLogMaxRecords * kActionLogRecordSize;
// The tick field is 16 bits wide; a step beyond this cannot be written without wrapping.
constexpr uint32_t kActionLogMaxTick = 0xFFFFu;

// Only the player's own actions are recorded, and only those are replaced during playback.
inline constexpr bool IsPlayerActionId(uint32_t actionId) {
    return actionId >= kEngineActionFirst && actionId <= kEngineActionLast;
}

// The lines-clear switch carries its value in the payload pointer word itself; reading through
// that pointer would fault.
inline constexpr bool IsPayloadWordAction(uint32_t actionId) { return actionId == kMsgActionLinesClearSwitch; }

// The lock-down notice points at a record that lives only for the send and starts with a
// reference: it carries no number, and the log keeps none for it, so that one seeded game always
// writes the same log.
inline constexpr bool IsPayloadWithoutValue(uint32_t actionId) { return actionId == kMsgQuadrelLockedDown; }

} // namespace Zazi::RivoriCore
