#pragma once
// The popup ("Popup_NeedMoreCoins") a screen opens when the player lacks coins (mode 0, the
// callers pass no data), energy (1), asks about energy (2) or lacks tournament tickets (3): it
// offers the fitting shop item for real money and, where the ad network allows it, a rewarded
// video. A purchase of the offered item closes it; its close button leaves it.
#include "screens/framework/PaloScreenWidget.h"

#include <memory>

namespace palo2d::ui {
class Button;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class ShopItemData;

class PaloSceneNeedMoreCoinsAndEnergyPopUp : public PaloScreenWidget<PaloSceneNeedMoreCoinsAndEnergyPopUp> {
public:
    static constexpr const char* kSceneFile = "Scene_Store/Popup_NeedMoreCoins.csb";
    static constexpr const char* kViewName = "Popup_NeedMoreCoins";
    static constexpr int32_t kModeCoins = 0;
    static constexpr int32_t kModeEnergy = 1;
    static constexpr int32_t kModeEnergyAsked = 2;
    static constexpr int32_t kModeTickets = 3;
    static constexpr unsigned int kMsgVideoCoins = 542;
    static constexpr unsigned int kMsgVideoEnergy = 543;

    static bool IsReaderRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void OnViewHidden() override;
    bool HandleMessage(unsigned int id, void* data) override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    void SetUpOffer();
    int32_t GetMode() const { return mMode; }
    const std::shared_ptr<ShopItemData>& GetOfferedItem() const { return mItem; }
    const kelvstl::string& GetPlayedAnimation() const { return mPlayed; }
    palo2d::ui::Button* GetBuyButton() const { return mBuy; }
    palo2d::ui::Button* GetWatchButton() const { return mWatch; }
    palo2d::ui::Button* GetCloseButton() const { return mClose; }

private:
    void ApplyMode(int32_t mode, bool energyFull);

    palo2d::ui::Text* mPrice = nullptr;
    palo2d::ui::Button* mBuy = nullptr;
    palo2d::ui::Button* mWatch = nullptr;
    palo2d::ui::Button* mClose = nullptr;
    palo2d::ui::Text* mTitle = nullptr;
    palo2d::ui::Text* mDescription = nullptr;
    palo2d::ui::Text* mValue = nullptr;
    palo2d::ui::Text* mCoinValue = nullptr;
    std::shared_ptr<ShopItemData> mItem;
    int32_t mMode = 0;
    kelvstl::string mPlayed;
};

} // namespace Zazi::RivoriApp
