#pragma once
// One card of the skill stages' strip in the next-level popup: the stage's name and its levels.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// Stand-in until the menu screens' level widgets land: the card shows the stage's name and
// first level only, with no badge.
class PaloLayerLevelCard : public PaloScreenWidget<PaloLayerLevelCard> {
public:
    static bool IsRegistered();
    void SetCardIndex(int32_t index);
    int32_t GetCardIndex() const { return mIndex; }

private:
    int32_t mIndex = -1;
};

} // namespace Zazi::RivoriApp
