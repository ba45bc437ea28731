#pragma once
// What a circular progress widget shows, as the end-of-game, level-up and purse screens describe
// it: a plain record copied by value.
#include "palo/runtime/Colors.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

struct DisplayTextParams {
    // Sprite-frame names.
    kelvstl::string backgroundImage;
    // Shown as it is while titleIsRaw is 1; a string id of the current language while it is 0.
    // Raw by default, so that an empty title stays empty instead of being looked up.
    kelvstl::string title;
    uint8_t titleIsRaw = 1;
    kelvstl::string bigIcon;
    kelvstl::string smallIcon;
    kelvstl::string iconText;
    uint8_t iconTextIsRaw = 1;
    float percentage = 0.0f;
    palo2d::Color3B ringColour{255, 255, 255};
};

} // namespace Zazi::RivoriApp
