#pragma once
// The level display nested in the unified header.
#include "screens/framework/IPaloHeaderWidgets.h"
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class Text;
}

namespace Zazi::RivoriApp {

// Stand-in until the menu screens land: it shows the player's level from the wallet counters; its
// button opens nothing and it draws no experience ring.
class PaloLayerLevelPurse : public PaloScreenWidget<PaloLayerLevelPurse>, public IPaloHeaderPurse {
public:
    static bool IsRegistered();

    void Refresh() override;
    palo2d::ui::Button* GetHeaderButton() const override { return mButton; }
    void LoadMembers() override;

private:
    palo2d::ui::Button* mButton = nullptr;
    palo2d::ui::Text* mLevel = nullptr;
};

} // namespace Zazi::RivoriApp
