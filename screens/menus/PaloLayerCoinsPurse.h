#pragma once
// The coin display nested in the unified header.
#include "screens/framework/IPaloHeaderWidgets.h"
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class ImageView;
class Text;
}

namespace Zazi::RivoriApp {

// It shows the player's coins from the wallet counters and flies coins into its icon on a gain
// (872), the number moving to the new total as the first coin lands (873); its button opens the
// store at its Coins tab, or the no-internet popup while offline. The number jumps to the new
// total instead of counting up.
class PaloLayerCoinsPurse : public PaloScreenWidget<PaloLayerCoinsPurse>, public IPaloHeaderPurse {
public:
    static constexpr unsigned int kMsgCoinsArrived = 873;
    static constexpr unsigned int kMsgCoinsLanded = 874;
    static constexpr int32_t kFlyingCoins = 7;
    static constexpr const char* kCreditSound = "SFX_UI_CoinsCredit";
    static constexpr unsigned int kMsgStoreSection = 960;
    static constexpr const char* kStoreView = "ShopView";

    static bool IsRegistered();

    // The coin count with the language's digit-group separator.
    void Refresh() override;
    // The count in the new language's number format.
    void OnLanguageChanged() override { Refresh(); }
    palo2d::ui::Button* GetHeaderButton() const override { return mButton; }
    void LoadMembers() override;
    void OnViewUnload() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

private:
    // The flock of coins from the screen point to the icon.
    void FlyCoins(float x, float y);

    palo2d::ui::Button* mButton = nullptr;
    palo2d::ui::Text* mCoins = nullptr;
    palo2d::ui::ImageView* mCoinImage = nullptr;
    bool mListening = false;
};

} // namespace Zazi::RivoriApp
