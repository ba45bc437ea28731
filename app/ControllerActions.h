#pragma once
// How the input controllers reach the game core: engine actions sent synchronously on the
// engine server with a pointer to one 32-bit integer.
#include <cstdint>

namespace Zazi::RivoriApp::ControllerActions {

// Nothing is sent while no game runs (no engine server).
void Send(uint32_t action, int32_t payload);

// A shift carries the game core's direction (RivoriCore::kDirectionRight or kDirectionLeft).
// Rotation: 0 turns to the next orientation, 1 to the previous one.
constexpr int32_t kRotateNext = 0;
constexpr int32_t kRotatePrevious = 1;
// Soft drop: 0 on, 1 off.
constexpr int32_t kSoftDropOn = 0;
constexpr int32_t kSoftDropOff = 1;
constexpr int32_t kHoldFirstFreeSlot = -1;
constexpr int32_t kHoldSlot0 = 0;

} // namespace Zazi::RivoriApp::ControllerActions
