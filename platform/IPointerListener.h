#pragma once
// What the touch-screen module calls for every pointer event: listeners are called in the
// order they were added, each with the module, the pointer's id and its position in screen
// pixels of the interface orientation.
#include <cstdint>

namespace Zazi::Brasq {

class ITouchscreen;

class IPointerListener {
public:
    virtual ~IPointerListener() = default;
    virtual void OnPointerDown(ITouchscreen* source, int32_t pointerId, float x, float y) = 0;
    virtual void OnPointerMove(ITouchscreen* source, int32_t pointerId, float x, float y) = 0;
    virtual void OnPointerUp(ITouchscreen* source, int32_t pointerId, float x, float y) = 0;
    virtual void OnPointerCancel(ITouchscreen* source, int32_t pointerId, float x, float y) = 0;
};

} // namespace Zazi::Brasq
