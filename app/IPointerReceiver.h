#pragma once
// A receiver of pointer events on the 3D side. Each operation answers true when it consumes
// the event, which ends the event's delivery to the receivers after it.
#include <cstdint>

namespace Zazi::RivoriApp {

class IPointerReceiver {
public:
    virtual ~IPointerReceiver() = default;
    virtual bool OnPointerDown(int32_t x, int32_t y) = 0;
    virtual bool OnPointerMove(int32_t x, int32_t y) = 0;
    virtual bool OnPointerUp(int32_t x, int32_t y) = 0;
    virtual bool OnPointerCancel(int32_t x, int32_t y) = 0;
    // Every receiver answers true.
    virtual bool AcceptsPointers() const { return true; }
};

} // namespace Zazi::RivoriApp
