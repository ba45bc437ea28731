#pragma once
// The level display nested in the unified header.
#include "screens/framework/IPaloHeaderWidgets.h"
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class Text;
}

namespace Zazi::RivoriApp {

class PaloLayerProgressTimer;

// Stand-in until the menu screens land (the header's level purse): it shows the player's level
// and the experience ring from the wallet counters; its button opens nothing and no experience
// flies into the ring.
class PaloLayerLevelPurse : public PaloScreenWidget<PaloLayerLevelPurse>, public IPaloHeaderPurse {
public:
    // The ring's colour in the big-icon layout.
    static constexpr uint8_t kRingColour[3] = {19, 200, 202};
    // The last level has no next one: its ring counts against a goal of 1.
    static constexpr int32_t kLastLevelIndex = 199;

    static bool IsRegistered();
    // The ring's whole percent of experience x towards goal: clamped to 0..100; a goal of 0 or
    // less (a record without one) shows a full ring.
    static int32_t RingPercent(int32_t xp, int32_t goal);

    void Refresh() override;
    palo2d::ui::Button* GetHeaderButton() const override { return mButton; }
    void LoadMembers() override;

private:
    palo2d::ui::Button* mButton = nullptr;
    palo2d::ui::Text* mLevel = nullptr;
    PaloLayerProgressTimer* mProgress = nullptr;
    bool mLayoutSet = false;
};

} // namespace Zazi::RivoriApp
