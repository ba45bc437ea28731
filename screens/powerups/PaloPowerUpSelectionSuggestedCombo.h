#pragma once
// The offer of a ready-made selection on the power-up screen: three power-ups and a finisher,
// with the discount the combo carries. Taking it replaces the selection through the play console
// (954, then 956); nothing is paid until the game starts, and the discount holds only while the
// selection is exactly the combo. The purchase button follows the selection one game-time step
// after each change the console announces.
#include "runtime/GameTimeControlled.h"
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

class PaloPowerUpSelectionSuggestedCombo : public PaloScreenWidget<PaloPowerUpSelectionSuggestedCombo>,
                                           public GameFoundation::GameTimeControlled {
public:
    static constexpr const char* kSceneFile = "Scene_PowerUpSelection/Layer_PowerUpSelection_SuggestedCombo.csb";
    // The offer's text when the scene file's own one does not fit the discount.
    static constexpr const char* kEnglishOffer = "Save %d%%!";

    static bool IsReaderRegistered();

    // The children, and the offer's template as the scene file localized it: every show formats
    // the discount into this template afresh.
    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewHidden() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;
    bool HandleMessage(unsigned int id, void* data) override;
    void Update(int64_t nowMs, int32_t tickMs) override;
    const char* GetName() const override { return "PaloPowerUpSelectionSuggestedCombo"; }

    palo2d::ui::Button* GetPurchaseButton() const { return mPurchaseButton; }
    palo2d::ui::Text* GetOfferText() const { return mOfferText; }
    palo2d::ui::Layout* GetOfferPanel() const { return mOfferPanel; }

private:
    void ReadCombo();
    void ShowCombo();

    palo2d::ui::Layout* mOfferPanel = nullptr;
    palo2d::ui::Text* mOfferText = nullptr;
    palo2d::ui::ImageView* mFinisherImage = nullptr;
    palo2d::ui::ImageView* mPowerUpImages[3] = {nullptr, nullptr, nullptr};
    palo2d::ui::Button* mPurchaseButton = nullptr;
    int32_t mPowerUpIds[3] = {0, 0, 0};
    int32_t mFinisherId = 0;
    int32_t mDiscountPercent = 0;
    kelvstl::string mOfferTemplate;
};

} // namespace Zazi::RivoriApp
