#pragma once
// Keys of an attached keyboard or game controller as engine actions, in the normal touch mode
// only. Codes are taken as the keyboard module delivers them: the desktop's SDL key codes
// (arrows, Z/X/C), the digits, Return, space, '*' and '#', and the game controller's codes
// 0xF042 to 0xF04B. A code without an action sends nothing.
#include "app/IKeyboardReceiver.h"

#include <cstdint>

namespace Zazi::RivoriApp {

class RivoriKeyController : public IKeyboardReceiver {
public:
    ~RivoriKeyController() override = default;
    void OnKeyDown(int32_t key) override;
    // Only the soft-drop keys act on release: they end the soft drop.
    void OnKeyUp(int32_t key) override;
};

} // namespace Zazi::RivoriApp
