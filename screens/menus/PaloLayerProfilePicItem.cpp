/*
 * Shows one profile picture in one of four looks and moves the selection when the player taps it.
 * The selection itself lives in the owner: OnTouch asks it for the selected item, resets that
 * item's look, and then reports itself as the new one. SetState changes only the item's own look
 * and never tells the owner.
 */
#include "screens/menus/PaloLayerProfilePicItem.h"

#include "app/AppUtilities.h"
#include "app/TextFormatting.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Text.h"
#include "profile/player/ProfilePicManager.h"

#include <string>

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloLayerProfilePicItem);
PALO_SCREEN_READER(PaloLayerFbLockItem);

bool PaloLayerProfilePicItem::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerProfilePicItem.className.empty(); }
bool PaloLayerFbLockItem::IsRegistered() { return !sPaloScreenReaderEntry_PaloLayerFbLockItem.className.empty(); }

const char* PaloLayerProfilePicItem::StateAnimation(int32_t state) {
    switch (state) {
    case kSelected: return "animationSelectedState";
    case kSocialNetwork: return "animationFBState";
    case kRanked: return "animationRankedState";
    default: return "animationNormalState";
    }
}

void PaloLayerProfilePicItem::LoadMembers() {
    mImage = FindMember<palo2d::ui::ImageView>("Image_ProfilePic");
    mRank = FindMember<palo2d::ui::Text>("Text_Rank");
    LoadTimeline(kSceneFile);
    // Owner, picture and state start afresh on load, so SetOwner and SetProfilePic must come after
    // it.
    mOwner = nullptr;
    mPicture = nullptr;
    mState = kNormal;
}

void PaloLayerProfilePicItem::OnViewUnload() {
    mImage = nullptr;
    mRank = nullptr;
    PaloScreenWidget::OnViewUnload();
}

void PaloLayerProfilePicItem::SetProfilePic(ProfilePic* picture) {
    // A null picture clears the pointer but leaves the image shown before.
    mPicture = picture;
    if (picture) SetImage(picture->mIcon);
}

void PaloLayerProfilePicItem::SetImage(const kelvstl::string& fileName) {
    if (mImage) mImage->loadTexture(fileName, palo2d::ui::Widget::TextureResType::LOCAL);
}

void PaloLayerProfilePicItem::SetState(int32_t state) {
    mState = state;
    PlayAnimation(StateAnimation(state), 0);
}

void PaloLayerProfilePicItem::SetRank(int32_t rank) {
    if (mRank) mRank->setString(FormatNumberWithSeparator(rank, GetThousandsSeparator()), true);
}

void PaloLayerProfilePicItem::OnTouch(palo2d::Ref* sender, palo2d::ui::Widget::TouchEventType type) {
    // Tapping the item that is already selected changes nothing here. Otherwise the old item goes
    // to the normal look, whichever look it had before it was selected.
    if (type == palo2d::ui::Widget::TouchEventType::ENDED && mOwner && mOwner->GetSelectedItem() != this) {
        if (PaloLayerProfilePicItem* selected = mOwner->GetSelectedItem()) selected->SetState(kNormal);
        SetState(kSelected);
        mOwner->SetSelectedItem(this);
    }
    PaloScreenWidget::OnTouch(sender, type);
}

} // namespace Zazi::RivoriApp
