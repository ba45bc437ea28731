#pragma once
// Anything that takes numbered game actions: the engine, its states and every controller link.
#include <cstdint>

namespace Zazi::RivoriCore {

class IGameActionReceiver {
public:
    virtual ~IGameActionReceiver() {}
    virtual bool IsActionAllowed(uint32_t actionId) = 0;
    // The payload may be null; what the result means is up to the receiver.
    virtual int32_t HandleAction(uint32_t actionId, void* payload) = 0;
};

} // namespace Zazi::RivoriCore
