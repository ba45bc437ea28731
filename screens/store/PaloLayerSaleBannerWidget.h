#pragma once
// A limited-time-offer banner a layout can hold: one bundle of the catalogue with a countdown,
// chosen from "SaleBannerWidgetData" by the player's spending and games (non-spenders and
// spenders have offers, windows and cool-downs of their own). A tap opens the bundle's contents.
// It shows only while its window runs, and hides itself when the window ends.
#include "runtime/GameTimeControlled.h"
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>
#include <memory>

namespace palo2d::ui {
class Button;
class Text;
} // namespace palo2d::ui

namespace Zazi::RivoriApp {

class ShopItemData;

class PaloLayerSaleBannerWidget : public PaloScreenWidget<PaloLayerSaleBannerWidget>, public GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kSceneFile = "Scene_Store/Layer_SaleBanner.csb";
    static bool IsReaderRegistered();

    ~PaloLayerSaleBannerWidget() override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    void LoadMembers() override;
    void OnViewUnload() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    // The start of a window as the banner counts it: a start stored in the future (a clock set
    // back, a copied save) counts from now, so no countdown is longer than the sale.
    static int64_t ClampedStart(int64_t stored, int64_t now) { return stored > now ? now : stored; }

    int32_t GetSaleKind() const { return mSaleKind; }
    const std::shared_ptr<ShopItemData>& GetItem() const { return mItem; }
    int64_t GetSaleStart() const { return mSaleStart; }
    int64_t GetSaleDuration() const { return mSaleDuration; }
    const kelvstl::string& GetTimerText() const { return mTimerText; }

private:
    void SetUpSale();

    palo2d::ui::Text* mPackName = nullptr;
    palo2d::ui::Text* mTimer = nullptr;
    palo2d::ui::Button* mOffer = nullptr;
    int32_t mSaleKind = 0;
    std::shared_ptr<ShopItemData> mItem;
    int64_t mSaleStart = 0;
    int64_t mSaleDuration = 0;
    kelvstl::string mTimerText;
    kelvstl::string mPackTitle;
};

} // namespace Zazi::RivoriApp
