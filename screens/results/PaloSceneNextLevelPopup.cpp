/*
 * Fills a popup with the level after the player's current one, using the profile and the leveling
 * table. LoadMembers finds the scene's nodes and records sizes and list positions. AttachToScene
 * then reads the profile afresh and runs three independent fills: rewards, experience and level
 * markers. The rewards are first sorted into mRewards by NextLevelRewards::Collect, and the two
 * lists are built from pointers into that copy. The card strip calls back through createItem and
 * fillItem for its cards. Nearly every node pointer is tested before use, so a node that was not
 * found leaves its part of the popup unfilled.
 */
#include "screens/results/PaloSceneNextLevelPopup.h"

#include "app/TextFormatting.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/loader/CSLoader.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/LayoutComponent.h"
#include "palo/widgets/ListView.h"
#include "palo/widgets/Text.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "screens/framework/PaloLayerLevelCard.h"
#include "screens/framework/PaloLayerProgressTimer.h"
#include "screens/framework/PaloLayerStoreBundleElement.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/results/ResultsScreenSupport.h"

#include <algorithm>
#include <cstdio>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneNextLevelPopup);

namespace {

using Profile::LevelReward;

constexpr const char* kNextLevelScreen = "Popup_NextLevel";
constexpr palo2d::Color3B kNextLevelRing{19, 200, 202};

// Callers accept null here and fall back to level index 0 and zero XP, so the popup then previews
// from the first level.
NetworkUserProfile* NextLevelPlayer() { return UserProfile::GetInstance()->GetNetworkUserProfile(); }

// The number is turned into text with its separators first, which is why the template takes %s and
// not a number.
kelvstl::string NextLevelXpText(int32_t xp) {
    return FormatCheckedTemplate("STRID_CORE_GENERIC_XP", "%s XP", {PaloSceneHelpers::FormatNumberWithSeparator(xp, 1)});
}

} // namespace

// Sorts one level's rewards by kind in a single pass. Rewards of a type not named here are
// dropped. Power-ups, finishers and unlocks accumulate, while coins, spin and gold rush have one
// slot each, so a later reward of the same type replaces the earlier one. The two callbacks are
// asked about unlocks only, which lets the sorting run without a profile or a helper manager.
NextLevelRewards NextLevelRewards::Collect(const Profile::LevelRecord* level, const std::function<bool(int32_t)>& owned,
                                           const std::function<bool(int32_t)>& defined) {
    NextLevelRewards rewards;
    if (!level) return rewards;
    for (const LevelReward* reward : level->mRewards) {
        if (!reward) continue;
        // The unlock flag is tested before the type, so a reward carrying it never lands in the
        // coin, spin or power-up branches, whatever its type says. An unlock that fails the test
        // is left out altogether.
        if (reward->mUnlock) {
            if (!owned(reward->mUId) && defined(reward->mUId)) rewards.unlocks.push_back(*reward);
        } else if (reward->IsType("coins")) {
            // Set even when the quantity is refused, so the coin text then shows 0 instead of
            // staying hidden. Zeroing the amount before reading it also keeps an earlier coins
            // reward from showing through.
            rewards.hasCoins = true;
            // What the level grants: a quantity the amount rule refuses shows as none.
            rewards.coins = 0;
            reward->Quantity(rewards.coins);
        } else if (reward->IsType("finisher")) {
            rewards.finishers.push_back(*reward);
        } else if (reward->IsType("spin")) {
            rewards.hasSpin = true;
            rewards.spin = *reward;
        } else if (reward->IsType("powerup")) {
            rewards.powerUps.push_back(*reward);
        } else if (reward->IsType("goldRushGame")) {
            rewards.hasGoldRush = true;
            rewards.goldRush = *reward;
        }
    }
    return rewards;
}

// Looks at the static entry belonging to the PALO_SCREEN_READER line above; a class name in it
// counts as registered.
bool PaloSceneNextLevelPopup::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneNextLevelPopup.className.empty(); }

// Whole tens need the correction because they close a block instead of opening one: 10 gives 1 - 1
// = 0, 11 gives 1 - 0 = 1 and 20 gives 2 - 1 = 1. Without the early return, level 0 would come out
// as block -1.
int32_t PaloSceneNextLevelPopup::LevelBlock(int32_t level) {
    if (level < 1) return 0;
    return level / 10 - (level % 10 == 0 ? 1 : 0);
}

// The test on needed also keeps the division away from zero. 250 of 1000 gives 25, and 1200 of
// 1000 is held at 100.
float PaloSceneNextLevelPopup::ExperiencePercent(int32_t current, int32_t needed) {
    if (needed <= 0) return 100.0f;
    return std::clamp(static_cast<float>(current) / static_cast<float>(needed) * 100.0f, 0.0f, 100.0f);
}

void PaloSceneNextLevelPopup::LoadMembers() {
    mCurrentXpText = ResultsScreens::FindRequired<palo2d::ui::Text>(this, kNextLevelScreen, "Text_Current_XP");
    mNextLevelXpText = ResultsScreens::FindRequired<palo2d::ui::Text>(this, kNextLevelScreen, "Text_NextLevel_XP");
    mProgress = ResultsScreens::FindRequired<PaloLayerProgressTimer>(this, kNextLevelScreen, "ProjectNode_XPProgress");
    // Searched inside the progress node, so mProgress has to be found first.
    mLevelTitle = ResultsScreens::FindRequired<palo2d::ui::Text>(mProgress, kNextLevelScreen, "Text_Title");
    mNextRewardsHeading = ResultsScreens::FindRequired<palo2d::ui::Text>(this, kNextLevelScreen, "Text_NextRewards");
    mCoinRewardText = ResultsScreens::FindRequired<palo2d::ui::Text>(this, kNextLevelScreen, "Text_Coin_Reward");
    mCoinImage = ResultsScreens::FindRequired<palo2d::ui::ImageView>(this, kNextLevelScreen, "Image_Coins");
    mCardStrip = ResultsScreens::FindRequired<palo2d::ui::UIScrollViewExtended>(this, kNextLevelScreen, "ScrollViewLevelCard_extended");
    mHelperList = ResultsScreens::FindRequired<palo2d::ui::ListView>(this, kNextLevelScreen, "ListView_Helper");
    mUnlockList = ResultsScreens::FindRequired<palo2d::ui::ListView>(this, kNextLevelScreen, "ListView_UnLock");
    mCloseButton = ResultsScreens::FindRequired<palo2d::ui::Button>(this, kNextLevelScreen, "Button_Close");
    // Scene names count from 1 while the array counts from 0: mMarkers[0] is
    // FileNode_LevelProgress_1 and mMarkers[9] is FileNode_LevelProgress_10.
    for (int32_t i = 0; i < kMarkerCount; ++i) {
        char name[40];
        std::snprintf(name, sizeof(name), "FileNode_LevelProgress_%d", i + 1);
        mMarkers[i] = ResultsScreens::FindRequired<PaloLayerLevelProgress>(this, kNextLevelScreen, name);
    }
    if (palo2d::Node* dummy = ResultsScreens::FindRequired<palo2d::Node>(this, kNextLevelScreen, "Panel_DummyBundleElement")) {
        mElementSize = dummy->getContentSize();
    }
    if (mProgress) {
        DisplayTextParams params;
        params.ringColour = kNextLevelRing;
        mProgress->SetLayout(PaloLayerProgressTimer::kLayoutTitleWithProgress, &params);
        mProgress->SetPercentage(0);
    }
    // The home positions must be taken here, before FillList first moves the lists. Every later
    // placement is worked out from them, and the shift getters report the distance from them.
    mHelperListHome = mHelperListX = mHelperList ? mHelperList->getPosition().x : 0.0f;
    mUnlockListHome = mUnlockListX = mUnlockList ? mUnlockList->getPosition().x : 0.0f;
    // The dummy panel supplies the card size, which has to be known before setItemSize below and
    // is used again by createItem and for the scroll distance in ShowLevelMarkers.
    if (palo2d::Node* dummy = ResultsScreens::FindRequired<palo2d::Node>(this, kNextLevelScreen, "Panel_DummyLevelCard")) {
        mCardSize = dummy->getContentSize();
    }
    if (mCardStrip) {
        mCardStrip->setItemObserver(this);
        mCardStrip->setDirection(palo2d::ui::ScrollView::Direction::HORIZONTAL);
        mCardStrip->setItemSize(mCardSize, false);
    }
}

palo2d::Node* PaloSceneNextLevelPopup::createItem(palo2d::ui::UIScrollViewExtended*, int) {
    // The cards join the popup's view, which loads their parts and timeline (a card without them
    // is a bare white plate) and unloads them with the popup.
    return ResultsScreens::BuildForView(GetOwner(), kLevelCardFile, mCardSize);
}

void PaloSceneNextLevelPopup::fillItem(palo2d::ui::UIScrollViewExtended*, int index, palo2d::Node* node) {
    if (auto* card = dynamic_cast<PaloLayerLevelCard*>(node)) card->Setup(index);
}

// The strip gets its item count first, because ShowLevelMarkers measures the strip's inner width
// to work out how far to scroll.
void PaloSceneNextLevelPopup::AttachToScene() {
    if (mCardStrip) mCardStrip->reloadItems(Profile::LevelingManager::GetInstance()->GetSkillStageCount());
    CollectNextLevelRewards();
    ShowExperience();
    ShowLevelMarkers();
}

// The coin nodes are hidden first, since an earlier showing may have left them visible and the
// next level may give no coins. Without a player nothing counts as owned; without a helper manager
// nothing counts as defined, so no unlock is listed.
void PaloSceneNextLevelPopup::CollectNextLevelRewards() {
    if (mCoinRewardText) mCoinRewardText->setVisible(false);
    if (mCoinImage) mCoinImage->setVisible(false);
    NetworkUserProfile* player = NextLevelPlayer();
    const int32_t next = (player ? player->GetLevelIndex() : 0) + 1;
    FervoHelperManager* helpers = FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance() : nullptr;
    mRewards = NextLevelRewards::Collect(
        Profile::LevelingManager::GetInstance()->GetLevel(next), [player](int32_t id) { return player && player->IsUnlocked(id); },
        [helpers](int32_t id) { return helpers && helpers->FindByDefinition(id) != nullptr; });
    if (mRewards.hasCoins) {
        if (mCoinRewardText) {
            mCoinRewardText->setString(PaloSceneHelpers::FormatNumberWithSeparator(mRewards.coins, 1), true);
            mCoinRewardText->setVisible(true);
        }
        if (mCoinImage) mCoinImage->setVisible(true);
    }
    // Both vectors hold pointers into mRewards, so mRewards must not change until the FillList
    // calls have returned. The order of pushing is the order on screen: power-ups before
    // finishers, then spin, gold rush and unlocks.
    kelvstl::vector<const LevelReward*> helperRewards;
    for (const LevelReward& reward : mRewards.powerUps) helperRewards.push_back(&reward);
    for (const LevelReward& reward : mRewards.finishers) helperRewards.push_back(&reward);
    FillList(mHelperList, mHelperListHome, mHelperListX, helperRewards);
    kelvstl::vector<const LevelReward*> unlockRewards;
    if (mRewards.hasSpin) unlockRewards.push_back(&mRewards.spin);
    if (mRewards.hasGoldRush) unlockRewards.push_back(&mRewards.goldRush);
    for (const LevelReward& reward : mRewards.unlocks) unlockRewards.push_back(&reward);
    FillList(mUnlockList, mUnlockListHome, mUnlockListX, unlockRewards);
    // Past the table's last level there is no next level: its heading would stand over nothing.
    if (mNextRewardsHeading) mNextRewardsHeading->setVisible(!mRewards.GivesNothing());
}

// Rebuilds one list from nothing and writes its new x to placed. With a home of 400, three rewards
// and elements 100 wide, the list moves to 400 - 0.5 * 3 * 100 = 250. With no rewards it is left
// empty at its home position.
void PaloSceneNextLevelPopup::FillList(palo2d::ui::ListView* list, float home, float& placed, const kelvstl::vector<const LevelReward*>& rewards) {
    if (!list) return;
    list->removeAllItems();
    // Moved from where the scene places it, never from where the last showing left it: the row
    // of elements stays centred on the list's place however often the popup shows.
    placed = home - 0.5f * static_cast<float>(rewards.size()) * mElementSize.width;
    list->setPosition(palo2d::Vec2(placed, list->getPosition().y));
    for (const LevelReward* reward : rewards) {
        auto* element = dynamic_cast<PaloLayerStoreBundleElement*>(palo2d::CSLoader::createNode(kElementFile));
        if (!element) continue;
        element->setContentSize(mElementSize);
        element->SetReward(*reward);
        element->Refresh();
        list->pushBackCustomItem(element);
    }
}

// Without a player both amounts are 0, and ExperiencePercent then gives a full ring. The cast to
// int drops the fraction, so 2 of 3 XP shows as 66 percent.
void PaloSceneNextLevelPopup::ShowExperience() {
    NetworkUserProfile* player = NextLevelPlayer();
    const int32_t current = player ? player->GetCurrentXp() : 0;
    const int32_t needed = player ? player->GetXpToNextLevel() : 0;
    if (mCurrentXpText) mCurrentXpText->setString(NextLevelXpText(current), true);
    if (mNextLevelXpText) mNextLevelXpText->setString(kelvstl::string("/ ") + NextLevelXpText(needed), true);
    // Laid out again only after both texts are set, so that the panel is arranged for the new
    // strings.
    if (palo2d::Node* panel = getChildByName("Panel_CurrentLevel")) {
        if (palo2d::ui::LayoutComponent* layout = palo2d::ui::LayoutComponent::bindToNode(panel)) layout->refreshLayout();
    }
    const int32_t level = (player ? player->GetLevelIndex() : 0) + 1;
    if (mLevelTitle) mLevelTitle->setString(PaloSceneHelpers::FormatNumberWithSeparator(level, 1), true);
    if (mProgress) mProgress->SetPercentage(static_cast<int>(ExperiencePercent(current, needed)));
}

// The markers show the ten levels of one block: for level 14 the block is 1, and they run from 10
// * 1 + 0 + 1 = 11 to 20.
void PaloSceneNextLevelPopup::ShowLevelMarkers() {
    NetworkUserProfile* player = NextLevelPlayer();
    const int32_t block = LevelBlock((player ? player->GetLevelIndex() : 0) + 1);
    for (int32_t i = 0; i < kMarkerCount; ++i) {
        if (mMarkers[i]) mMarkers[i]->SetLevel(10 * block + i + 1);
    }
    if (!mCardStrip) return;
    // The inner container at -block card widths, as a share of how far it can scroll.
    const float room = mCardStrip->getInnerContainerSize().width - mCardStrip->getContentSize().width;
    // One card stands for one block. At block 2, with cards 300 wide and 2400 of room, the strip
    // goes to 600 / 2400 = 25 percent. A strip that fits its view has no room and stays at 0,
    // which also avoids dividing by zero; the clamp stops a high block at the strip's end.
    const float percent = room > 0.0f ? std::clamp(static_cast<float>(block) * mCardSize.width / room * 100.0f, 0.0f, 100.0f) : 0.0f;
    mCardStrip->scrollToPercentHorizontal(percent, 1.0f, false);
}

void PaloSceneNextLevelPopup::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // The null test on sender matters when the close button was not found, as two null pointers
    // would otherwise match.
    if (sender && sender == mCloseButton && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        // Closing may release the popup, while the base OnTouch below still needs it. The extra
        // reference lasts until the autorelease pool is drained.
        retain();
        autorelease();
        PaloSceneManager::GetInstance()->CloseTopView();
    }
    PaloScreenWidget::OnTouch(sender, type);
}

void PaloSceneNextLevelPopup::OnViewUnload() {
    PaloScreenWidget::OnViewUnload();
    if (mCardStrip) mCardStrip->setItemObserver(nullptr);
    mCardStrip = nullptr;
    mHelperList = mUnlockList = nullptr;
    // GetRewards gives an empty set from here until the next showing collects again.
    mRewards = NextLevelRewards();
}

} // namespace Zazi::RivoriApp
