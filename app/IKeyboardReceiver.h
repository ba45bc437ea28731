#pragma once
// A receiver of key events; every registered receiver sees every event.
#include <cstdint>

namespace Zazi::RivoriApp {

class IKeyboardReceiver {
public:
    virtual ~IKeyboardReceiver() = default;
    virtual void OnKeyDown(int32_t key) = 0;
    // The keyboard module raises only down followed by up; the other two stay empty.
    virtual void OnKeyRepeat(int32_t /*key*/) {}
    virtual void OnKeyUp(int32_t key) = 0;
    virtual void OnKeyOther(int32_t /*key*/) {}
    // Once per frame from the game-play state.
    virtual void Update(int64_t /*nowMs*/, int64_t /*deltaMs*/) {}
};

} // namespace Zazi::RivoriApp
