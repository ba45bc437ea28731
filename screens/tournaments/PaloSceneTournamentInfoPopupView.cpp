/*
 * Fills the information popup of one tournament from the TournamentEntry that its opener hands
 * over as the view's user data. Loading finds the widgets and clears the entry; attaching takes
 * the entry from the owner and fills the card, prizes, cost, rules and power-up icons in one pass.
 * The popup scene holds one node, and the remaining widgets are searched below it. Hiding drops
 * the entry, after which a press on play changes no view. With an entry, play selects it in
 * StatsManager and then asks for the power-up selection.
 */
#include "screens/tournaments/PaloSceneTournamentInfoPopupView.h"

#include "app/TextFormatting.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/Text.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"
#include "profile/player/Tournament.h"
#include "profile/player/TournamentEntry.h"
#include "profile/player/TournamentStatus.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"
#include "screens/tournaments/PaloLayerTournamentsItemView.h"
#include "screens/tournaments/PaloSceneTournamentWrapScreen.h"
#include "screens/tournaments/TournamentScreenParts.h"

#include <algorithm>
#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneTournamentInfoPopupView);

namespace Screens = TournamentScreens;

bool PaloSceneTournamentInfoPopupView::IsReaderRegistered() {
    return !sPaloScreenReaderEntry_PaloSceneTournamentInfoPopupView.className.empty();
}

void PaloSceneTournamentInfoPopupView::LoadMembers() {
    using Screens::Find;
    mRootNode = Find<palo2d::Node>(this, "FileNode_TournamentInfo", kSceneFile);
    mHeaderText = Find<palo2d::ui::Text>(mRootNode, "Text_TournamentHeader", kInfoLayerFile);
    mCloseButton = Find<palo2d::ui::Button>(mRootNode, "Button_Close", kInfoLayerFile);
    mCostText = Find<palo2d::ui::Text>(mRootNode, "Text_EnergyCost", kInfoLayerFile);
    mPlayText = Find<palo2d::ui::Text>(mRootNode, "Text_PlayNow", kInfoLayerFile);
    mCostIcon = Find<palo2d::ui::ImageView>(mRootNode, "Image_Icon_Energy", kInfoLayerFile);
    mPlayButton = Find<palo2d::ui::Button>(mRootNode, "Button_PlayNow", kInfoLayerFile);
    mRulesList = Find<palo2d::ui::ListView>(mRootNode, "ListView_Rules", kInfoLayerFile);
    mRequiredText = Find<palo2d::ui::Text>(mRootNode, "Text_RequiredPU", kInfoLayerFile);
    mRuleTitleModel = Find<palo2d::ui::Text>(mRootNode, "Text_RuleTitle", kInfoLayerFile);
    mRuleTextModel = Find<palo2d::ui::Text>(mRootNode, "Text_RuleDescription", kInfoLayerFile);
    mCard = Find<PaloLayerTournamentsItemView>(mRootNode, "FileNode_TournamentItem", kInfoLayerFile);
    // AddRule clones these two models, so the width set here reaches the rules it adds: a list 600
    // wide gives texts 570 wide. It must be set before the first rule is added.
    if (mRulesList) {
        const palo2d::Size area(0.95f * mRulesList->getContentSize().width, 0.0f);
        if (mRuleTitleModel) mRuleTitleModel->setTextAreaSize(area);
        if (mRuleTextModel) mRuleTextModel->setTextAreaSize(area);
    }
    const char* rewards[3] = {"Text_GoldReward", "Text_SilverReward", "Text_BronzeReward"};
    // The silver range's name is spelled so in the scene file.
    const char* ranges[3] = {"Text_GoldRange", "Text_SliverRange", "Text_BronzeRange"};
    for (int i = 0; i < 3; ++i) {
        mRewardTexts[i] = Find<palo2d::ui::Text>(mRootNode, rewards[i], kInfoLayerFile);
        mRangeTexts[i] = Find<palo2d::ui::Text>(mRootNode, ranges[i], kInfoLayerFile);
        char name[24];
        // Icon names count from 1 and slots from 0: slot 2 is Image_PUIcon3. Its 13 characters and
        // the terminator fit the 24-byte buffer.
        std::snprintf(name, sizeof(name), "Image_PUIcon%d", i + 1);
        mPowerUpIcons[i] = Find<palo2d::ui::ImageView>(mRootNode, name, kInfoLayerFile);
    }
    if (mCard) mCard->SetMode(PaloLayerTournamentsItemView::kModeInfo);
    LoadTimeline(kInfoLayerFile);
    if (!GetTimeline()) Screens::ReportMiss(kInfoLayerFile, "timeline");
    mEntry = nullptr;
}

void PaloSceneTournamentInfoPopupView::OnViewUnload() {
    mEntry = nullptr;
    mHeaderText = mCostText = mPlayText = mRequiredText = mRuleTitleModel = mRuleTextModel = nullptr;
    mCostIcon = nullptr;
    mCloseButton = mPlayButton = nullptr;
    mRulesList = nullptr;
    mCard = nullptr;
    mRootNode = nullptr;
    for (int i = 0; i < 3; ++i) {
        mPowerUpIcons[i] = nullptr;
        mRewardTexts[i] = mRangeTexts[i] = nullptr;
    }
    PaloScreenWidget::OnViewUnload();
}

// User data has no type of its own, so the cast relies on the opener passing a TournamentEntry.
// Without an owner or an entry Populate is skipped and the popup stays unfilled.
void PaloSceneTournamentInfoPopupView::AttachToScene() {
    Screens::Send(kMsgOpened);
    PaloView* owner = GetOwner();
    mEntry = owner ? static_cast<TournamentEntry*>(owner->mUserData) : nullptr;
    if (mEntry) Populate();
}

void PaloSceneTournamentInfoPopupView::OnViewHidden() { mEntry = nullptr; }

kelvstl::string PaloSceneTournamentInfoPopupView::GetRewardText(int32_t place) const {
    if (!mEntry) return {};
    switch (place) {
    case 1: return mEntry->mGoldPrizeText;
    case 2: return mEntry->mSilverPrizeText;
    case 3: return mEntry->mBronzePrizeText;
    default: return {};
    }
}

// Needs mEntry set: the fill steps read it without a check of their own, and AttachToScene makes
// that check before it calls.
void PaloSceneTournamentInfoPopupView::Populate() {
    PlayLayoutAnimation();
    if (mCard) mCard->SetEntry(mEntry);
    Screens::SetRawText(mHeaderText, mEntry->GetTitle());
    FillPrizeRanges();
    FillCost();
    FillRules();
    FillRequiredPowerUps();
    const int32_t state = mEntry->GetState();
    // Pending results, a lock or a finish in or out of the medals take the play button away;
    // mIsFinished does so on its own, whatever the state says.
    const bool closed = state == TournamentEntry::kStateResultsPending || state == TournamentEntry::kStateLocked ||
                        state == TournamentEntry::kStateFinished || state == TournamentEntry::kStateFinishedInMedals;
    if (mPlayButton && (closed || mEntry->mIsFinished)) mPlayButton->setVisible(false);
}

void PaloSceneTournamentInfoPopupView::PlayLayoutAnimation() {
    const char* name = mEntry->mRequiredPowerUpIds.empty() ? kAnimWithoutPowerUps : kAnimWithPowerUps;
    Screens::PlayStep(mRootNode, GetTimeline(), kInfoLayerFile, name, true, {});
}

// Walks the prize ranges from the top, looking up one position past the end of the range before.
// With ranges 1 to 1, 2 to 10 and 11 to 50 the lookups are for positions 1, 2 and 11, and row i
// takes the prize text of place i + 1.
void PaloSceneTournamentInfoPopupView::FillPrizeRanges() {
    const Tournament* tournament = mEntry->mStatus ? mEntry->mStatus->mTournament : nullptr;
    const PrizeInstance* prize = tournament ? tournament->FindPrizeForPosition(1) : nullptr;
    for (int i = 0; i < 3; ++i) {
        // A place without a prize range (a gold-only tournament) shows nothing, nor do the
        // places after it.
        Screens::SetRawText(mRangeTexts[i], prize ? Screens::FormatPositionRange(prize->mMinPosition, prize->mMaxPosition) : kelvstl::string());
        Screens::SetRawText(mRewardTexts[i], prize ? GetRewardText(i + 1) : kelvstl::string());
        prize = prize && tournament ? tournament->FindPrizeForPosition(prize->mMaxPosition + 1) : nullptr;
    }
}

// Whether the player has joined decides the amount, the icon's cost type and the label together,
// so a joined player sees the replay cost beside the retry text.
void PaloSceneTournamentInfoPopupView::FillCost() {
    const bool joined = mEntry->mIsJoined;
    const int32_t type = joined ? mEntry->mReplayCostType : mEntry->mEntryCostType;
    Screens::SetRawText(mCostText, joined ? mEntry->FormatReplayCost() : mEntry->FormatEntryCost());
    // Text ids go to setString with false, as here; finished text, as in AddRule, goes with true.
    if (mPlayText) mPlayText->setString(joined ? "STRID_CORE_TOURNAMENTS_RETRY" : "STRID_CORE_GENERIC_PLAY", false);
    const char* icon = PaloSceneTournamentWrapScreen::ReplayCostIcon(type);
    // An empty path keeps the picture already in place. A new picture also gives the widget its
    // own size, as the old size may have other proportions.
    if (mCostIcon && *icon) {
        mCostIcon->loadTexture(icon, palo2d::ui::Widget::TextureResType::PLIST);
        mCostIcon->setContentSize(mCostIcon->getVirtualRendererSize());
    }
}

// Appends a copy of a model text to the list, so the model stays free for the next rule. The copy
// is made visible because the model it comes from may be hidden.
void PaloSceneTournamentInfoPopupView::AddRule(palo2d::ui::Text* model, const kelvstl::string& text) {
    if (!model || !mRulesList) return;
    auto* item = dynamic_cast<palo2d::ui::Text*>(model->clone());
    if (!item) return;
    item->setVisible(true);
    item->setString(text, true);
    mRulesList->pushBackCustomItem(item);
}

void PaloSceneTournamentInfoPopupView::FillRules() {
    // Rules are appended, so those of an earlier fill must go first or they would show twice.
    if (mRulesList) mRulesList->removeAllItems();
    AddRule(mRuleTitleModel, FormatObjectiveLine(mEntry->mTaskTitle) + "\n");
    AddRule(mRuleTextModel, mEntry->mTaskDesc + "\n");
    AddRule(mRuleTitleModel, mEntry->mBannerText + "\n");
    // Titles and texts pair up by index and the shorter list sets the end: four titles with three
    // texts give three rules.
    for (size_t i = 0; i < mEntry->mRuleTexts.size() && i < mEntry->mRuleLongTexts.size(); ++i) {
        AddRule(mRuleTitleModel, mEntry->mRuleTexts[i]);
        AddRule(mRuleTextModel, "   " + mEntry->mRuleLongTexts[i] + "\n");
    }
}

void PaloSceneTournamentInfoPopupView::FillRequiredPowerUps() {
    for (palo2d::ui::ImageView* icon : mPowerUpIcons) {
        if (icon) icon->setVisible(false);
    }
    // More than three ids are cut to the three slots. Two ids start at slot 1 and fill slots 1 and
    // 2, leaving slot 0 hidden; three start at slot 0.
    const int32_t count = static_cast<int32_t>(std::min<size_t>(mEntry->mRequiredPowerUpIds.size(), 3));
    const int32_t first = FirstPowerUpSlot(count);
    for (int32_t i = 0; i < count && first + i < 3; ++i) {
        palo2d::ui::ImageView* icon = mPowerUpIcons[first + i];
        VududaDezor::FervoHelper* helper =
            FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance()->FindByDefinition(mEntry->mRequiredPowerUpIds[i]) : nullptr;
        // A power-up the game does not know leaves its icon hidden.
        if (!icon || !helper) continue;
        icon->loadTexture(helper->GetIconPath(), palo2d::ui::Widget::TextureResType::PLIST);
        icon->setVisible(true);
    }
    if (count == 0 && mRequiredText) mRequiredText->setVisible(false);
}

void PaloSceneTournamentInfoPopupView::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The tap sounds first: closing frees this popup inside its own touch.
    PaloScreenWidget::OnTouch(sender, type);
    if (sender && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        if (sender == mCloseButton) {
            PaloSceneManager::GetInstance()->CloseTopView();
        } else if (sender == mPlayButton && mEntry) {
            StatsManager::GetInstance()->SelectTournamentEntry(mEntry);
            Screens::PostViewChange("PUSelection");
        }
    }
}

} // namespace Zazi::RivoriApp
