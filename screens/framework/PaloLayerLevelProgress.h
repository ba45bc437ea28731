#pragma once
// One marker of the row of ten levels in the next-level popup: the level's number.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace Zazi::RivoriApp {

// Stand-in until the menu screens' level widgets land: the marker shows the level's number
// only, with no reached or current look.
class PaloLayerLevelProgress : public PaloScreenWidget<PaloLayerLevelProgress> {
public:
    static bool IsRegistered();
    void SetLevel(int32_t level);
    int32_t GetLevel() const { return mLevel; }

private:
    int32_t mLevel = 0;
};

} // namespace Zazi::RivoriApp
