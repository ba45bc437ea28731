/*
 * Presents the helper that a goal unlocked and sends the claim for that goal. LoadMembers binds
 * the layout's widgets and calls Fill, which looks up the helper from the goal's prizes and writes
 * the texts and icon. AttachToScene sends the claim whether or not Fill found a helper. Both get
 * the goal through ViewGoal, so the view's owner must still hold it when they run.
 */
#include "screens/store/PaloHelperUnlockPopup.h"

#include "app/TextFormatting.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/store/StoreScreenParts.h"

#include <cstdint>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloHelperUnlockPopup);

bool PaloHelperUnlockPopup::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloHelperUnlockPopup.className.empty(); }

int32_t PaloHelperUnlockPopup::FindUnlockedHelperId(const Goal* goal) {
    if (!goal) return -1;
    for (const PrizeInstance& prize : goal->mPrizes) {
        // For this kind of prize mAmount is a helper id, not a quantity: prizes of 500 coins,
        // unlock 12 and unlock 15 give 12.
        if (prize.mKind == PrizeInstance::kKindUnlock) return prize.mAmount;
    }
    return -1;
}

const Goal* PaloHelperUnlockPopup::ViewGoal() const {
    const PaloView* owner = GetOwner();
    // The cast cannot check the type, so whoever opens the view must pass a Goal as its argument.
    return owner ? static_cast<const Goal*>(owner->mUserData) : nullptr;
}

void PaloHelperUnlockPopup::LoadMembers() {
    mNameText = StoreScreens::Find<palo2d::ui::Text>(this, "Text_powerUp_Name", kSceneFile);
    mIcon = StoreScreens::Find<palo2d::ui::ImageView>(this, "Image_Icon", kSceneFile);
    mRequirementText = StoreScreens::Find<palo2d::ui::Text>(this, "Text_Requirement", kSceneFile);
    mClaimButton = StoreScreens::Find<palo2d::ui::Button>(this, "Button_Claim", kSceneFile);
    mHelper = nullptr;
    mClaimedEntry = nullptr;
    Fill();
}

void PaloHelperUnlockPopup::Fill() {
    const Goal* goal = ViewGoal();
    const int32_t id = FindUnlockedHelperId(goal);
    mHelper = id == -1 || !FervoHelperManager::HasInstance() ? nullptr : FervoHelperManager::GetInstance()->FindByDefinition(id);
    // A helper found here implies a goal, because a null goal yields -1 above. That is why the
    // goal is used below without another null check.
    if (!mHelper) return;
    const kelvstl::string name = GetLocalizedText(mHelper->GetName().c_str());
    // The tables' texts are filled through the checked formatter: a text never picks what is read.
    StoreScreens::SetRawText(mNameText, FormatCheckedTemplate("STRID_CORE_UNLOCK_ITEM", "%s unlocked!", {name}));
    const kelvstl::string& requirement = goal->GetAdditionalInfo("unlockScreenText");
    // An empty requirement blanks the text, replacing whatever the layout shows there. Otherwise a
    // text such as "Win %d games" with a required count of 5 becomes "Win 5 games".
    StoreScreens::SetRawText(mRequirementText,
                             requirement.empty() ? kelvstl::string() : FormatCheckedTemplate(requirement.c_str(), "%d", {goal->GetRequiredCount()}));
    StoreScreens::ShowFrame(mIcon, mHelper->GetIconPath());
}

void PaloHelperUnlockPopup::AttachToScene() {
    const Goal* goal = ViewGoal();
    GoalStatus* status = goal && StatsManager::HasInstance() ? StatsManager::GetInstance()->FindByEngineId(goal->mId) : nullptr;
    mClaimedEntry = status;
    // Sent even when no status was found; the address then leads to a null entry.
    StoreScreens::Send(StatsManager::kMessageClaimGoal, &mClaimedEntry);
}

// The cast only satisfies Send's parameter type: the sound name is a constant, so a receiver must
// not write to it.
void PaloHelperUnlockPopup::OnViewShown() { StoreScreens::Send(kMsgPlaySound, const_cast<char*>(kUnlockSound)); }

void PaloHelperUnlockPopup::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    // The close may release this popup: it stays alive until the tap is over.
    retain();
    if (sender == mClaimButton) PaloSceneManager::GetInstance()->CloseTopView();
    PaloScreenWidget::OnTouch(sender, type);
    // Pairs with the retain above, so no return may be added between them. This can destroy the
    // popup, so no member may be used after it.
    release();
}

} // namespace Zazi::RivoriApp
