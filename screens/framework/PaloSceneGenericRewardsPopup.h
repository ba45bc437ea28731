#pragma once
// What the player has just been given ("Popup_GenericRewards"): coins, bonus-board spins, energy
// and gold-rush games in a first row, items in a second, or an item still locked. The opener
// passes its vector of reward records; the popup frees the records when it unloads and leaves the
// vector empty for the next list. Closing hands the coins shown to the coin counter.
#include "profile/player/PaloGenericRewardInfo.h"
#include "runtime/kelvstl/containers.h"
#include "runtime/kelvstl/string.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class ImageView;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloSceneGenericRewardsPopup : public PaloScreenWidget<PaloSceneGenericRewardsPopup> {
public:
    static constexpr const char* kViewName = "Popup_GenericRewards";

    static bool IsRegistered();

    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;

    int32_t GetOtherRewardCount() const { return mOtherRewardCount; }
    int32_t GetHelperRewardCount() const { return mHelperRewardCount; }
    int32_t GetPendingCoins() const { return mPendingCoins; }
    // The text of a first-row entry: coins short with every digit kept ("999", "1.5K", "1,5 тыс."),
    // "x%d" for spins and energy.
    static kelvstl::string RewardText(int32_t kind, int32_t quantity);

private:
    void AddReward(const PaloGenericRewardInfo& reward);
    palo2d::ui::Widget* AddEntry(palo2d::ui::Widget* templateWidget, palo2d::ui::Layout* row, const char* prefix, int32_t& count);
    void LayoutOtherRewards();
    void LayoutHelperRewards();
    static void SpreadRow(palo2d::ui::Layout* row, const char* prefix, int32_t count);
    void FreeRewards();

    palo2d::ui::Text* mTextPopupTitle = nullptr;
    palo2d::ui::Text* mTextPopupInfo = nullptr;
    palo2d::ui::Text* mTextOtherReward = nullptr;
    palo2d::ui::Text* mTextUsagePU = nullptr;
    palo2d::ui::ImageView* mImagePowerUp = nullptr;
    palo2d::ui::ImageView* mImageSlot = nullptr;
    palo2d::ui::ImageView* mImageLock = nullptr;
    palo2d::ui::Layout* mPanelOtherRewards = nullptr;
    palo2d::ui::Layout* mPanelHelperRewards = nullptr;
    palo2d::ui::Button* mButtonClose = nullptr;
    PaloGenericRewardList* mRewards = nullptr;
    int32_t mOtherRewardCount = 0;
    int32_t mHelperRewardCount = 0;
    int32_t mPendingCoins = 0;
    // The first entry of the first row is a coin amount (written out whole when it is alone).
    bool mFirstOtherRewardIsCoins = false;
};

} // namespace Zazi::RivoriApp
