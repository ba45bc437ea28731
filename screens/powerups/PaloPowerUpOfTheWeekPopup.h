#pragma once
// The popup "Popup_POTW" that announces the power-up of the week: the power-up the weekly
// coefficients name, of which the player may take a few uses for free. Showing it records the
// weekly id as seen, so it opens once per weekly power-up; closing it with the back key keeps
// that record, and the offer of that week is gone (a deliberate choice: the offer is a one-time
// announcement, not a standing gift). "Try" adds the free uses to those the player owns. The
// window has no back key for popups, so the close button does what the back key does.
#include "screens/framework/PaloScreenWidget.h"

#include <cstdint>

namespace palo2d::ui {
class Button;
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::VududaDezor {
class FervoHelper;
}

namespace Zazi::RivoriApp {

class PaloPowerUpOfTheWeekPopup : public PaloScreenWidget<PaloPowerUpOfTheWeekPopup> {
public:
    static constexpr const char* kViewName = "Popup_POTW";
    static constexpr const char* kSceneFile = "Scene_PowerUpSelection/Layer_PowerUpSelection_Popup_POTW.csb";
    // Telemetry of the grant: the currency reason "Award by POTW" and the viral popup's names.
    static constexpr int32_t kReasonAwardByPowerUpOfTheWeek = 34;
    static constexpr const char* kViralPopupKind = "PoTW";
    static constexpr const char* kViralPopupAccept = "Accept";

    static bool IsRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewUnload() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    VududaDezor::FervoHelper* GetWeeklyHelper() const { return mWeeklyHelper; }
    palo2d::ui::Button* GetTryButton() const { return mTryButton; }
    palo2d::ui::Button* GetPreviewButton() const { return mPreviewButton; }
    palo2d::ui::Button* GetCloseButton() const { return mCloseButton; }
    palo2d::ui::Text* GetNameText() const { return mNameText; }
    palo2d::ui::Text* GetDescriptionText() const { return mDescriptionText; }
    palo2d::ui::Text* GetTryText() const { return mTryText; }

private:
    void Refresh();
    // Adds the free uses and tells the selection; false when there is nothing to grant.
    bool GrantFreeUses();

    palo2d::ui::Text* mNameText = nullptr;
    palo2d::ui::Text* mDescriptionText = nullptr;
    palo2d::ui::Text* mTryText = nullptr;
    palo2d::ui::Button* mTryButton = nullptr;
    palo2d::ui::Button* mPreviewButton = nullptr;
    palo2d::ui::Button* mCloseButton = nullptr;
    palo2d::ui::ImageView* mIcon = nullptr;
    VududaDezor::FervoHelper* mWeeklyHelper = nullptr;
};

} // namespace Zazi::RivoriApp
