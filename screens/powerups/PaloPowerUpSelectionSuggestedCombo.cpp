/*
 * Offers a finisher and up to three power-ups as one choice, copying the combo from
 * SuggestedComboJsonHelper when the widget enters the scene. A tap on the button clears the
 * current selection, writes the copied ids into the game session and announces the result.
 * Selection messages do not change the button directly: HandleMessage registers a game-time tick,
 * and the Update that follows compares the selection with the combo and unregisters again. Hiding
 * the view drops both the subscriptions and a pending tick.
 */
#include "screens/powerups/PaloPowerUpSelectionSuggestedCombo.h"

#include "app/AssetMisses.h"
#include "app/TextFormatting.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/scene/SpriteFrameCache.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "screens/menus/MenuScreenSupport.h"
#include "screens/powerups/PowerUpSelectionMessages.h"
#include "screens/powerups/PowerUpSelectionParts.h"
#include "services/store/SuggestedComboJsonHelper.h"

#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloPowerUpSelectionSuggestedCombo);

namespace Msg = PowerUpSelectionMessages;
namespace Parts = PowerUpSelectionParts;

namespace {

// AttachToScene spells out the same four ids in its Subscribe call. An id added there must be
// added here too, or OnViewHidden leaves it subscribed.
constexpr unsigned int kComboIds[] = {Msg::kFinisherRemoved, Msg::kPowerUpRemoved, Msg::kFinisherChosen, Msg::kPowerUpAdded};

} // namespace

// The name differs from IsRegistered on purpose of lookup: a static IsRegistered in this class
// would hide the one inherited from GameTimeControlled, which tells whether the tick is running.
bool PaloPowerUpSelectionSuggestedCombo::IsReaderRegistered() {
    return !sPaloScreenReaderEntry_PaloPowerUpSelectionSuggestedCombo.className.empty();
}

void PaloPowerUpSelectionSuggestedCombo::LoadMembers() {
    mDiscountPercent = 0;
    mFinisherId = 0;
    for (int32_t& id : mPowerUpIds) id = 0;
    mOfferPanel = Parts::FindPart<palo2d::ui::Layout>(this, "Panel_Offer");
    mOfferText = Parts::FindPart<palo2d::ui::Text>(this, "Text_Offer");
    mFinisherImage = Parts::FindPart<palo2d::ui::ImageView>(this, "Image_Finisher");
    for (int32_t i = 0; i < 3; ++i) {
        char name[24];
        // The scene's images count from 1, so index 0 is Image_PowerUp1 and index 2 is
        // Image_PowerUp3.
        std::snprintf(name, sizeof name, "Image_PowerUp%d", i + 1);
        mPowerUpImages[i] = Parts::FindPart<palo2d::ui::ImageView>(this, name);
    }
    mPurchaseButton = Parts::FindPart<palo2d::ui::Button>(this, "Button_Purchase");
    mOfferTemplate = mOfferText ? mOfferText->getLocalizationKey() : kelvstl::string();
}

void PaloPowerUpSelectionSuggestedCombo::AttachToScene() {
    SuggestedComboJsonHelper* helper = SuggestedComboJsonHelper::GetInstance();
    if (!helper->IsComboOffered()) {
        setVisible(false);
        return;
    }
    // The combo is built before its ids are read. A result with no finisher or no power-up at all
    // hides the widget before anything is subscribed; one or two power-ups are enough for an
    // offer.
    helper->BuildCombo();
    if (helper->GetPowerUpIds().empty() || helper->GetFinisherId() == 0) {
        setVisible(false);
        return;
    }
    ReadCombo();
    ShowCombo();
    MenuScreenSupport::Subscribe(this, {Msg::kFinisherRemoved, Msg::kPowerUpRemoved, Msg::kFinisherChosen, Msg::kPowerUpAdded});
    setVisible(true);
}

void PaloPowerUpSelectionSuggestedCombo::OnViewHidden() {
    mFinisherId = 0;
    for (int32_t& id : mPowerUpIds) id = 0;
    for (unsigned int id : kComboIds) MenuScreenSupport::Unsubscribe(this, id);
    // A purchase leaves the button disabled, so it is enabled again here for the next time the
    // view shows.
    if (mPurchaseButton) mPurchaseButton->setEnabled(true);
    if (GameTimeControlled::IsRegistered()) Unregister();
}

void PaloPowerUpSelectionSuggestedCombo::OnViewUnload() {
    if (GameTimeControlled::IsRegistered()) Unregister();
    mOfferPanel = nullptr;
    mOfferText = nullptr;
    mFinisherImage = nullptr;
    for (auto*& image : mPowerUpImages) image = nullptr;
    mPurchaseButton = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloPowerUpSelectionSuggestedCombo::ReadCombo() {
    SuggestedComboJsonHelper* helper = SuggestedComboJsonHelper::GetInstance();
    const SuggestedComboJsonHelper::IdList& ids = helper->GetPowerUpIds();
    // Unused slots get id 0, which OnTouch skips: a list of two ids fills slots 0 and 1 and leaves
    // slot 2 at 0. Ids past the third are ignored.
    for (size_t i = 0; i < 3; ++i) mPowerUpIds[i] = i < ids.size() ? ids[i] : 0;
    mFinisherId = helper->GetFinisherId();
    mDiscountPercent = helper->GetDiscountPercent();
}

void PaloPowerUpSelectionSuggestedCombo::ShowCombo() {
    Parts::LoadHelperIcon(mFinisherImage, Parts::FindHelper(mFinisherId));
    for (int32_t i = 0; i < 3; ++i) Parts::LoadHelperIcon(mPowerUpImages[i], Parts::FindHelper(mPowerUpIds[i]));
    // A combo without a discount is still offered, only without its panel. With a discount of 20,
    // the English fallback reads "Save 20%!".
    if (mDiscountPercent == 0) {
        if (mOfferPanel) mOfferPanel->setVisible(false);
        return;
    }
    if (mOfferPanel) mOfferPanel->setVisible(true);
    if (mOfferText) mOfferText->setString(FormatCheckedTemplate(mOfferTemplate.c_str(), kEnglishOffer, {mDiscountPercent}), true);
}

void PaloPowerUpSelectionSuggestedCombo::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    if (sender == mPurchaseButton) {
        MenuScreenSupport::Send(Msg::kPlaySound, const_cast<char*>("SFX_UI_SuggestedCombo"));
        // The clear must come before the new choices are set, or it would wipe them. It also keeps
        // an old power-up from staying in a slot that a shorter combo does not fill.
        MenuScreenSupport::Send(Msg::kClearSelection);
        VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
        FervoHelperManager* helpers = FervoHelperManager::GetInstance();
        if (session && mFinisherId != 0) {
            if (VududaDezor::FervoHelper* finisher = helpers->FindByDefinition(mFinisherId)) session->SetSelectedFinisher(finisher);
        }
        for (int32_t slot = 0; slot < 3 && session; ++slot) {
            // Each power-up keeps its slot number from the combo, even when an earlier id is 0 or
            // has no helper. Power-ups forced off by the session are not set; the finisher above
            // does not depend on that test.
            VududaDezor::FervoHelper* p = mPowerUpIds[slot] != 0 ? helpers->FindByDefinition(mPowerUpIds[slot]) : nullptr;
            if (p && !session->ArePowerUpsForcedOff()) session->SetChosenPowerUp(p, slot);
        }
        MenuScreenSupport::Send(Msg::kAnnounceSelection);
        if (mPurchaseButton) mPurchaseButton->setEnabled(false);
    }
    PaloScreenWidget::OnTouch(sender, type);
}

bool PaloPowerUpSelectionSuggestedCombo::HandleMessage(unsigned int id, void*) {
    // The range test relies on the four subscribed ids lying between kFinisherChosen and
    // kPowerUpRemoved. Several messages before the next tick share one registration, and so one
    // comparison.
    if (id >= Msg::kFinisherChosen && id <= Msg::kPowerUpRemoved && !GameTimeControlled::IsRegistered()) Register();
    return true;
}

// Runs once per registration: the button is enabled exactly when the selection differs from the
// combo, and the tick then ends itself until another message arrives.
void PaloPowerUpSelectionSuggestedCombo::Update(int64_t, int32_t) {
    if (mPurchaseButton) mPurchaseButton->setEnabled(!SuggestedComboJsonHelper::GetInstance()->IsSelectionTheCombo());
    Unregister();
}

} // namespace Zazi::RivoriApp
