/*
 * Keeps the level number and writes it as plain digits into a text looked up on each call.
 */
#include "screens/framework/PaloLayerLevelProgress.h"

#include "palo/widgets/Text.h"

#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerLevelProgress);

bool PaloLayerLevelProgress::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerLevelProgress.className.empty(); }

void PaloLayerLevelProgress::SetLevel(int32_t level) {
    mLevel = level;
    // The longest value, "-2147483648", takes 12 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", level);
    if (auto* label = FindMember<palo2d::ui::Text>("Text_Level")) label->setString(text, true);
}

} // namespace Zazi::RivoriApp
