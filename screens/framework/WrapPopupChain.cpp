/*
 * Runs on two step values: mWanted is the popup due next, mShown the one last opened. Begin picks
 * the first wanted step, Advance opens it when the two differ, and OnPopupClosed moves mWanted on
 * so that a later Advance opens what follows. Call Reset before a new run, since Begin leaves
 * mShown as it was.
 */
#include "screens/framework/WrapPopupChain.h"

#include "app/TextFormatting.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsManager.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloSceneSocialPopup.h"
#include "services/social/FacebookManager.h"
#include "services/social/SocialNetworkProvider.h"

#include <new>

namespace Zazi::RivoriApp {

void WrapPopupChain::Reset() {
    mShown = mWanted = kNone;
    mUnlockCount = 0;
    mFinisherImage.clear();
    mFinisherNameId.clear();
}

void WrapPopupChain::SetFinisher(const kelvstl::string& image, const kelvstl::string& nameId) {
    mFinisherImage = image;
    mFinisherNameId = nameId;
}

void WrapPopupChain::Begin(int32_t powerUpGoalSection) {
    mSection = powerUpGoalSection;
    // Counted before the choice below, because AfterLevelUp and AfterShare read mUnlockCount.
    // Without a statistics manager the chain shows no unlocks.
    mUnlockCount = StatsManager::HasInstance() ? StatsManager::GetInstance()->CountFinishedEntries(mSection) : 0;
    mWanted = PaloSceneHelpers::HasPendingLevelUp() ? kLevelUp : AfterLevelUp();
}

WrapPopupChain::Tick WrapPopupChain::Advance() {
    if (mWanted == mShown) return mWanted == kDone ? kFinished : kIdle;
    if (mWanted == kDone) {
        mShown = kDone;
        return kFinished;
    }
    // kOpened is also the answer when Open passed the step over; mWanted then already names the
    // following step, which the next tick takes up.
    Open(mWanted);
    return kOpened;
}

void WrapPopupChain::Open(int32_t step) {
    // Set before any way out, so that the next tick does not open the same popup again while it is
    // up.
    mShown = step;
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    switch (step) {
    case kLevelUp:
        if (!scenes->HasView(kLevelUpPopup)) {
            mWanted = AfterLevelUp();
            return;
        }
        PaloSceneHelpers::ShowLevelUpPopup();
        return;
    case kFinisherShare:
        // Where no social network is set up nothing can be shared: no share is offered.
        if (!scenes->HasView(kSocialPopup) || !SocialNetworkAvailable()) {
            mWanted = AfterShare();
            return;
        }
        OpenFinisherShare();
        return;
    case kPowerUpUnlock: {
        // Taken off at the opening, not at the closing. With two goals finished the count falls to
        // 1 at the first popup, whose closing asks for another, and to 0 at the second, whose
        // closing ends the chain.
        --mUnlockCount;
        const Goal* goal = StatsManager::HasInstance() ? StatsManager::GetInstance()->FindFinishedEntry(mSection) : nullptr;
        if (!scenes->HasView(kPowerUpUnlockPopup) || !goal) {
            mUnlockCount = 0;
            mWanted = kDone;
            return;
        }
        scenes->ShowViewByName(kPowerUpUnlockPopup, const_cast<Goal*>(goal));
        return;
    }
    default: return;
    }
}

void WrapPopupChain::OpenFinisherShare() {
    auto* info = new (std::nothrow) PaloSocialPopUpInfo();
    if (!info) {
        mWanted = AfterShare();
        return;
    }
    info->type = SocialPopupType::Share;
    info->title = "STRID_HELPERS_SHAREFINISHER_TITLE";
    info->image = mFinisherImage;
    info->imageResourceType = 1;
    info->infoText = "STRID_CORE_SHAREFIN_TEXT";
    info->primaryButtonText = "STRID_CORE_LEADERBOARD_SHARE";
    // The finisher's name is a text id of the tables, shown in the current language.
    if (!mFinisherNameId.empty()) info->extraText = GetLocalizedText(mFinisherNameId.c_str());
    info->link = FacebookManager::GetAppPageLink();
    // The popup owns the record from here on.
    PaloSceneManager::GetInstance()->ShowViewByName(kSocialPopup, info);
}

void WrapPopupChain::OnPopupClosed(const kelvstl::string& popupName) {
    if (popupName == kLevelUpPopup) {
        mWanted = AfterLevelUp();
    } else if (popupName == kSocialPopup) {
        // Only the share this chain opened moves it on.
        if (mShown != kFinisherShare) return;
        mFinisherImage.clear();
        mWanted = AfterShare();
    } else if (popupName == kPowerUpUnlockPopup) {
        if (mUnlockCount > 0) {
            mWanted = kPowerUpUnlock;
            // The step wanted is the one just shown, so mShown is cleared; otherwise Advance would
            // find the two equal and stay idle.
            mShown = kNone;
        } else {
            mWanted = kDone;
        }
    }
}

} // namespace Zazi::RivoriApp
