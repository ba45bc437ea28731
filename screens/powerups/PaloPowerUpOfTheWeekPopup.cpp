#include "screens/powerups/PaloPowerUpOfTheWeekPopup.h"

#include "app/TextFormatting.h"
#include "game/powerups/FervoHelper.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/UserProfile.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/powerups/PowerUpSelectionMessages.h"
#include "screens/powerups/PowerUpSelectionParts.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloPowerUpOfTheWeekPopup);

namespace Msg = PowerUpSelectionMessages;
namespace Parts = PowerUpSelectionParts;
using VududaDezor::FervoHelper;

bool PaloPowerUpOfTheWeekPopup::IsRegistered() { return !sPaloScreenReaderEntry_PaloPowerUpOfTheWeekPopup.className.empty(); }

void PaloPowerUpOfTheWeekPopup::LoadMembers() {
    mNameText = Parts::FindPart<palo2d::ui::Text>(this, "Text_PowerUp_Name");
    mDescriptionText = Parts::FindPart<palo2d::ui::Text>(this, "Text_PU_Desc");
    mTryText = Parts::FindPart<palo2d::ui::Text>(this, "Text_Try");
    mTryButton = Parts::FindPart<palo2d::ui::Button>(this, "Button_Try");
    mPreviewButton = Parts::FindPart<palo2d::ui::Button>(this, "Button_Preview");
    mIcon = Parts::FindPart<palo2d::ui::ImageView>(this, "Image_PU_Icon");
    mCloseButton = Parts::FindPart<palo2d::ui::Button>(this, "Button_Close");
    mWeeklyHelper = nullptr;
}

void PaloPowerUpOfTheWeekPopup::AttachToScene() {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    // Recorded before anything is taken: the offer is made once per weekly id, however it closes.
    if (player) player->RememberWeeklyPowerUp();
    mWeeklyHelper = player ? Parts::FindHelper(player->GetWeeklyPowerUpId()) : nullptr;
    Refresh();
}

void PaloPowerUpOfTheWeekPopup::OnViewUnload() {
    mNameText = nullptr;
    mDescriptionText = nullptr;
    mTryText = nullptr;
    mTryButton = nullptr;
    mPreviewButton = nullptr;
    mIcon = nullptr;
    mCloseButton = nullptr;
    mWeeklyHelper = nullptr;
    PaloScreenWidget::OnViewUnload();
}

// Without a weekly definition the popup keeps its scene file's look.
void PaloPowerUpOfTheWeekPopup::Refresh() {
    const FervoHelper* helper = mWeeklyHelper;
    if (!helper) return;
    Parts::SetPartText(mNameText, helper->GetName(), false);
    Parts::LoadHelperIcon(mIcon, helper);
    Parts::SetPartText(mDescriptionText, helper->GetDescription(), false);
    const int32_t count = helper->GetNumFreePOWUses();
    const kelvstl::string countText = PaloSceneHelpers::FormatNumberWithSeparator(count, 1);
    if (count < 1) {
        if (mTryButton) mTryButton->setVisible(false);
    } else {
        Parts::SetPartText(mTryText, FormatCheckedTemplate("STRID_CORE_POWERUPOFTHEWEEK_GETONEFREE", "Get %s free", {countText}), true);
        if (mTryButton) mTryButton->setVisible(true);
    }
    // The intro is a string id of downloadable helper data: its text is a template, filled
    // through the checked formatter; one that does not fit leaves the description.
    const kelvstl::string intro = helper->GetCustomIntroString();
    kelvstl::string introText;
    if (!intro.empty() && ApplyCheckedTemplate(GetLocalizedText(intro.c_str()), {countText}, introText)) {
        Parts::SetPartText(mDescriptionText, introText, true);
    }
    if (mPreviewButton && helper->GetPreviewVideoURL().empty()) mPreviewButton->setVisible(false);
}

bool PaloPowerUpOfTheWeekPopup::GrantFreeUses() {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    const int32_t count = mWeeklyHelper ? mWeeklyHelper->GetNumFreePOWUses() : 0;
    VududaDezor::FervoHelperInventory* inventory =
        player && mWeeklyHelper && count >= 1 ? player->GetHelperInventory(mWeeklyHelper->GetUId(), true) : nullptr;
    if (!inventory) {
        // Nothing was granted: no accept and no currency change are reported for it.
        std::fprintf(stderr, "power-up of the week: no weekly power-up to grant (id %d)\n",
                     player ? player->GetWeeklyPowerUpId() : -1);
        return false;
    }
    inventory->AddQuantity(count);
    kelvstl::vector<CurrencyItem> items{CurrencyItem{0, mWeeklyHelper->GetUId(), count}};
    RivoriTelemetryCoordinator::GetInstance()->LogCurrencyChange(items, kReasonAwardByPowerUpOfTheWeek, -1);
    if (!UserProfile::GetInstance()->SaveSettings()) std::fprintf(stderr, "power-up of the week: the player settings were not saved\n");
    Parts::Send(Msg::kWeeklyUsesGranted);
    return true;
}

void PaloPowerUpOfTheWeekPopup::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    // The close may release this popup: it stays alive until the tap is over.
    retain();
    if (sender == mTryButton) {
        const bool granted = GrantFreeUses();
        PaloSceneManager::GetInstance()->CloseTopView();
        if (granted) RivoriTelemetryCoordinator::GetInstance()->LogViralPopupEvent(kViralPopupKind, kViralPopupAccept, "");
    } else if (sender == mCloseButton) {
        PaloSceneManager::GetInstance()->CloseTopView();
    } else if (sender == mPreviewButton && mWeeklyHelper) {
        RivoriTelemetryCoordinator::GetInstance()->LogEvent2011(mWeeklyHelper, "Preview");
        // The address comes from downloadable helper data: only an https page of an allowed host
        // opens, through the browser launcher.
        PaloSceneHelpers::OpenWebAddress(mWeeklyHelper->GetPreviewVideoURL());
    }
    PaloScreenWidget::OnTouch(sender, type);
    release();
}

} // namespace Zazi::RivoriApp
