/*
 * Turns the player's rank on last week's leaderboard into a box kind and picture, shows what that
 * box holds and grants it on claim. The previous board is the source for both steps: showing and
 * claiming each look up the rank, rewards and coins again, so neither depends on what the other
 * left in the members. Loading binds the scene nodes, attaching resets the state of one showing,
 * and the shown event fills the panels and starts the animation. Claiming must read the board
 * before emptying it, and must start the coin animation while the claim button still exists.
 */
#include "screens/results/PaloLeaderboardMysteryBoxClaimPopUp.h"

#include "animations/RewardItem.h"
#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/scene/Sprite.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/FervoHelperInventory.h"
#include "profile/player/NetworkUserProfile.h"
#include "data/json/OutsideAmount.h"
#include "profile/player/UserProfile.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/results/ResultsScreenSupport.h"
#include "screens/results/SinglePlayerLeaderboardManager.h"
#include "screens/results/leaderboard/SPLeaderboard.h"
#include "services/ads/AdsManager.h"
#include "services/telemetry/RivoriTelemetryCoordinator.h"

#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLeaderboardMysteryBoxClaimPopUp);

namespace {

constexpr const char* kBoxClaimScreen = "Popup_LeaderboardMysteryBoxClaim";

SPLeaderboard* LastWeek() { return SinglePlayerLeaderboardManager::GetInstance()->GetLeaderboard(kPreviousLeaderboard); }

// Null when the manager does not exist or knows no such helper; callers must check.
VududaDezor::FervoHelper* BoxHelper(int32_t uId) {
    FervoHelperManager* helpers = FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance() : nullptr;
    return helpers ? helpers->FindByDefinition(uId) : nullptr;
}

} // namespace

bool PaloLeaderboardMysteryBoxClaimPopUp::IsRegistered() { return !sPaloScreenReaderEntry_PaloLeaderboardMysteryBoxClaimPopUp.className.empty(); }

// The text is also a key: it selects the rewards in the board's box table and completes the
// animation name, so rank 1 plays "animation_Gold". Renaming one here breaks both lookups.
const char* PaloLeaderboardMysteryBoxClaimPopUp::BoxKindOf(int32_t rank) {
    switch (rank) {
    case 1: return "Gold";
    case 2: return "Silver";
    case 3: return "Bronze";
    default: return nullptr;
    }
}

// The picture numbers run against the rank: rank 1 has picture 3, rank 3 has picture 1. Other
// ranks give an empty text, not null, because the result is assigned straight to a string.
const char* PaloLeaderboardMysteryBoxClaimPopUp::BoxImageOf(int32_t rank) {
    switch (rank) {
    case 1: return "Common/MysteryBox_3.png";
    case 2: return "Common/MysteryBox_2.png";
    case 3: return "Common/MysteryBox_1.png";
    default: return "";
    }
}

// Gives 0 when the player has no entry. The display and the claim both use this, so the amount
// shown and the amount credited follow the same rule.
int32_t PaloLeaderboardMysteryBoxClaimPopUp::BoxCoins() {
    const SPLeaderboard::EntryPtr player = LastWeek()->GetPlayerEntry();
    int32_t coins = 0;
    if (player) Json::OutsideAmount::Gain(player->mCoinReward, Json::OutsideAmount::Kind::kCoins, coins, "mystery box coins");
    return coins;
}

void PaloLeaderboardMysteryBoxClaimPopUp::LoadMembers() {
    using ResultsScreens::FindRequired;
    mCoinsText = FindRequired<palo2d::ui::Text>(this, kBoxClaimScreen, "Text_Coins_Count");
    mClaimButton = FindRequired<palo2d::ui::Button>(this, kBoxClaimScreen, "Button_Claim");
    mBoxIcon = FindRequired<palo2d::Sprite>(this, kBoxClaimScreen, "Sprite_Mystery_Box_Icon");
    // Scene names count from 1 while the array counts from 0: index 0 binds "Panel_Helper_PU1",
    // index 2 binds "Panel_Helper_PU3".
    for (int32_t i = 0; i < kPowerUpPanels; ++i) {
        char name[24];
        std::snprintf(name, sizeof(name), "Panel_Helper_PU%d", i + 1);
        mPowerUpPanels[i] = FindRequired<palo2d::ui::Layout>(this, kBoxClaimScreen, name);
    }
    for (int32_t i = 0; i < kFinisherPanels; ++i) {
        char name[24];
        std::snprintf(name, sizeof(name), "Panel_Helper_F%d", i + 1);
        mFinisherPanels[i] = FindRequired<palo2d::ui::Layout>(this, kBoxClaimScreen, name);
    }
    LoadTimeline(kSceneFile);
    if (!GetTimeline()) ResultsScreens::ReportMissingNode(kBoxClaimScreen, "timeline");
    // SetupBoxKind keeps the old kind when the rank earns no box, so a fresh load has to start
    // from an empty one.
    mBoxKind.clear();
}

void PaloLeaderboardMysteryBoxClaimPopUp::OnViewUnload() {
    PaloScreenWidget::OnViewUnload();
    mCoinsText = nullptr;
    mClaimButton = nullptr;
    mBoxIcon = nullptr;
    for (auto*& panel : mPowerUpPanels) panel = nullptr;
    for (auto*& panel : mFinisherPanels) panel = nullptr;
}

// Clearing mClaimed here, once per showing, is what lets a reused popup be claimed again.
void PaloLeaderboardMysteryBoxClaimPopUp::AttachToScene() {
    mPowerUpPanelsUsed = 0;
    mFinisherPanelsUsed = 0;
    mCoins = 0;
    mClaimed = false;
    SetupBoxKind();
}

void PaloLeaderboardMysteryBoxClaimPopUp::OnViewShown() { ShowContents(); }

void PaloLeaderboardMysteryBoxClaimPopUp::SetupBoxKind() {
    // Without an entry the rank becomes -1, which both lookups treat as unplaced: mBoxKind then
    // stays as it was, mBoxImage becomes empty and the sprite keeps its frame.
    const int32_t rank = LastWeek()->GetPlayerEntry() ? LastWeek()->GetPlayerRank() : -1;
    if (const char* kind = BoxKindOf(rank)) mBoxKind = kind;
    mBoxImage = BoxImageOf(rank);
    if (mBoxIcon && !mBoxImage.empty()) mBoxIcon->setSpriteFrame(mBoxImage);
}

void PaloLeaderboardMysteryBoxClaimPopUp::ShowContents() {
    SetupBoxKind();
    // Filling starts again from the first panel of each type; otherwise a second showing without a
    // new attach would continue after the panels already used.
    mPowerUpPanelsUsed = 0;
    mFinisherPanelsUsed = 0;
    for (const RewardItem& reward : LastWeek()->GetMysteryBoxRewards(mBoxKind)) FillRewardPanel(reward);
    mCoins = BoxCoins();
    if (mCoinsText) mCoinsText->setString(PaloSceneHelpers::FormatNumberWithSeparator(mCoins, 1), true);
    ResultsScreens::PlaySound("SFX_INGAME_GOLDRUSH_Title");
    ResultsScreens::PlayStep(this, GetTimeline(), kBoxClaimScreen, "animation_" + mBoxKind, false, {});
}

// Puts a reward into the next free panel of its type; an unknown helper takes no panel.
void PaloLeaderboardMysteryBoxClaimPopUp::FillRewardPanel(const RewardItem& reward) {
    const VududaDezor::FervoHelper* helper = BoxHelper(reward.mUId);
    if (!helper) return;
    palo2d::ui::Layout* panel = nullptr;
    if (helper->IsPowerUp()) {
        // The counter rises even when no panel is left: a fourth power-up gets index 3, equal to
        // kPowerUpPanels, and is not drawn. Claim walks the rewards itself, so this limit affects
        // only the display.
        const int32_t index = mPowerUpPanelsUsed++;
        if (index >= kPowerUpPanels) return;
        panel = mPowerUpPanels[index];
    } else if (helper->IsFinisher()) {
        const int32_t index = mFinisherPanelsUsed++;
        if (index >= kFinisherPanels) return;
        panel = mFinisherPanels[index];
    }
    if (!panel) return;
    if (auto* image = ResultsScreens::FindRequired<palo2d::ui::ImageView>(panel, kBoxClaimScreen, "Image_Helper")) {
        image->loadTexture(helper->GetIconPath(), palo2d::ui::Widget::TextureResType::PLIST);
    }
    if (auto* count = ResultsScreens::FindRequired<palo2d::ui::Text>(panel, kBoxClaimScreen, "Text_Count")) {
        // What the claim grants, never the low bits: uses the amount rule refuses show as none.
        int32_t uses = 0;
        Json::OutsideAmount::Gain(reward.mQuantity, Json::OutsideAmount::Kind::kHelperUses, uses, "mystery box");
        count->setString("x" + FormatNumberWithSeparator(uses, GetThousandsSeparator()), true);
    }
}

void PaloLeaderboardMysteryBoxClaimPopUp::Claim() {
    // One claim per showing: a second tap during the close finds the board empty anyway, but
    // must not ask for another interstitial.
    if (mClaimed) return;
    // Set before the work starts, so a repeated call stops at the check above.
    mClaimed = true;
    // The kind selects the rewards read below, and a claim can come before ShowContents has run.
    SetupBoxKind();
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    kelvstl::vector<CurrencyItem> items;
    for (const RewardItem& reward : LastWeek()->GetMysteryBoxRewards(mBoxKind)) {
        // The box's contents come from the downloaded table: uses the amount rule refuses are
        // neither granted nor logged.
        int32_t uses = 0;
        if (!Json::OutsideAmount::Gain(reward.mQuantity, Json::OutsideAmount::Kind::kHelperUses, uses, "mystery box")) continue;
        if (BoxHelper(reward.mUId) && player) {
            if (VududaDezor::FervoHelperInventory* inventory = player->GetHelperInventory(reward.mUId, true)) {
                inventory->AddQuantity(uses);
            }
        }
        items.push_back(CurrencyItem{0, reward.mUId, uses});
    }
    if (!items.empty() && RivoriTelemetryCoordinator::HasInstance()) RivoriTelemetryCoordinator::GetInstance()->LogCurrencyChange(items, kClaimReason, -1);
    // The coins are read now, not only when the contents were shown: a claim before the box
    // opened still credits what it holds.
    mCoins = BoxCoins();
    if (player) player->AddCoins(mCoins, kClaimReason, "");
    // Saved after both the helper uses and the coins are added, so that one save covers them.
    UserProfile::GetInstance()->SaveSettings();
    PaloSceneHelpers::AnimateCoinsFromNode(mCoins, mClaimButton);
    // Only now that the box is the player's is the week's reset acknowledged.
    SinglePlayerLeaderboardManager::GetInstance()->AcknowledgeReset();
    // Closing may release the last reference to this popup while Claim, and the OnTouch that
    // called it, are still running. The extra reference lasts until the autorelease pool is
    // drained.
    retain();
    autorelease();
    PaloSceneManager::GetInstance()->CloseTopView();
    // Emptied last, since the rank, rewards and coins above are all read from this board.
    LastWeek()->Clear();
    if (Ads::AdsManager::HasInstance()) Ads::AdsManager::GetInstance()->ShowInterstitialForPlacement(kClaimPlacement);
}

// The back key claims instead of dismissing the popup, and true is returned even when the box was
// already claimed.
bool PaloLeaderboardMysteryBoxClaimPopUp::OnBackPressed() {
    Claim();
    return true;
}

void PaloLeaderboardMysteryBoxClaimPopUp::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The check for a null sender matters when the button is not bound: two null pointers would
    // compare equal and claim the box.
    if (type == palo2d::ui::Widget::TouchEventType::ENDED && sender && sender == mClaimButton) Claim();
    PaloScreenWidget::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
