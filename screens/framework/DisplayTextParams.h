#pragma once
// What a circular progress widget shows (PaloLayerProgressTimer): the end-of-game, level-up and
// purse screens fill the fields they need and hand the record over with a layout number.
#include "palo/runtime/Colors.h"
#include "runtime/kelvstl/string.h"

#include <cstdint>

namespace Zazi::RivoriApp {

struct DisplayTextParams {
    kelvstl::string backgroundImage;  // sprite-frame name
    kelvstl::string title;
    uint8_t titleIsRaw = 1;  // 1: shown as it is; 0: a string id of the current language
    kelvstl::string bigIcon;    // sprite-frame name
    kelvstl::string smallIcon;  // sprite-frame name
    kelvstl::string iconText;
    uint8_t iconTextIsRaw = 1;
    float percentage = 0;
    palo2d::Color3B ringColour = palo2d::Color3B(255, 255, 255);
};

} // namespace Zazi::RivoriApp
