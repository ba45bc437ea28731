#pragma once
// The popup "Popup_PowerupUnlock" that announces a power-up or finisher earned by completing a
// goal: the helper's name in an "unlocked" title, its icon and the goal's requirement text. The
// view's argument is the completed goal; the popup claims it as it appears (the statistics then
// grant its prizes, which unlock the helper) and its claim button closes it. A goal without a
// helper-unlock prize, or with a helper the game does not know, keeps the layout's own look and
// is still claimed.
#include "screens/framework/PaloScreenWidget.h"

namespace palo2d::ui {
class Button;
class ImageView;
class Text;
} // namespace palo2d::ui

namespace Zazi::VududaDezor {
class FervoHelper;
}

namespace Zazi::RivoriApp {

class Goal;

class PaloHelperUnlockPopup : public PaloScreenWidget<PaloHelperUnlockPopup> {
public:
    static constexpr const char* kViewName = "Popup_PowerupUnlock";
    static constexpr const char* kSceneFile = "Scene_PowerUpSelection/Popup_PowerupUnlock.csb";
    static constexpr const char* kUnlockSound = "SFX_UI_POPUP_Unlock";

    static bool IsReaderRegistered();

    void LoadMembers() override;
    void AttachToScene() override;
    void OnViewShown() override;
    void OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) override;

    const VududaDezor::FervoHelper* GetHelper() const { return mHelper; }
    palo2d::ui::Button* GetClaimButton() const { return mClaimButton; }
    // The helper of the first helper-unlock prize of the goal, in prize order; -1 for none.
    static int32_t FindUnlockedHelperId(const Goal* goal);

private:
    const Goal* ViewGoal() const;
    void Fill();

    palo2d::ui::Text* mNameText = nullptr;
    palo2d::ui::ImageView* mIcon = nullptr;
    palo2d::ui::Text* mRequirementText = nullptr;
    palo2d::ui::Button* mClaimButton = nullptr;
    const VududaDezor::FervoHelper* mHelper = nullptr;
    // The statistics entry whose address the claim hands over; it lives as long as the popup.
    void* mClaimedEntry = nullptr;
};

} // namespace Zazi::RivoriApp
