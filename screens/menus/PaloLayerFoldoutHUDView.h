#pragma once
// The main menu's button strip: the shop (or its discount variant), the bonus board with its
// new-spins badge, free coins through a rewarded video or the offer wall, the limited offer and
// the events popup. Coins awarded through an ad rise from its free-coins picture.
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class Button;
class Layout;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerGenericSizeTweener;

class PaloLayerFoldoutHUDView : public PaloScreenWidget<PaloLayerFoldoutHUDView> {
public:
    static constexpr const char* kSceneFile = "Scene_CoverFlow/Layer_CoverFlow_FoldoutHUD.csb";
    static constexpr const char* kPlacementFreeCoins = "REWARD_COINS";
    static constexpr const char* kFreeCoinsOn = "animation_FreeCoinON";
    static constexpr const char* kFreeCoinsOff = "animation_FreeCoinOFF";
    static constexpr const char* kEventsButtonFrame = "HolidayTournament_Menu/Button_CoverflowEvents.png";
    static constexpr const char* kShopView = "ShopView";
    static constexpr const char* kBonusBoardView = "BonusFervoBoard";
    // Coins awarded through the offer wall, through a rewarded video; bonus spins (un)available.
    static constexpr unsigned int kMsgOfferWallCoins = 539;
    static constexpr unsigned int kMsgVideoCoins = 542;
    static constexpr unsigned int kMsgBonusSpins = 970;
    static constexpr int32_t kDiscountCategory = 8;
    static constexpr int32_t kUnlockBonusBoard = 1155;

    static bool IsRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // The coins rise from the free-coins picture with a "+amount" text; without the picture
    // there is no point to rise from, and nothing is shown.
    void ShowCoinRollUp(int32_t amount);
    bool IsFreeCoinsOfferOn() const { return mFreeCoinsOn; }

private:
    void RefreshBonusButton();
    void PlayFreeCoinsAnimation(int32_t which);

    palo2d::ui::Button* mButtonBonus = nullptr;
    palo2d::ui::Button* mButtonShop = nullptr;
    palo2d::ui::Button* mButtonShopDiscount = nullptr;
    PaloLayerGenericSizeTweener* mSpinsBadge = nullptr;
    palo2d::ui::Button* mButtonFreeCoins = nullptr;
    palo2d::ui::Button* mButtonLimitedOffer = nullptr;
    palo2d::ui::Layout* mPanelDiscount = nullptr;
    palo2d::ui::Button* mButtonEvents = nullptr;
    bool mFreeCoinsOn = false;
};

} // namespace Zazi::RivoriApp
