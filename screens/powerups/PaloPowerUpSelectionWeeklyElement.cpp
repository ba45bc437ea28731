/*
 * Shows one weekly helper and lets the player select or deselect it. AttachToScene looks the
 * helper up and decides whether the panel shows; Refresh then fills the texts and icon and picks
 * an unselected state, whose animation SetState plays. A tap and a message from elsewhere both end
 * in Select, which swaps the message listened for, changes the state and sets the glow. The state
 * numbers carry meaning, since ToggleSelection reaches a selected look by adding one.
 */
#include "screens/powerups/PaloPowerUpSelectionWeeklyElement.h"

#include "app/TextFormatting.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/scene/Sprite.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/StatsManager.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/powerups/PowerUpSelectionMessages.h"
#include "screens/powerups/PowerUpSelectionParts.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloPowerUpSelectionWeeklyElement);

namespace Msg = PowerUpSelectionMessages;
namespace Parts = PowerUpSelectionParts;
using VududaDezor::FervoHelper;

namespace {

// Must match the number of values in WeeklyElementState, because it sizes the animation table and
// bounds the index into it.
constexpr int32_t kWeeklyStateCount = 12;

// A null part is skipped here and in EnableWeeklyPart, so callers need no test of their own.
void ShowWeeklyPart(palo2d::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

void EnableWeeklyPart(palo2d::ui::Widget* widget, bool enabled) {
    if (widget) widget->setEnabled(enabled);
}

} // namespace

PaloPowerUpSelectionWeeklyElement::~PaloPowerUpSelectionWeeklyElement() { IPaloViewLifeCycle::UnsubscribeFromMessages(this); }

bool PaloPowerUpSelectionWeeklyElement::IsRegistered() {
    return !sPaloScreenReaderEntry_PaloPowerUpSelectionWeeklyElement.className.empty();
}

const char* PaloPowerUpSelectionWeeklyElement::StateAnimation(int32_t state) {
    // The order follows WeeklyElementState, with each selected look right after its unselected
    // one. A new look has to be added as a pair at an even index, or the parity test in
    // ToggleSelection breaks.
    static const char* const kAnimations[kWeeklyStateCount] = {"Normal",
                                                              "Normal_Selected",
                                                              "Unlocked",
                                                              "Unlocked_Selected",
                                                              "Available_Free_Locked",
                                                              "Available_Free_Locked_Selected",
                                                              "Available_Free_Unlocked",
                                                              "Available_Free_Unlocked_Selected",
                                                              "Sponsored_Normal",
                                                              "Sponsored_Selected",
                                                              "Sponsored_Free",
                                                              "Sponsored_Free_Selected"};
    return state >= 0 && state < kWeeklyStateCount ? kAnimations[state] : "";
}

// Promotion is tested before the unlock, so a promoted helper gets a sponsored state whether or
// not it is unlocked. Owned uses count as free even when there is a price: unlocked with 2 uses
// and a cost of 500 gives kAvailableFreeUnlocked (6), while locked with no uses and a cost of 300
// gives kNormal (0). Every result is even.
int32_t PaloPowerUpSelectionWeeklyElement::PickState(bool promoted, bool unlocked, int32_t uses, int32_t cost) {
    const bool free = uses > 0 || cost == 0;
    if (promoted) return free ? kSponsoredFree : kSponsoredNormal;
    if (unlocked) return free ? kAvailableFreeUnlocked : kUnlocked;
    return free ? kAvailableFreeLocked : kNormal;
}

// ---- Life cycle --------------------------------------------------------------------------------

void PaloPowerUpSelectionWeeklyElement::LoadMembers() {
    mPanel = Parts::FindPart<palo2d::ui::Layout>(this, "Panel_PUOTW");
    mNameText = Parts::FindPart<palo2d::ui::Text>(this, "Text_POWName");
    mSponsorText = Parts::FindPart<palo2d::ui::Text>(this, "Text_SponsoredPUOW");
    mUsesText = Parts::FindPart<palo2d::ui::Text>(this, "Text_AvailableUses");
    mCoinCountText = Parts::FindPart<palo2d::ui::Text>(this, "Text_CoinCount");
    mIcon = Parts::FindPart<palo2d::Sprite>(this, "Sprite_POW");
    mEquipButton = Parts::FindPart<palo2d::ui::Button>(this, "Button_Equip");
    mGlow = Parts::FindPart<palo2d::ui::ImageView>(this, "Image_glow");
    // Lets go of a timeline from an earlier load before the pointer is overwritten; on the first
    // load it is still null.
    Parts::ReleasePartTimeline(mTimeline);
    mTimeline = Parts::LoadPartTimeline(kSceneFile);
    mState = -1;
    mSelected = false;
}

void PaloPowerUpSelectionWeeklyElement::AttachToScene() {
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    mWeeklyHelper = player ? Parts::FindHelper(player->GetWeeklyPowerUpId()) : nullptr;
    const VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    // The order of the tests matters: player is dereferenced last, and a non-null mWeeklyHelper
    // proves that there is a player. No session counts as power-ups being allowed. In a retro
    // event only a retro-enabled helper is shown.
    const bool shown = mWeeklyHelper && !(session && session->ArePowerUpsForcedOff()) &&
                       (mWeeklyHelper->IsRetroEnabled() || !StatsManager::GetInstance()->IsRetroEvent()) &&
                       player->IsUnlocked(NetworkUserProfile::kUnlockWeeklyPowerUp);
    if (shown) {
        ShowWeeklyPart(mPanel, true);
        // SetState ignores a state equal to the current one. Resetting to -1 makes the Refresh
        // below play its animation even if the picked state is the same as at the last show.
        mState = -1;
        Refresh();
        Parts::Listen(this, Msg::kPowerUpAdded);
        if (PaloSceneHelpers::AreAllPowerUpSlotsFilled()) {
            // The button and the panel are switched together because OnTouch accepts a tap from
            // either.
            EnableWeeklyPart(mEquipButton, false);
            EnableWeeklyPart(mPanel, false);
            ShowWeeklyPart(mGlow, false);
        } else {
            EnableWeeklyPart(mEquipButton, true);
            EnableWeeklyPart(mPanel, true);
            mSelected = session && session->IsPowerUpSelected(mWeeklyHelper);
            ShowWeeklyPart(mGlow, mSelected);
        }
    } else {
        ShowWeeklyPart(mPanel, false);
        ShowWeeklyPart(mGlow, false);
    }
    // Listened for whether or not the panel shows, unlike kPowerUpAdded, which is joined only for
    // a shown panel.
    Parts::Listen(this, Msg::kWeeklyUsesGranted);
}

void PaloPowerUpSelectionWeeklyElement::OnViewHidden() {
    // Which of the added and removed messages is being listened for depends on the last Select, so
    // both are dropped.
    for (unsigned int id : {Msg::kPowerUpAdded, Msg::kPowerUpRemoved, Msg::kPurchaseSucceeded, Msg::kWeeklyUsesGranted}) {
        Parts::StopListening(this, id);
    }
}

void PaloPowerUpSelectionWeeklyElement::OnViewUnload() {
    if (mTimeline) mTimeline->pause();
    Parts::ReleasePartTimeline(mTimeline);
    PaloScreenWidget::OnViewUnload();
}

// ---- Looks -------------------------------------------------------------------------------------

void PaloPowerUpSelectionWeeklyElement::Refresh() {
    const FervoHelper* helper = mWeeklyHelper;
    // A weekly definition that is no power-up leaves the panel as it is.
    if (!helper || !helper->IsPowerUp()) return;
    Parts::SetPartText(mNameText, helper->GetName(), false);
    Parts::LoadHelperIcon(mIcon, helper);
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    const int32_t uses = Parts::OwnedUses(helper);
    // With no player the cost counts as 0 and the helper as locked, so PickState treats it as
    // free.
    const int32_t cost = player ? player->GetHelperPrice(PlayerRecordLinks::FindHelper(helper->GetUId())) : 0;
    const bool unlocked = player && player->IsUnlocked(helper->GetUId());
    const bool promoted = helper->IsPromotion();
    if (promoted) Parts::SetPartText(mSponsorText, helper->GetSubName(), false);
    const int32_t state = PickState(promoted, unlocked, uses, cost);
    // The same test as free in PickState, so the text that is filled belongs to the state that is
    // picked. With 3 uses the English fallback reads "Available: 3"; with no uses and a cost of 0
    // the free text is used; otherwise the price is written.
    if (uses > 0 || cost == 0) {
        if (uses >= 1) {
            Parts::SetPartText(mUsesText, Parts::FormatCount("STRID_CORE_PUSELECTION_AVAILABILITY", "Available: %d", uses), true);
        } else {
            Parts::SetPartText(mUsesText, "STRID_CORE_GENERIC_FREE", false);
        }
    } else {
        Parts::SetPartText(mCoinCountText, PaloSceneHelpers::FormatNumberWithSeparator(cost, 1), true);
    }
    SetState(state);
}

void PaloPowerUpSelectionWeeklyElement::SetState(int32_t state) {
    if (state == mState) return;
    mState = state;
    const char* animation = StateAnimation(state);
    // A state outside the table plays nothing; a missing animation is reported by the kit.
    if (*animation) Parts::PlayPart(this, mTimeline, animation, 0);
}

void PaloPowerUpSelectionWeeklyElement::ToggleSelection() {
    // At -1 no state has been picked yet, so there is nothing to toggle.
    if (mState < 0 || mState >= kWeeklyStateCount) return;
    if (mState % 2 == 0) {
        // For example, kUnlocked (2) becomes kUnlockedSelected (3). The way back goes through
        // Refresh instead of subtracting one, so uses or a price that changed in the meantime lead
        // to the right unselected state.
        SetState(mState + 1);
    } else {
        Refresh();
    }
}

// The element changes sides before it announces, so it never hears its own message, and then
// listens for the opposite one.
void PaloPowerUpSelectionWeeklyElement::Select(bool selected) {
    Parts::StopListening(this, selected ? Msg::kPowerUpAdded : Msg::kPowerUpRemoved);
    Parts::Listen(this, selected ? Msg::kPowerUpRemoved : Msg::kPowerUpAdded);
    ToggleSelection();
    mSelected = selected;
    ShowWeeklyPart(mGlow, mSelected);
}

void PaloPowerUpSelectionWeeklyElement::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (type == palo2d::ui::Widget::TouchEventType::ENDED && mWeeklyHelper && (sender == mEquipButton || sender == mPanel)) {
        const intptr_t uId = mWeeklyHelper->GetUId();
        const bool selecting = !mSelected;
        Parts::PlaySound(selecting ? "SFX_UI_PU_AddPowerup" : "SFX_UI_PU_RemovePowerup");
        // Has to come before the Send. If this element received its own message, HandleMessage
        // would call Select and the call below would be a second one, taking the state from 0 to 1
        // and straight back through Refresh.
        Parts::StopListening(this, selecting ? Msg::kPowerUpAdded : Msg::kPowerUpRemoved);
        Parts::Send(selecting ? Msg::kPowerUpAdded : Msg::kPowerUpRemoved, uId);
        Select(selecting);
    }
    PaloScreenWidget::OnTouch(sender, type);
}

bool PaloPowerUpSelectionWeeklyElement::HandleMessage(unsigned int id, void* data) {
    // The message's pointer carries the helper's id as a number, not an address, so it must not be
    // dereferenced. Added and removed messages for other power-ups fail the comparison and change
    // nothing here.
    const intptr_t uId = reinterpret_cast<intptr_t>(data);
    if (id == Msg::kWeeklyUsesGranted) {
        Refresh();
    } else if ((id == Msg::kPowerUpAdded || id == Msg::kPowerUpRemoved) && mWeeklyHelper && uId == mWeeklyHelper->GetUId()) {
        Select(id == Msg::kPowerUpAdded);
    }
    return true;
}

} // namespace Zazi::RivoriApp
