#pragma once
// The coin display nested in the unified header.
#include "screens/framework/IPaloHeaderWidgets.h"
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class Text;
}

namespace Zazi::RivoriApp {

// Stand-in until the store subsystem lands: it shows the player's coins from the wallet counters;
// its button opens no shop and no coins fly in on a gain.
class PaloLayerCoinsPurse : public PaloScreenWidget<PaloLayerCoinsPurse>, public IPaloHeaderPurse {
public:
    static bool IsRegistered();

    // The coin count with the language's digit-group separator.
    void Refresh() override;
    palo2d::ui::Button* GetHeaderButton() const override { return mButton; }
    void LoadMembers() override;

private:
    palo2d::ui::Button* mButton = nullptr;
    palo2d::ui::Text* mCoins = nullptr;
};

} // namespace Zazi::RivoriApp
