/*
 * Fills a popup for one helper and turns its taps into messages. Loading finds the widgets and
 * ends in Refresh, which reads the helper's uid from the view, works out uses, availability and
 * price, picks one display state from them and then corrects what the state's animation leaves
 * showing. Skill goals add a progress part, which day-counting goals redraw as blocks. A tap finds
 * the helper again by its uid; equipping closes the popup at once, while buying leaves it open
 * until a success message names the same product.
 */
#include "screens/powerups/PaloScenePowerUpInfoPopUp.h"

#include "app/TextFormatting.h"
#include "game/fervo/FervoGameSession.h"
#include "game/powerups/FervoHelper.h"
#include "game/stats/ProfileGameSession.h"
#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/LoadingBar.h"
#include "palo/widgets/Text.h"
#include "palo/widgets/WidgetHelper.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/PlayerRecordLinks.h"
#include "profile/player/StatsManager.h"
#include "profile/player/UserProfile.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/menus/MenuScreenSupport.h"
#include "screens/powerups/PowerUpSelectionMessages.h"
#include "screens/powerups/PowerUpSelectionParts.h"
#include "services/store/ShopItemManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstring>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloScenePowerUpInfoPopUp);

namespace Msg = PowerUpSelectionMessages;
namespace Parts = PowerUpSelectionParts;
using VududaDezor::FervoHelper;

namespace {

// The tutorial funnel of the information popup and its steps.
constexpr int32_t kFunnelInfoPopup = 19;
constexpr int32_t kStepOpened = 10;
constexpr int32_t kStepPreview = 11;
constexpr int32_t kStepClosed = 12;
// The store event of a purchase asked for from the store.
constexpr int32_t kStoreEventBuyFromStore = 3;

RivoriTelemetryCoordinator* InfoTelemetry() { return RivoriTelemetryCoordinator::GetInstance(); }

} // namespace

bool PaloScenePowerUpInfoPopUp::IsRegistered() { return !sPaloScreenReaderEntry_PaloScenePowerUpInfoPopUp.className.empty(); }

// The names stand in the order of PowerUpInfoState, so the state is the index: 5 gives
// "animation_Progress", while -1 or 10 gives "". The result is never null, which lets
// PlayStateAnimation read its first character unchecked.
const char* PaloScenePowerUpInfoPopUp::StateAnimation(int32_t state) {
    static const char* const kAnimations[] = {"animation_Locked",
                                              "animation_Locked_NoPurchase",
                                              "animation_LockedWithEquip",
                                              "animation_CoinPurchase",
                                              "animation_UsesAvailable",
                                              "animation_Progress",
                                              "animation_finisher_locked",
                                              "animation_finisher_locked_UsesAvailable",
                                              "animation_finisher_CoinPurchase",
                                              "animation_finisher_UsesAvailable"};
    // The bound is counted from the array, so a name added at the end is in range at once; one
    // inserted in the middle would shift the states after it.
    return state >= 0 && state < static_cast<int32_t>(sizeof kAnimations / sizeof kAnimations[0]) ? kAnimations[state] : "";
}

// ---- Life cycle ----------------------------------------------------------------------------------

void PaloScenePowerUpInfoPopUp::LoadMembers() {
    // Timelines of an earlier load are released before the pointers are overwritten; on the first
    // load both are still null.
    Parts::ReleasePartTimeline(mPopupTimeline);
    Parts::ReleasePartTimeline(mLayerTimeline);
    mPopupTimeline = Parts::LoadPartTimeline(kSceneFile);
    mLayerTimeline = Parts::LoadPartTimeline(kLayerSceneFile);
    // Found first because the lookups below search inside this layer, not the whole popup.
    mInfoLayer = Parts::FindPart<palo2d::Node>(this, "FileNode_Layer_PU_Info");
    mTitleText = Parts::FindPart<palo2d::ui::Text>(mInfoLayer, "Text_PowerUp_Title");
    mInfoText = Parts::FindPart<palo2d::ui::Text>(mInfoLayer, "Text_PowerUp_Info");
    mPowerUpPreview = Parts::FindPart<palo2d::ui::ImageView>(mInfoLayer, "Image_PUInfo");
    mFinisherPreview = Parts::FindPart<palo2d::ui::ImageView>(mInfoLayer, "Image_Finisher_Info");
    mIcon = Parts::FindPart<palo2d::ui::ImageView>(mInfoLayer, "Image_ItemIcon");
    mLevelText = Parts::FindPart<palo2d::ui::Text>(mInfoLayer, "Text_LevelRequired");
    mUsesText = Parts::FindPart<palo2d::ui::Text>(mInfoLayer, "Text_NoOfUses");
    mPriceText = Parts::FindPart<palo2d::ui::Text>(mInfoLayer, "Text_Price");
    mXpText = Parts::FindPart<palo2d::ui::Text>(mInfoLayer, "Text_NextLevel_XP");
    mCostText = Parts::FindPart<palo2d::ui::Text>(mInfoLayer, "Text_Cost");
    mCloseButton = Parts::FindPart<palo2d::ui::Button>(mInfoLayer, "Button_Close");
    mBuyButton = Parts::FindPart<palo2d::ui::Button>(mInfoLayer, "Button_Buy");
    mUseButton = Parts::FindPart<palo2d::ui::Button>(mInfoLayer, "Button_Use");
    mPreviewButton = Parts::FindPart<palo2d::ui::Button>(mInfoLayer, "Button_Preview");
    mObjectiveText = Parts::FindPart<palo2d::ui::Text>(mInfoLayer, "Text_Objective");
    mProgressText = Parts::FindPart<palo2d::ui::Text>(mInfoLayer, "Text_Progress");
    mProgressBar = Parts::FindPart<palo2d::ui::LoadingBar>(mInfoLayer, "LoadingBar_Progress");
    mProgressPanel = Parts::FindPart<palo2d::ui::Layout>(mInfoLayer, "Panel_Progress");
    mSkillDependencyText = Parts::FindPart<palo2d::ui::Text>(mInfoLayer, "Text_SkillDependency");
    // -1 stands for no goal read and no state chosen. The reset has to come before Refresh, which
    // may return early without a helper and then leaves all three at -1.
    mGoalProgress = -1;
    mGoalTarget = -1;
    mState = -1;
    // Last, because it writes to the widgets and plays the timelines found above.
    Refresh();
}

void PaloScenePowerUpInfoPopUp::AttachToScene() {
    // Opening does not set the unlock, so this step is logged on each attach until MarkInfoSeen
    // has set it.
    if (!MenuScreenSupport::IsUnlocked(Parts::kUnlockPowerUpInfoSeen)) InfoTelemetry()->LogFtueStep(kFunnelInfoPopup, kStepOpened, "");
}

// The tutorial that had the player open the popup ends as it closes.
void PaloScenePowerUpInfoPopUp::OnViewHidden() { Parts::Send(Msg::kInfoPopupClosed); }

void PaloScenePowerUpInfoPopUp::OnViewUnload() {
    // Both timelines are paused while the popup still holds them, and only then released.
    if (mPopupTimeline) mPopupTimeline->pause();
    if (mLayerTimeline) mLayerTimeline->pause();
    Parts::ReleasePartTimeline(mPopupTimeline);
    Parts::ReleasePartTimeline(mLayerTimeline);
    // Ends the listening that a tap on the buy button started; the success handler itself does not
    // end it.
    Parts::StopListening(this, Msg::kPurchaseSucceeded);
    PaloScreenWidget::OnViewUnload();
}

// ---- Filling ---------------------------------------------------------------------------------------

void PaloScenePowerUpInfoPopUp::Refresh() {
    PaloView* view = GetOwner();
    // The user data is not a pointer to anything: the uid itself is stored in the pointer's bits,
    // so a view opened with 42 gives helper 42. Without a view the uid is 0.
    mHelperUid = view ? static_cast<int32_t>(reinterpret_cast<intptr_t>(view->mUserData)) : 0;
    const FervoHelper* helper = Parts::FindHelper(mHelperUid);
    // Without a helper the popup keeps its scene file's look.
    if (!helper) return;
    Parts::SetPartText(mTitleText, helper->GetName(), false);
    Parts::SetPartText(mInfoText, helper->GetDescription(), false);
    Parts::LoadHelperIcon(mIcon, helper);
    Parts::SetPartText(mXpText, Parts::FormatCount("STRID_CORE_EARN_XP", "Earn %d XP", helper->GetXp()), true);
    // A helper that adds no experience to the game (the definitions' default) promises none.
    if (mXpText) mXpText->setVisible(helper->GetXp() > 0);
    InfoTelemetry()->LogEvent2011(helper, "Open");
    NetworkUserProfile* player = PaloSceneHelpers::GetNetworkUserProfile();
    const int32_t uses = Parts::OwnedUses(helper);
    // Free, as the selection's tile says it is, whether or not an unlock named it: a free starter
    // power-up is the player's from the start. A finisher's tile locks it until it is unlocked or
    // owned, whatever its price, and its information says the same.
    const HelperInfo* info = PlayerRecordLinks::FindHelper(helper->GetUId());
    // All of the conditions are needed: a finisher with price 0 is not free here, and neither is a
    // power-up without a player or a record to take the price from.
    const bool free = helper->IsPowerUp() && player && info && player->GetHelperPrice(info) == 0;
    // A promotion is available even without a player.
    const bool available = (player && player->IsHelperUnlocked(helper->GetUId())) || helper->IsPromotion() || free;
    // The price the game start takes: a power-up's is the player's (none while its free uses
    // last), a finisher's its definition's.
    const int32_t price = helper->IsPowerUp() && player && info ? player->GetHelperPrice(info) : helper->GetPrice();
    // A goal id of 0 or less means that no goal unlocks the helper.
    const bool skillBased = helper->GetSkillBasedPowerUpGoalId() > 0;
    if (!available) {
        // Written only for a helper that is not available; otherwise the label keeps the text it
        // had.
        Parts::SetPartText(mLevelText, Parts::FormatUnlockLevel(helper->GetUnlockLevel()), true);
    }
    // Both flags are only gathered while the state is chosen. They take effect at the end, after
    // PlayStateAnimation has started the animation that shows the buttons.
    bool hideUse = false;
    bool hideBuy = false;
    if (helper->IsPowerUp()) {
        const kelvstl::string preview = helper->GetPreviewPath();
        if (mPowerUpPreview && !preview.empty()) mPowerUpPreview->loadTexture(preview);
        // A power-up the player could take loses its use button when it is already selected or no
        // slot is left: with 2 uses and all slots filled it is hidden. A locked one without uses
        // leaves the flag false, and the button is up to the state animation.
        hideUse = (uses != 0 || available) && (IsHelperSelected(helper) || PaloSceneHelpers::AreAllPowerUpSlotsFilled());
        // The order of the tests decides the state, and the first match wins. A locked power-up
        // with 3 uses left and a skill goal becomes kLockedWithEquip, not kProgress; its goal
        // shows only once the uses are gone.
        if (available) {
            // A free power-up without uses also lands in kCoinPurchase; ShowUses then hides the
            // price because it is 0.
            PlayStateAnimation(uses >= 1 ? kUsesAvailable : kCoinPurchase);
            ShowUses(uses, price, Parts::kUsesPerPurchase);
        } else if (uses >= 1) {
            ShowUses(uses, price, Parts::kUsesPerPurchase);
            PlayStateAnimation(kLockedWithEquip);
        } else if (skillBased) {
            PlayStateAnimation(kProgress);
            const GoalStatus* status = StatsManager::GetInstance()->FindGoalStatus(helper->GetSkillBasedPowerUpGoalId());
            // The hint about another helper is asked for only while the goal has unmet conditions;
            // a missing status counts as none.
            ShowSkillProgress(helper, status && Parts::HasUnmetSkillConditions(status->mGoal));
        } else if (helper->IsCorePowerUp()) {
            // The store is not asked for a core power-up, so this state comes without a cost text.
            PlayStateAnimation(kLockedNoPurchase);
        } else {
            if (std::shared_ptr<ShopItemData> item = ShopItemManager::GetInstance()->FindItemByHelperUid(helper->GetUId(), false)) {
                Parts::SetPartText(mCostText, item->GetPriceText(), true);
            } else {
                // Nothing in the store unlocks it: a buy button would do nothing.
                hideBuy = true;
            }
            PlayStateAnimation(kLocked);
        }
    } else {
        const kelvstl::string preview = helper->GetPreviewPath();
        if (mFinisherPreview && !preview.empty()) mFinisherPreview->loadTexture(preview);
        // A full set of power-up slots does not matter to a finisher; only being the selected one
        // hides its use button.
        hideUse = (uses != 0 || available) && IsHelperSelected(helper);
        if (available) {
            PlayStateAnimation(uses >= 1 ? kFinisherUsesAvailable : kFinisherCoinPurchase);
            ShowUses(uses, price, Parts::kFinisherUsesPerPurchase);
        } else if (uses >= 1) {
            ShowUses(uses, price, Parts::kFinisherUsesPerPurchase);
            PlayStateAnimation(kFinisherLockedUsesAvailable);
        } else if (skillBased) {
            PlayStateAnimation(kProgress);
            // Finishers do not get the dependency hint, whatever conditions their goal has.
            ShowSkillProgress(helper, false);
        } else {
            PlayStateAnimation(kFinisherLocked);
        }
    }
    // Only hidden here: the state animations show the rest.
    const bool preview = !helper->GetPreviewVideoURL().empty();
    if (mPreviewButton && !preview) mPreviewButton->setVisible(false);
    // Without the preview beside them, the use and buy buttons stand alone in the middle of the
    // popup; with it, each takes its half.
    palo2d::Node* previewHolder = mPreviewButton ? mPreviewButton->getParent() : nullptr;
    // Both holders share one remembered place, taken from the first one found, which is the use
    // button's when it has a holder.
    for (palo2d::ui::Button* button : {mUseButton, mBuyButton}) {
        palo2d::Node* holder = button ? button->getParent() : nullptr;
        if (!holder || !previewHolder) continue;
        // Read once, before the first move. Taken again from a centred holder, the place would
        // creep toward the preview: with the preview at 100 and the holder at 300, the centre is
        // 200, and the next pass would make it 150.
        if (mButtonHolderX < 0.0f) mButtonHolderX = holder->getPositionX();
        // Halfway between the preview's place and its own: the middle of the pair's span.
        const float centred = (previewHolder->getPositionX() + mButtonHolderX) / 2.0f;
        holder->setPositionX(preview ? mButtonHolderX : centred);
    }
    // These come after the state is chosen and only ever hide, so a button the animation keeps
    // hidden is not brought back.
    if (mUseButton && hideUse) mUseButton->setVisible(false);
    if (mBuyButton && hideBuy) mBuyButton->setVisible(false);
}

// Each path of Refresh that has a helper comes through here once. The popup's own entrance plays
// along with the layer's state animation, and a state out of range is recorded but plays only the
// entrance.
void PaloScenePowerUpInfoPopUp::PlayStateAnimation(int32_t state) {
    mState = state;
    Parts::PlayPart(this, mPopupTimeline, "animation_In", 0);
    const char* animation = StateAnimation(state);
    if (*animation) Parts::PlayPart(mInfoLayer, mLayerTimeline, animation, 0);
}

bool PaloScenePowerUpInfoPopUp::IsHelperSelected(const FervoHelper* helper) const {
    const VududaDezor::FervoGameSession* session = ProfileGameSession::Attach();
    if (!session || !helper) return false;
    // The finisher is compared by pointer, so the helper must be the very object the session
    // holds. Without a session nothing counts as selected.
    return (helper->IsPowerUp() && session->IsPowerUpSelected(helper)) || session->GetSelectedFinisher() == helper;
}

void PaloScenePowerUpInfoPopUp::ShowUses(int32_t uses, int32_t price, int32_t usesBought) {
    // With no uses left, a price of 500 and usesBought of 3, the text is "Uses: 3" beside the
    // price; with a price of 0 it is "Available: 1" and the price row is emptied.
    if (uses < 1) {
        const bool priced = price != 0;
        Parts::SetPartText(mUsesText,
                    priced ? Parts::FormatCount("STRID_CORE_POWERUP_INFO_USES", "Uses: %d", usesBought)
                           : Parts::FormatCount("STRID_CORE_PUSELECTION_AVAILABILITY", "Available: %d", 1),
                    true);
        Parts::SetPartText(mPriceText, PaloSceneHelpers::FormatNumberWithSeparator(price, 1), true);
        // Free, the helper costs nothing to take: no coin and no 0 beside it. The state animation
        // shows the price's row; its coin and figure are this popup's to hide.
        if (palo2d::Node* row = mPriceText ? mPriceText->getParent() : nullptr) {
            // Set both ways, so that a row emptied for a free helper comes back when a priced one
            // is shown. The price text is itself one of these children.
            for (palo2d::Node* part : row->getChildren()) part->setVisible(priced);
        }
        return;
    }
    // Owned uses leave the price text alone: 1 gives "Available: 1" and 4 gives "Uses: 4".
    Parts::SetPartText(mUsesText,
                uses == 1 ? Parts::FormatCount("STRID_CORE_PUSELECTION_AVAILABILITY", "Available: %d", uses)
                          : Parts::FormatCount("STRID_CORE_POWERUP_INFO_USES", "Uses: %d", uses),
                true);
}

void PaloScenePowerUpInfoPopUp::ShowSkillProgress(const FervoHelper* helper, bool dependencyHint) {
    const GoalStatus* status = StatsManager::GetInstance()->FindGoalStatus(helper->GetSkillBasedPowerUpGoalId());
    const Goal* goal = status ? status->mGoal : nullptr;
    // A goal that is unknown or has no status leaves the panel as the scene file made it.
    if (!goal) return;
    // Kept in members because ShowBlockProgress reads them afterwards and may raise the progress.
    mGoalTarget = goal->GetRequiredCount();
    mGoalProgress = status->GetProgress();
    mGoalTaskType = goal->mTaskType;
    Parts::SetPartText(mProgressText, Parts::FormatProgress(mGoalProgress, mGoalTarget), true);
    Parts::ShowGoalBar(mProgressBar, mGoalProgress, mGoalTarget);
    // The goal's texts are string ids of its data: templates, filled through the checked formatter.
    Parts::SetPartText(mObjectiveText, FormatCheckedTemplate(goal->GetAdditionalInfo("infoPopupText").c_str(), "%d", {mGoalTarget}), true);
    // Set in both cases, so a hint left visible by the scene file disappears when it is not
    // wanted.
    if (mSkillDependencyText) mSkillDependencyText->setVisible(dependencyHint);
    if (dependencyHint) {
        const GoalCondition* condition = goal->FindCondition(Parts::kConditionRequiresHelperUnlock);
        // The text is replaced only if the condition names a helper that exists; otherwise the
        // label shows with the text it already had.
        if (condition && Parts::FindHelper(condition->mParam)) {
            Parts::SetPartText(mSkillDependencyText, GetLocalizedText(goal->GetAdditionalInfo("infoDependencyConditionText").c_str()), true);
        }
    }
    // Runs last, since it rewrites the progress text, the bar and sometimes the objective written
    // above.
    if (mGoalTaskType == Parts::kTaskCountOfDays) ShowBlockProgress();
}

// One block a day of the goal: the days done drawn dark, the last without its divider.
void PaloScenePowerUpInfoPopUp::ShowBlockProgress() {
    // Progress past the target is shown as the target: 9 of 7 days is written as 7 of 7 with a
    // full bar. The member keeps the 9, which still darkens all seven blocks below.
    if (mGoalProgress >= mGoalTarget) {
        Parts::SetPartText(mProgressText, Parts::FormatProgress(mGoalTarget, mGoalTarget), true);
        Parts::ShowGoalBar(mProgressBar, 1, 1);
        if (UserProfile::HasInstance() && !UserProfile::GetInstance()->IsRetentionInSync()) {
            Parts::SetPartText(mObjectiveText, "STRID_CORE_AVALANCHE_INFO_NOINT", false);
        }
    }
    // A goal not yet begun is shown on its first day: 0 of 5 is written as 1 of 5, and the first
    // block is drawn dark.
    if (mGoalProgress == 0) {
        mGoalProgress = 1;
        Parts::SetPartText(mProgressText, Parts::FormatProgress(1, mGoalTarget), true);
        Parts::ShowGoalBar(mProgressBar, 1, mGoalTarget);
    }
    auto* block = mProgressPanel ? Parts::FindPart<palo2d::ui::Widget>(mProgressPanel, "Panel_Blocks") : nullptr;
    // The target comes from goal data: none draws no block (and divides nothing), and a long
    // one draws no more than a row holds.
    const int32_t blocks = mGoalTarget < 0 ? 0 : (mGoalTarget > kMaxProgressBlocks ? kMaxProgressBlocks : mGoalTarget);
    if (block && blocks > 0) {
        const palo2d::Size area = mProgressPanel->getContentSize();
        // The template is resized before it is cloned, so the copies take the shared width: a
        // panel 310 wide gives 62 to each of 5 blocks and 10 to each of 31. The layout refresh
        // then fits the template's children to the new size.
        block->setContentSize(palo2d::Size(area.width / static_cast<float>(blocks), area.height));
        palo2d::ui::WidgetHelper::refreshChildLayouts(mProgressPanel);
        for (int32_t i = 0; i < blocks; ++i) {
            palo2d::ui::Widget* clone = block->clone();
            if (!clone) break;
            mProgressPanel->addChild(clone);
            clone->setVisible(true);
            // Blocks stand edge to edge from the template's own place: at width 62, the third one
            // is 124 to the right of it.
            clone->setPositionX(block->getPositionX() + static_cast<float>(i) * block->getContentSize().width);
            if (auto* value = dynamic_cast<palo2d::ui::Text*>(clone->getChildByName("Text_BlockValue"))) {
                Parts::SetPartText(value, PaloSceneHelpers::FormatNumberWithSeparator(i + 1, 1), true);
            }
            // The index starts at 0, so a progress of 3 darkens blocks 0, 1 and 2, which are
            // labelled 1 to 3.
            if (i < mGoalProgress) clone->setColor(palo2d::Color3B(0, 0, 0));
            if (i == blocks - 1) {
                if (palo2d::Node* divider = clone->getChildByName("Image_Divider")) divider->setVisible(false);
            }
        }
    }
    if (mProgressText) {
        // Added to the finished text, because the branches above write the whole text anew and
        // would drop the suffix.
        Parts::SetPartText(mProgressText, mProgressText->getString() + "d", true);
        // Measured after the text is final, so the offset matches the height of what is shown.
        if (block) mProgressText->setPositionY(block->getPositionY() - mProgressText->getContentSize().height);
    }
    // The template is darkened only after the cloning, so that the copies do not start out black.
    // It lies at the place of the first block, which is dark too.
    if (block) block->setColor(palo2d::Color3B(0, 0, 0));
}

// ---- Taps and purchases ----------------------------------------------------------------------------

void PaloScenePowerUpInfoPopUp::MarkInfoSeen(int32_t step) {
    // Only the first action counts: after a preview has logged step 11, closing logs no step 12.
    if (MenuScreenSupport::IsUnlocked(Parts::kUnlockPowerUpInfoSeen)) return;
    MenuScreenSupport::AddUnlock(Parts::kUnlockPowerUpInfoSeen);
    InfoTelemetry()->LogFtueStep(kFunnelInfoPopup, step, "");
}

void PaloScenePowerUpInfoPopUp::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    if (!sender || type != palo2d::ui::Widget::TouchEventType::ENDED) return;
    // Looked up again on each tap. Without a helper the close button still works, while the other
    // three do nothing of their own.
    const FervoHelper* helper = Parts::FindHelper(mHelperUid);
    // The close may release this popup: it stays alive until the tap is over.
    retain();
    if (sender == mCloseButton) {
        MarkInfoSeen(kStepClosed);
        if (helper) InfoTelemetry()->LogEvent2011(helper, "Close");
        PaloSceneManager::GetInstance()->CloseTopView();
    } else if (sender == mUseButton && helper) {
        InfoTelemetry()->LogEvent2011(helper, "Equip");
        if (helper->IsPowerUp()) {
            // The selection learns of the choice by uid before the popup closes.
            Parts::Send(Msg::kPowerUpAdded, helper->GetUId());
            Parts::PlaySound("SFX_UI_PU_AddPowerup");
        } else {
            Parts::Send(Msg::kFinisherChosen, helper->GetUId());
            Parts::PlaySound("SFX_UI_FIN_AddFinisher");
        }
        PaloSceneManager::GetInstance()->CloseTopView();
    } else if (sender == mBuyButton && helper) {
        InfoTelemetry()->LogEvent2011(helper, "Buy");
        // With no store item the tap is logged in telemetry but starts no purchase.
        if (std::shared_ptr<ShopItemData> item = ShopItemManager::GetInstance()->FindItemByHelperUid(helper->GetUId(), false)) {
            Parts::PlaySound("SFX_UI_PU_Purchase");
            const kelvstl::string product = item->GetProductIdText();
            // The pointer refers to the local product text and is valid only until this block
            // ends.
            Parts::Send(Msg::kBuyProduct, reinterpret_cast<intptr_t>(product.c_str()));
            Parts::Listen(this, Msg::kPurchaseSucceeded);
            InfoTelemetry()->LogStoreEvent(kStoreEventBuyFromStore, product);
        }
    } else if (sender == mPreviewButton && helper) {
        MarkInfoSeen(kStepPreview);
        InfoTelemetry()->LogEvent2011(helper, "Preview");
        // The address comes from downloadable helper data: only an https page of an allowed host
        // opens, through the browser launcher.
        PaloSceneHelpers::OpenWebAddress(helper->GetPreviewVideoURL());
    }
    // The base class sees the tap after the action, possibly on a popup already closed, which the
    // retain above keeps alive. After the release no member may be touched.
    PaloScreenWidget::OnTouch(sender, type);
    release();
}

bool PaloScenePowerUpInfoPopUp::HandleMessage(unsigned int id, void* data) {
    if (id != Msg::kPurchaseSucceeded || !data) return true;
    const FervoHelper* helper = Parts::FindHelper(mHelperUid);
    // The item is found anew from the helper, so a success for some other product does not match
    // and leaves the popup open.
    std::shared_ptr<ShopItemData> item = helper ? ShopItemManager::GetInstance()->FindItemByHelperUid(helper->GetUId(), false) : nullptr;
    if (item && item->GetProductIdText() == static_cast<const char*>(data)) PaloSceneManager::GetInstance()->CloseTopView();
    return true;
}

} // namespace Zazi::RivoriApp
