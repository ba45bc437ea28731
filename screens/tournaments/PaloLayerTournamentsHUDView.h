#pragma once
// The strip of buttons the tournament scene files place: the store button, which turns into a
// discount panel while the shop runs a sale, and the grand-master button, shown when the designers
// have switched that leaderboard on. Both looks are decided when the view opens.
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class Layout;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class PaloLayerTournamentsHUDView : public PaloScreenWidget<PaloLayerTournamentsHUDView>, public GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kSceneFile = "Scene_Tournaments/Layer_Tournaments_HUD.csb";
    static constexpr const char* kShopView = "ShopView";
    static constexpr const char* kWebView = "Popup_TournamentsWebView";
    static constexpr const char* kScreen = "Tournament HUD";
    static constexpr int32_t kSaleCategory = 8;
    // The web view's grand-master leaderboard page, as its user data.
    static constexpr intptr_t kPageGrandMaster = 2;

    static bool IsReaderRegistered();

    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    // The strip has nothing to do in game time.
    void Update(int64_t, int32_t) override {}
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    palo2d::ui::Button* GetStoreButton() const { return mStoreButton; }
    palo2d::ui::Button* GetGrandMasterButton() const { return mGrandMasterButton; }
    palo2d::ui::Layout* GetDiscountPanel() const { return mDiscountPanel; }
    palo2d::ui::Button* GetDiscountButton() const { return mDiscountButton; }

private:
    palo2d::ui::Button* mStoreButton = nullptr;
    palo2d::ui::Button* mGrandMasterButton = nullptr;
    palo2d::ui::Layout* mDiscountPanel = nullptr;
    palo2d::ui::Button* mDiscountButton = nullptr;
};

} // namespace Zazi::RivoriApp
