#pragma once
// What an application state asks of each of its 3D-side views: initialise, activate, tick,
// close, deactivate and release. The board kit's view base answers it.
#include <cstdint>

namespace Zazi::RivoriApp {

class IGameStateView {
public:
    virtual ~IGameStateView() = default;
    virtual bool IsInitialised() const = 0;
    virtual void Init() = 0;
    virtual void Activate() = 0;
    virtual void Tick(int32_t nowMs, int32_t deltaMs) = 0;
    virtual bool IsClosed() const = 0;
    // Closes at once, without a transition.
    virtual void Close() = 0;
    virtual bool IsActive() const = 0;
    virtual void Deactivate() = 0;
    virtual void Release() = 0;
};

} // namespace Zazi::RivoriApp
