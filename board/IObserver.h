#pragma once
// Told by the game core's observed objects (matrix, queue, hold and others) that they changed.
#include <cstdint>

namespace Zazi::RivoriBaseApp {

class IObserver {
public:
    virtual ~IObserver() = default;
    virtual void OnNotify(int32_t changeCode) = 0;
};

} // namespace Zazi::RivoriBaseApp
