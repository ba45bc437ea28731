/*
 * Fills a banner from the request in the owning view's user data and runs it through entrance,
 * hold and exit without any input. Attaching sets the texts and starts the entrance; its finished
 * callback starts the hold, Update counts the hold in game time, and the end of the exit animation
 * closes the popup. Where the timeline lacks an animation, the code moves straight to the next
 * stage, because no finished callback would come. From attachment the toast owns the request and
 * frees it on hiding, on replacement by another request or on destruction.
 */
#include "screens/framework/PaloPopupAchievementToast.h"

#include "palo/timeline/ActionTimeline.h"
#include "palo/widgets/ImageView.h"
#include "palo/widgets/Layout.h"
#include "palo/widgets/Text.h"
#include "profile/player/GoalRecords.h"
#include "profile/player/StatsLinks.h"
#include "profile/player/StatsManager.h"
#include "runtime/GameMessaging.h"
#include "runtime/MessageServer.h"
#include "profile/player/NetworkUserProfile.h"
#include "profile/player/UserProfile.h"
#include "screens/framework/IPaloTierBadge.h"
#include "screens/framework/PaloSceneHelpers.h"
#include "screens/framework/PaloSceneManager.h"
#include "screens/framework/PaloView.h"

namespace Zazi::RivoriApp {

PALO_SCREEN_READER(PaloPopupAchievementToast);

namespace {
constexpr unsigned int kMsgPlaySound = 698;
constexpr const char* kTierDownSound = "SFX_UI_BATTLES_Down";
} // namespace

bool PaloPopupAchievementToast::IsReaderRegistered() { return !sPaloScreenReaderEntry_PaloPopupAchievementToast.className.empty(); }

PaloPopupAchievementToast::~PaloPopupAchievementToast() {
    Unregister();
    // Frees the request of a toast destroyed without being hidden; after OnViewHidden the pointer
    // is null and this does nothing.
    delete mRequest;
}

void PaloPopupAchievementToast::LoadMembers() {
    mPanelHolderAchievement = FindMember<palo2d::ui::Layout>("Panel_HolderAchievement");
    mPanelHolderTier = FindMember<palo2d::ui::Layout>("Panel_HolderTier");
    mTextAchievementTitle = FindMember<palo2d::ui::Text>("Text_AchievementTitle");
    mTextAchievementInfo = FindMember<palo2d::ui::Text>("Text_AchievementInfo");
    mTierRank = FindMember<palo2d::Node>("FileNode_TierRank");
    mCoinsWonText = FindMember<palo2d::ui::Text>("Text_Coins_Won");
    mImageAchievementIcon = FindMember<palo2d::ui::ImageView>("Image_AchievementIcon");
    LoadTimeline(kSceneFile);
}

void PaloPopupAchievementToast::AttachToScene() {
    mIsHolding = false;
    if (!GameTimeControlled::IsRegistered()) Register();
    PaloView* owner = GetOwner();
    auto* request = owner ? static_cast<AchievementToastInfo*>(owner->mUserData) : nullptr;
    // Attaching again with the same request must keep it alive, so only a different record left
    // from an earlier showing is freed.
    if (mRequest && mRequest != request) delete mRequest;
    mRequest = request;
    if (!request) return;
    if (request->mKind == AchievementToastInfo::kKindTierLost || request->mKind == AchievementToastInfo::kKindStarLost) {
        ShowBattleTierChange(*request);
    } else if (request->mKind == AchievementToastInfo::kKindAchievement) {
        ShowAchievement(*request);
    }
    if (mPanelHolderAchievement) mPanelHolderAchievement->setVisible(request->mKind == AchievementToastInfo::kKindAchievement);
    if (mPanelHolderTier) {
        mPanelHolderTier->setVisible(request->mKind == AchievementToastInfo::kKindTierLost || request->mKind == AchievementToastInfo::kKindStarLost);
    }
}

void PaloPopupAchievementToast::ShowAchievement(const AchievementToastInfo& request) {
    const Goal* goal = request.mGoal ? request.mGoal->mGoal : nullptr;
    if (!request.mGoal) return;
    if (mTextAchievementTitle) mTextAchievementTitle->setString("STRID_CORE_ACHIEVEMENT_COMPLETE");
    if (mTextAchievementInfo && goal) {
        // The goal's description as the goal catalogue builds it; its name's text without one.
        const IGoalCatalogue* catalogue = StatsLinks::Get().mGoals;
        const kelvstl::string description = catalogue ? catalogue->GetRequirementsText(*goal) : kelvstl::string();
        if (description.empty()) mTextAchievementInfo->setString(goal->mName, false);
        else mTextAchievementInfo->setString(description, true);
    }
    if (mImageAchievementIcon && goal && !goal->mIcon.empty()) mImageAchievementIcon->loadTexture(goal->mIcon, palo2d::ui::Widget::TextureResType::LOCAL);
    if (mCoinsWonText) {
        mCoinsWonText->setVisible(!request.mInGame);
        // The amount is written only where the line is visible; an in-game toast hides it and
        // leaves its text alone.
        if (!request.mInGame && goal) mCoinsWonText->setString(PaloSceneHelpers::FormatNumberWithSeparator(static_cast<int32_t>(goal->GetCoinTotal()), 1), true);
    }
    const bool inGame = request.mInGame;
    // The closing animation is chosen with the opening one, so an in-game entrance is followed by
    // the in-game exit. If the entrance can't play, the hold starts at once.
    if (!PlayToastAnimation(inGame ? kAnimInInGame : kAnimIn)) BeginHold(inGame ? kAnimOutInGame : kAnimOut);
}

void PaloPopupAchievementToast::ShowBattleTierChange(const AchievementToastInfo& request) {
    NetworkUserProfile* player = UserProfile::GetInstance()->GetNetworkUserProfile();
    // The badge shows the player's tier and division as they are now; the request carries only the
    // kind of loss.
    if (auto* badge = dynamic_cast<IPaloTierBadge*>(mTierRank); badge && player) badge->SetTier(player->GetCurrentBattleTier(), player->GetCurrentTierDivision());
    if (mTextAchievementTitle) {
        mTextAchievementTitle->setString(request.mKind == AchievementToastInfo::kKindStarLost ? "STRID_CORE_BATTLE_STARPOP_LOST"
                                                                                              : "STRID_CORE_BATTLE_TIERPOP_LOST");
    }
    if (mTextAchievementInfo) mTextAchievementInfo->setString("", true);
    if (!PlayToastAnimation(kAnimIn)) BeginHold(kAnimOut);
    if (Messaging::Server* server = GameFoundation::GameMessaging::GetServer()) server->MessageSend(kMsgPlaySound, const_cast<char*>(kTierDownSound));
}

bool PaloPopupAchievementToast::PlayToastAnimation(const kelvstl::string& name) {
    palostudio::timeline::ActionTimeline* timeline = GetTimeline();
    // Returning before anything is touched lets the caller read false as "no callback will follow"
    // and take the next step itself.
    if (!timeline || !timeline->hasAnyAnimationInfo() || !timeline->hasAnimationInfo(name)) return false;
    PlayAnimation(name, 0);
    timeline->setAnimationStartedCallback([this](kelvstl::string started) { OnAnimationStarted(started); });
    timeline->setAnimationFinishedCallback([this](kelvstl::string finished) { OnAnimationFinished(finished); });
    return true;
}

// Stores the exit animation for PlayPendingAnimation and restarts the count from zero, so each
// hold runs its full length.
void PaloPopupAchievementToast::BeginHold(const char* closingAnimation) {
    mPendingAnimation = closingAnimation;
    mHoldElapsedMs = 0;
    mIsHolding = true;
}

void PaloPopupAchievementToast::OnAnimationFinished(const kelvstl::string& name) {
    // The finished name alone tells the stage: an entrance leads to the hold with its matching
    // exit, an exit leads to Close, and other names are ignored.
    if (name == kAnimInInGame) BeginHold(kAnimOutInGame);
    else if (name == kAnimIn) BeginHold(kAnimOut);
    else if (name == kAnimOutInGame || name == kAnimOut) Close();
}

void PaloPopupAchievementToast::Update(int64_t, int32_t tickMs) {
    if (!mIsHolding) return;
    mHoldElapsedMs += tickMs;
    // Exactly kHoldMs still holds: with ticks of 100 ms, the 30th brings the count to 3000 and
    // returns, and the 31st, at 3100, starts the exit.
    if (mHoldElapsedMs <= kHoldMs) return;
    // Cleared first, so that later ticks don't start the exit animation again while it plays.
    mIsHolding = false;
    PlayPendingAnimation();
}

void PaloPopupAchievementToast::PlayPendingAnimation() {
    // Without its closing animation the toast would stay in front of every later popup.
    if (!PlayToastAnimation(mPendingAnimation)) Close();
}

void PaloPopupAchievementToast::Close() {
    // Closing can release this node while its own animation callback or Update is still running;
    // the retain, paired with autorelease, keeps it alive until the pool is drained.
    retain();
    autorelease();
    PaloSceneManager* scenes = PaloSceneManager::GetInstance();
    // The entry is looked up by view name and request, so a popup opened in front meanwhile isn't
    // closed in its place; the top view is closed only when no such entry is found.
    if (!scenes->ClosePopupEntry(kViewName, mRequest)) scenes->CloseTopView();
}

void PaloPopupAchievementToast::OnViewHidden() {
    if (GameTimeControlled::IsRegistered()) Unregister();
    mIsHolding = false;
    AchievementToastInfo* request = mRequest;
    mRequest = nullptr;
    if (!request) return;
    // The view's pointer is cleared only while it still names this record, so a newer request
    // placed there survives and no pointer to the freed one stays behind.
    if (PaloView* owner = GetOwner(); owner && owner->mUserData == request) owner->mUserData = nullptr;
    delete request;
}

// The widget pointers are dropped before the base class unloads; the methods that use them test
// for null and skip what is gone.
void PaloPopupAchievementToast::OnViewUnload() {
    mPanelHolderAchievement = nullptr;
    mPanelHolderTier = nullptr;
    mTextAchievementTitle = nullptr;
    mTextAchievementInfo = nullptr;
    mImageAchievementIcon = nullptr;
    mCoinsWonText = nullptr;
    mTierRank = nullptr;
    PaloScreenWidget::OnViewUnload();
}

} // namespace Zazi::RivoriApp
