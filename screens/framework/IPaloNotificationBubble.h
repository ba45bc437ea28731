#pragma once
// An entry of the main menu that carries a notification bubble, as the menu's center console
// switches it: the console sits beside the entries' own screens and reaches them only through this.
#include <cstdint>

namespace Zazi::RivoriApp {

class IPaloNotificationBubble {
public:
    virtual ~IPaloNotificationBubble() = default;
    // 1 shows the bubble, any other value hides it.
    virtual void SetNotificationBubble(int32_t on) = 0;
};

} // namespace Zazi::RivoriApp
