#pragma once
// The strip at the top of the battles lobby and of the battle end screen: the back button (the
// strip covers the shared header's), the player's trophies
// with an arrow when they changed, a notice while a tier rise waits to be shown, the store button
// or, while the store has discounts for it, the discount panel, and the button to the battle
// leaderboard (or to the tier information once its tutorial has been seen). It keeps nothing of
// its own: every refresh reads the profile, the tiers and the store anew.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class Layout;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerGenericSizeTweener;

class PaloLayerBattlesLobbyHeader : public PaloScreenWidget<PaloLayerBattlesLobbyHeader> {
public:
    static constexpr const char* kSceneFile = "Scene_Battles/Layer_Battles_LobbyHeader.csb";
    static constexpr const char* kShopView = "ShopView";
    static constexpr const char* kLeaderboardView = "PaloSceneBattlesLeaderboard";
    static constexpr const char* kTierInfoView = "BattlesTierInfo";
    // The store's category whose items are the battles' discounts.
    static constexpr int32_t kDiscountCategory = 8;
    // Given by the battle-leaderboard tutorial: from then on a pending rise opens the tier information.
    static constexpr int32_t kUnlockTierInfo = 1135;

    static bool IsRegistered();
    // A tier or sub-tier rise the player has not been shown yet.
    static bool HasPendingTierRise();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // Trophies, the pending-rise notice and the store or discount panel, from the models.
    void Refresh();

    palo2d::ui::Text* GetTrophyText() const { return mTrophyText; }
    palo2d::ui::Button* GetStoreButton() const { return mStoreButton; }
    palo2d::ui::Button* GetBackButton() const { return mBackButton; }
    palo2d::ui::Button* GetDiscountButton() const { return mDiscountButton; }
    palo2d::ui::Button* GetLeaderboardButton() const { return mLeaderboardButton; }
    palo2d::ui::Button* GetBuyEnergyButton() const { return mBuyEnergyButton; }
    palo2d::ui::Layout* GetDiscountPanel() const { return mDiscountPanel; }
    PaloLayerGenericSizeTweener* GetArrow() const { return mArrow; }
    PaloLayerGenericSizeTweener* GetTierNotice() const { return mTierNotice; }

private:
    palo2d::ui::Button* mStoreButton = nullptr;
    palo2d::ui::Button* mBackButton = nullptr;
    palo2d::ui::Text* mTrophyText = nullptr;
    palo2d::ui::Button* mLeaderboardButton = nullptr;
    palo2d::ui::Button* mBuyEnergyButton = nullptr;
    PaloLayerGenericSizeTweener* mArrow = nullptr;
    PaloLayerGenericSizeTweener* mTierNotice = nullptr;
    palo2d::ui::Layout* mDiscountPanel = nullptr;
    palo2d::ui::Button* mDiscountButton = nullptr;
};

} // namespace Zazi::RivoriApp
