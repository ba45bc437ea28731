/*
 * Shows a list of rewards as one or two rows of entries cloned from template widgets of the scene.
 * LoadMembers has to run first, since it finds those templates and zeroes the counters;
 * AttachToScene then takes the opener's list from the owning view, passes its non-null records to
 * AddReward and spreads the rows once the final counts are known. The counters number the entries'
 * names, by which the layout steps find the entries again, and decide whether a row is centred.
 * The coins handed over on closing come from mPendingCoins, not from the records.
 */
#include "screens/framework/PaloSceneGenericRewardsPopup.h"

#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "data/strings/InsertedText.h"
#include "data/strings/StringManager.h"
#include "game/powerups/FervoHelper.h"
#include "game/powerups/FervoHelperManager.h"
#include "palo/widgets/Button.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/PlayerWalletCounters.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloSceneGenericRewardsPopup);

namespace {

// Without a string manager the id itself comes back, so a text is shown as its id rather than left
// empty.
kelvstl::string LocalText(const kelvstl::string& id) {
    const StringPackager::StringManager* strings = StringPackager::StringManager::GetInstance();
    return strings ? strings->GetString(id) : id;
}

// AddReward asks for a frame only for coins, spins and energy, so the default stands for energy. A
// further kind added to that branch needs its own case here, or it shows the energy icon.
const char* RewardFrame(int32_t kind) {
    switch (kind) {
    case PaloGenericRewardInfo::kKindCoins: return "Common/Coin_Medium.png";
    case PaloGenericRewardInfo::kKindSpins: return "Common/Icon_BonusFervo.png";
    default: return "Common/Icon_Energy.png";
    }
}

} // namespace

bool PaloSceneGenericRewardsPopup::IsRegistered() { return !sPaloScreenReaderEntry_PaloSceneGenericRewardsPopup.className.empty(); }

// Kinds other than coins share the "x" form, gold-rush games and items included. With a comma as
// the language's separator, 1200 spins read "x1,200".
kelvstl::string PaloSceneGenericRewardsPopup::RewardText(int32_t kind, int32_t quantity) {
    if (kind == PaloGenericRewardInfo::kKindCoins) return FormatShortNumber(quantity, ShortNumberForm::kExact);
    return "x" + FormatNumberWithSeparator(quantity, GetThousandsSeparator());
}

void PaloSceneGenericRewardsPopup::LoadMembers() {
    mTextPopupTitle = FindMember<palo2d::ui::Text>("Text_Popup_Title");
    mTextPopupInfo = FindMember<palo2d::ui::Text>("Text_Popup_Info");
    mButtonClose = FindMember<palo2d::ui::Button>("Button_Close");
    mTextOtherReward = FindMember<palo2d::ui::Text>("Text_OtherReward");
    mTextUsagePU = FindMember<palo2d::ui::Text>("Text_UsagePU");
    mImagePowerUp = FindMember<palo2d::ui::ImageView>("Image_PowerUp");
    mImageSlot = FindMember<palo2d::ui::ImageView>("Image_slot");
    mImageLock = FindMember<palo2d::ui::ImageView>("Image_Lock");
    mPanelOtherRewards = FindMember<palo2d::ui::Layout>("Panel_OtherRewards");
    mPanelHelperRewards = FindMember<palo2d::ui::Layout>("Panel_HelperRewards");
    // The counters must start from zero with each freshly loaded scene: AddEntry builds names from
    // them, and the layout steps look for names numbered from 1.
    mOtherRewardCount = 0;
    mHelperRewardCount = 0;
    mPendingCoins = 0;
    mFirstOtherRewardIsCoins = false;
}

void PaloSceneGenericRewardsPopup::AttachToScene() {
    PaloView* owner = GetOwner();
    // The cast is not checked at run time, so the opener must store a pointer to a
    // PaloGenericRewardList, and nothing else, in mUserData.
    auto* rewards = owner ? static_cast<PaloGenericRewardList*>(owner->mUserData) : nullptr;
    // Records of an earlier list that never unloaded are freed before the new list is taken.
    if (mRewards && mRewards != rewards) FreeRewards();
    // With no list the popup keeps its title, info and rows as the scene file made them.
    mRewards = rewards;
    if (!mRewards) return;
    for (const PaloGenericRewardInfo* reward : *mRewards) {
        if (reward) AddReward(*reward);
    }
    // The rows are spread only after the last record is added, because an entry's place depends on
    // the row's final count and each row's centring depends on the other row being empty.
    LayoutOtherRewards();
    LayoutHelperRewards();
}

// Clones the template into the row and returns the clone, or null when there is nothing to clone
// or no row to hold it. The count goes up only after the clone exists, so a failure here leaves no
// gap in the numbering.
palo2d::ui::Widget* PaloSceneGenericRewardsPopup::AddEntry(palo2d::ui::Widget* templateWidget, palo2d::ui::Layout* row, const char* prefix,
                                                           int32_t& count) {
    if (!templateWidget || !row) return nullptr;
    palo2d::ui::Widget* entry = templateWidget->clone();
    if (!entry) return nullptr;
    row->addChild(entry);
    ++count;
    char name[32];
    // The count has already been raised, so the first entry is "otherReward1" or "helperReward1".
    // SpreadRow and LayoutOtherRewards rebuild these names and must use the same prefix and
    // format.
    std::snprintf(name, sizeof(name), "%s%d", prefix, count);
    entry->setName(name);
    // The clone is shown explicitly, so the template may be hidden in the scene.
    entry->setVisible(true);
    return entry;
}

void PaloSceneGenericRewardsPopup::AddReward(const PaloGenericRewardInfo& reward) {
    // Every record overwrites title and info, so with several records the texts of the last one
    // remain.
    if (mTextPopupTitle) mTextPopupTitle->setString(reward.mTitle, true);
    if (mTextPopupInfo) mTextPopupInfo->setString(reward.mInfo, true);
    switch (reward.mKind) {
    case PaloGenericRewardInfo::kKindCoins:
    case PaloGenericRewardInfo::kKindSpins:
    case PaloGenericRewardInfo::kKindEnergy: {
        auto* entry = dynamic_cast<palo2d::ui::Text*>(AddEntry(mTextOtherReward, mPanelOtherRewards, "otherReward", mOtherRewardCount));
        if (!entry) return;
        if (reward.mKind == PaloGenericRewardInfo::kKindCoins) mPendingCoins = reward.mQuantity;
        // A count of 1 right after AddEntry means this record made the row's first entry. A first
        // entry of gold-rush games does not come through here and leaves the flag false, as
        // LoadMembers set it.
        if (mOtherRewardCount == 1) mFirstOtherRewardIsCoins = reward.mKind == PaloGenericRewardInfo::kKindCoins;
        entry->setString(RewardText(reward.mKind, reward.mQuantity), true);
        if (auto* image = dynamic_cast<palo2d::ui::ImageView*>(entry->getChildByName("Image_Reward"))) {
            image->loadTexture(RewardFrame(reward.mKind), palo2d::ui::Widget::TextureResType::PLIST);
            // The frame's own size, as a fresh image of it would have.
            if (palo2d::ui::ImageView* fresh = palo2d::ui::ImageView::create(RewardFrame(reward.mKind), palo2d::ui::Widget::TextureResType::PLIST)) {
                image->setContentSize(fresh->getContentSize());
            }
        }
        return;
    }
    case PaloGenericRewardInfo::kKindGoldRushGames: {
        auto* entry = dynamic_cast<palo2d::ui::ImageView*>(AddEntry(mImagePowerUp, mPanelOtherRewards, "otherReward", mOtherRewardCount));
        if (!entry) return;
        entry->loadTexture("Common/BonusFervoItemGoldCover.png", palo2d::ui::Widget::TextureResType::PLIST);
        if (auto* usage = dynamic_cast<palo2d::ui::Text*>(entry->getChildByName("Text_UsagePU"))) usage->setString(RewardText(reward.mKind, reward.mQuantity), true);
        return;
    }
    case PaloGenericRewardInfo::kKindItem:
    case PaloGenericRewardInfo::kKindLockedItem: {
        FervoHelperManager* helpers = FervoHelperManager::HasInstance() ? FervoHelperManager::GetInstance() : nullptr;
        const VududaDezor::FervoHelper* helper = helpers ? helpers->FindByDefinition(reward.mDefinition) : nullptr;
        // An item whose definition has no helper, or that arrives while there is no helper
        // manager, adds no entry and is not counted. Its title and info have been set by then.
        if (!helper) return;
        auto* entry = dynamic_cast<palo2d::ui::ImageView*>(AddEntry(mImagePowerUp, mPanelHelperRewards, "helperReward", mHelperRewardCount));
        if (!entry) return;
        entry->loadTexture(helper->GetIconPath(), palo2d::ui::Widget::TextureResType::PLIST);
        if (reward.mKind == PaloGenericRewardInfo::kKindItem) {
            if (auto* usage = dynamic_cast<palo2d::ui::Text*>(entry->getChildByName("Text_UsagePU"))) usage->setString(RewardText(reward.mKind, reward.mQuantity), true);
            return;
        }
        // The slot hidden here is the child of this clone, while the lock image shown next is the
        // popup's own single widget and does not belong to an entry.
        if (palo2d::Node* slot = entry->getChildByName("Image_slot")) slot->setVisible(false);
        if (mImageLock) mImageLock->setVisible(true);
        if (mTextPopupInfo) {
            // The locked text is a string of the tables with one "%s"; it is never a format of
            // its own choosing, so only that one argument is put in.
            const std::string text = StringPackager::PutInText(LocalText("STRID_CORE_CONSUMABLE_LOCKED").c_str(), "%s", LocalText(helper->GetName()).c_str());
            mTextPopupInfo->setString(kelvstl::string(text.c_str()), true);
        }
        return;
    }
    default: return;
    }
}

// Puts the entries at equal distances, with the same gap at both ends, and keeps their heights. In
// a row 600 wide two entries stand at 200 and 400, and a lone one at 300. A count of zero moves
// nothing.
void PaloSceneGenericRewardsPopup::SpreadRow(palo2d::ui::Layout* row, const char* prefix, int32_t count) {
    if (!row) return;
    const float width = row->getContentSize().width;
    for (int32_t i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "%s%d", prefix, i);
        if (palo2d::Node* entry = row->getChildByName(name)) {
            entry->setPosition(palo2d::Vec2(width / static_cast<float>(count + 1) * static_cast<float>(i), entry->getPosition().y));
        }
    }
}

void PaloSceneGenericRewardsPopup::LayoutOtherRewards() {
    SpreadRow(mPanelOtherRewards, "otherReward", mOtherRewardCount);
    if (mOtherRewardCount == 1 && mPanelOtherRewards) {
        // A lone coin amount is written out in full. Its short text keeps every digit, so the
        // amount itself is what it says (the short text is the language's and is not read back).
        auto* entry = dynamic_cast<palo2d::ui::Text*>(mPanelOtherRewards->getChildByName("otherReward1"));
        // The flag is needed because the lone entry can also be spins or energy, whose "x" text
        // must stay. mPendingCoins is the amount of this very entry when the row holds just one.
        if (entry && mFirstOtherRewardIsCoins) entry->setString(PaloSceneHelpers::FormatNumberWithSeparator(mPendingCoins, 1), true);
    }
    // The panel moves to the middle of its parent only when the item row is empty; with both rows
    // filled each keeps the place the scene file gave it.
    if (mHelperRewardCount == 0 && mPanelOtherRewards) mPanelOtherRewards->setPositionPercent(palo2d::Vec2(0.5f, 0.5f));
}

void PaloSceneGenericRewardsPopup::LayoutHelperRewards() {
    SpreadRow(mPanelHelperRewards, "helperReward", mHelperRewardCount);
    if (mOtherRewardCount == 0 && mPanelHelperRewards) mPanelHelperRewards->setPositionPercent(palo2d::Vec2(0.5f, 0.5f));
}

void PaloSceneGenericRewardsPopup::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // Only a finished press on the close button closes the popup. The null test keeps a missing
    // sender from matching a close button that was not found in the scene.
    if (sender && sender == mButtonClose && type == palo2d::ui::Widget::TouchEventType::ENDED) {
        // The coins fly from the middle of the design area, where the popup shows them.
        PaloSceneHelpers::AnimateCoinsFromCentre(mPendingCoins);
        // Closing the view can drop the last reference to this popup while its handler is still
        // running. The extra reference, given back later by the autorelease pool, keeps the object
        // alive for the base class call below.
        retain();
        autorelease();
        PaloSceneManager::GetInstance()->CloseTopView();
    }
    PaloScreenWidget::OnTouch(sender, type);
}

// Deletes the records, which must therefore come from new, but not the vector, which stays the
// opener's and must outlive its use here. Setting mRewards to null makes a second call do nothing.
void PaloSceneGenericRewardsPopup::FreeRewards() {
    if (!mRewards) return;
    for (PaloGenericRewardInfo*& reward : *mRewards) {
        delete reward;
        reward = nullptr;
    }
    mRewards->clear();
    mRewards = nullptr;
}

void PaloSceneGenericRewardsPopup::OnViewUnload() {
    PaloScreenWidget::OnViewUnload();
    FreeRewards();
}

} // namespace Zazi::RivoriApp
